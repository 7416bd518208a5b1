/*
 * Counts what happens in a solo mission through notification observers and turns it into an
 * end-of-move verdict, testing failure before victory. The constructor reads the base class's
 * conditions from the mission definition once, caching trigger names and turn limits. The handlers
 * only bump counters or set flags. checkEndOfMove reads them and requests defeat or victory
 * through the base class's update. At the victory, computeStars compares the run with the
 * profile's mission record and clears the locks of newly earned stars before the base class takes
 * over.
 */
#include "game/score/KVScoreManagerSolo.h"

#include <cstdlib>

#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVGameSetup.h"
#include "game/data/KVPlayerParameters.h"
#include "game/pawns/KVPawn.h"
#include "game/pawns/KVPawnManager.h"
#include "game/world/KVTriggerEvent.h"

using kvengine::CCMutableArray;
using kvengine::CCNotification;
using kvengine::CCNotificationCenter;
using kvengine::CCString;

namespace {

// Null both for a null object and for any object that is not a KVPawn, so handlers can pass
// notification objects through without checking them first.
KVPawn* pawnOf(kvengine::CCObject* object) {
    return object != nullptr && object->isKindOf("KVPawn") ? static_cast<KVPawn*>(object) : nullptr;
}

// A missing key reads as false; otherwise the stored string's toBool decides. computeStars
// therefore treats an absent lock flag as a star already earned.
bool recordFlag(kvdata::Dict* record, const char* key) {
    CCString* value = kvdata::stringAt(record, key);
    return value != nullptr && value->toBool();
}

} // namespace

KVScoreManagerSolo::KVScoreManagerSolo() {
    m_helmetsFound.adopt(new CCMutableArray<CCString*>());
    m_kelvosFound.adopt(new CCMutableArray<CCString*>());
    m_chestsFound.adopt(new CCMutableArray<CCString*>());
    kvdata::Dict* victory = kvdata::dictAt(m_missionDefinition, "victory_condition");
    kvdata::Dict* fail = kvdata::dictAt(m_missionDefinition, "fail_condition");
    if (m_failCondition == kReach) m_failTriggerName = kvdata::textAt(fail, "triggerName");
    if (m_victoryCondition == kReach) m_victoryTriggerName = kvdata::textAt(victory, "triggerName");
    // The failure limit is one past nbTurns. With nbTurns 5 the limit is 6, so the mission fails
    // only at the end of a move once six player turns have started, which leaves the player all
    // five.
    if (m_failCondition == kTurnLimit)
        m_failTurnLimit = std::atoi(kvdata::textAt(fail, "nbTurns").c_str()) + 1;
    // The victory limit is nbTurns itself: with 5, victory is requested at the end of the first
    // checked move after the fifth player turn started.
    if (m_victoryCondition == kTurnLimit)
        m_victoryTurnLimit = std::atoi(kvdata::textAt(victory, "nbTurns").c_str());

    CCNotificationCenter* centre = CCNotificationCenter::getInstance();
    centre->addObserver(this, notification_selector(KVScoreManagerSolo::onRemoveActor), EVENT_REMOVE_ACTOR);
    centre->addObserver(this, notification_selector(KVScoreManagerSolo::onTriggerTriggered),
                        EVENT_TRIGGER_TRIGGERED);
    centre->addObserver(this, notification_selector(KVScoreManagerSolo::onTurnStartPlayer),
                        EVENT_TURN_START_PLAYER);
    centre->addObserver(this, notification_selector(KVScoreManagerSolo::onHiddenStarFound),
                        EVENT_HIDDEN_STAR_FOUND);
    centre->addObserver(this, notification_selector(KVScoreManagerSolo::checkEndOfMove),
                        EVENT_END_TURN_BEFORE_BUFFER);
    centre->addObserver(this, notification_selector(KVScoreManagerSolo::checkEndOfMove),
                        EVENT_MOVE_OVER_BEFORE_BUFFER);
    centre->addObserver(this, notification_selector(KVScoreManagerSolo::onCoconutCrabDead),
                        EVENT_COCONUT_CRAB_DEAD);
    centre->addObserver(this, notification_selector(KVScoreManagerSolo::onPause), SCREEN_INGAME_PAUSE);
}

void KVScoreManagerSolo::cleanupBeforeDelete() {
    CCNotificationCenter::getInstance()->removeObserver(this, nullptr);
    m_helmetsFound.reset();
    m_kelvosFound.reset();
    m_chestsFound.reset();
    m_failTriggerName.clear();
    m_victoryTriggerName.clear();
    KVScoreManager::cleanupBeforeDelete();
}

// The boss's death wins on its own. Otherwise removals are compared with >=, so with an enemy
// count of 0 this is true from the start.
bool KVScoreManagerSolo::areAllEnemiesDefeated() const {
    return m_bossDead || m_enemiesRemoved >= KVPawnManager::getInstance()->getEnemyCount();
}

bool KVScoreManagerSolo::areAllHumanKelvosDead() const {
    return m_kelvosLost >= KVPawnManager::getInstance()->getHumanPawnCount();
}

void KVScoreManagerSolo::checkEndOfMove(CCNotification* notification) {
    (void)notification;
    // While paused, neither verdict is evaluated; onPause sets the flag and only setPaused(false)
    // clears it.
    if (m_paused) return;
    bool defeat = areAllHumanKelvosDead();
    // Under a turn limit, defeat needs both the limit reached and an enemy still standing. With
    // limit 6, six turns started and one enemy left, the move ends in defeat; with every enemy
    // gone it does not.
    if (m_failCondition == kReach)
        defeat = defeat || m_failTriggerReached;
    else if (m_failCondition == kTurnLimit)
        defeat = defeat || (m_playerTurns >= m_failTurnLimit && !areAllEnemiesDefeated());
    if (defeat) m_defeatRequested = true;
    // Once set, the defeat request is not cleared in this method, so every later check goes
    // straight to update and victory is not tested.
    if (m_defeatRequested) {
        update(0.0f);
        return;
    }
    if (!m_victoryChecking) return;
    switch (m_victoryCondition) {
    // Reach and TurnLimit call update on every checked move, whether or not they requested a
    // victory.
    case kReach:
        if (m_victoryTriggerReached) m_victoryRequested = true;
        update(0.0f);
        break;
    case kTurnLimit:
        if (m_playerTurns >= m_victoryTurnLimit) m_victoryRequested = true;
        update(0.0f);
        break;
    default:
        // Declared by the game model's own update later in this frame.
        if (areAllEnemiesDefeated()) m_victoryRequested = true;
        break;
    }
}

void KVScoreManagerSolo::onCoconutCrabDead(CCNotification* notification) {
    (void)notification;
    m_bossDead = true;
}

void KVScoreManagerSolo::onTurnStartPlayer(CCNotification* notification) {
    (void)notification;
    // Starts at 0, so the first player turn makes it 1; both turn limits and the speed star
    // compare against this count.
    ++m_playerTurns;
    CCNotificationCenter::getInstance()->postNotification(EVENT_TURN_START_PLAYER_DISPLAY);
}

void KVScoreManagerSolo::onHiddenStarFound(CCNotification* notification) {
    (void)notification;
    m_hiddenStarFound = true;
}

void KVScoreManagerSolo::onPause(CCNotification* notification) {
    (void)notification;
    m_paused = true;
}

void KVScoreManagerSolo::onRemoveActor(CCNotification* notification) {
    KVPawn* pawn = pawnOf(notification != nullptr ? notification->getObject() : nullptr);
    if (pawn == nullptr) return;
    // An enemy counts as removed whether or not it is AI-driven; an AI-driven pawn that is not an
    // enemy counts nowhere.
    if (pawn->isEnemy())
        ++m_enemiesRemoved;
    else if (!pawn->isAIDriven())
        ++m_kelvosLost;
}

void KVScoreManagerSolo::onTriggerTriggered(CCNotification* notification) {
    kvengine::CCObject* object = notification != nullptr ? notification->getObject() : nullptr;
    if (object == nullptr || !object->isKindOf("KVTriggerEvent")) return;
    auto* event = static_cast<KVTriggerEvent*>(object);
    KVPawn* pawn = pawnOf(event->actor);
    if (pawn == nullptr || event->name == nullptr) return;
    const std::string& name = event->name->text;
    // Names match exactly; checking the condition first keeps an unset trigger name from matching
    // when the condition is not Reach.
    if (pawn->isEnemy()) {
        if (m_failCondition == kReach && name == m_failTriggerName) m_failTriggerReached = true;
    } else if (!pawn->isAIDriven()) {
        if (m_victoryCondition == kReach && name == m_victoryTriggerName) m_victoryTriggerReached = true;
    }
}

void KVScoreManagerSolo::declareVictory() {
    // Skipping computeStars on a second call keeps the profile's locks from being evaluated again
    // after the first victory changed them.
    if (m_endPending) {
        KVScoreManager::declareVictory(); // logs and ignores
        return;
    }
    computeStars();
    KVScoreManager::declareVictory();
}

void KVScoreManagerSolo::computeStars() {
    KVGameSetup* setup = KVGameSetup::getInstance();
    const std::string chapter = kvdata::textOf(setup->getChapterName());
    const std::string mission = kvdata::textOf(setup->getMissionName());
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    kvdata::Dict* record = profile->getMissionRecord(mission, chapter);
    if (record == nullptr) {
        // Nothing to compare with and nowhere to record: no star.
        kvengine::logDebugMessage(
            "KVScoreManagerSolo: the profile has no record of mission \"%s\" of \"%s\"; "
            "no star recorded",
            mission.c_str(), chapter.c_str());
        m_hiddenStarResult = m_speedStarResult = m_survivalStarResult = kStarNotEarned;
        return;
    }
    const int speedLimit = std::atoi(kvdata::textAt(m_missionDefinition, "speedStar_number").c_str());

    // A true lock flag means the star is still to be won. Otherwise the result is
    // kStarEarnedBefore and the profile is left alone, so only newly earned stars write a lock of
    // 0.
    if (!recordFlag(record, "hidden_locked")) {
        m_hiddenStarResult = kStarEarnedBefore;
    } else if (m_hiddenStarFound) {
        m_hiddenStarResult = kStarEarned;
        profile->setMissionHiddenLock(mission, chapter, 0);
    } else {
        m_hiddenStarResult = kStarNotEarned;
    }

    if (!recordFlag(record, "speed_locked")) {
        m_speedStarResult = kStarEarnedBefore;
    } else if (speedLimit < m_playerTurns) {
        m_speedStarResult = kStarNotEarned;
    } else {
        m_speedStarResult = kStarEarned;
        profile->setMissionSpeedLock(mission, chapter, 0);
    }

    if (!recordFlag(record, "surviva_locked")) {
        m_survivalStarResult = kStarEarnedBefore;
    } else if (m_kelvosLost != 0) {
        m_survivalStarResult = kStarNotEarned;
    } else {
        m_survivalStarResult = kStarEarned;
        profile->setMissionSurvivalLock(mission, chapter, 0);
    }
}
