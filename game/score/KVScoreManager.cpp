/*
 * Reads the current mission's victory and fail conditions into codes, adds the values of scored
 * actions to the score, and turns a requested verdict into the notifications that end a mission.
 * Subclasses set the request flags, and update, called each frame, declares a verdict once and
 * then counts its delay down to "EVENT_GAME_WINNER". The "EVENT_ACTION" observer added at
 * construction is removed in cleanupBeforeDelete.
 */
#include "game/score/KVScoreManager.h"

#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVGameParameters.h"
#include "game/data/KVGameSetup.h"
#include "game/world/KVActionEvent.h"

using kvengine::CCNotification;
using kvengine::CCNotificationCenter;

namespace {

// One entry per condition code: its name, and the key beside "condition" that this code also
// requires.
struct ConditionName {
    const char* name;
    const char* extraKey; // null: the code needs none
};

// Index = condition code.
const ConditionName kVictoryNames[] = {
    {"KillAllEnemies", nullptr}, {"KelvoReach", "triggerName"}, {"Survive", "nbTurns"}};
// These are in the same order as the victory table; a name matches only on its own side, so
// "Survive" as a fail condition yields -1.
const ConditionName kFailNames[] = {
    {"AllKelvosDead", nullptr}, {"EnemyReach", "triggerName"}, {"TimeElimination", "nbTurns"}};

} // namespace

KVScoreManager::KVScoreManager() {
    m_missionDefinition = currentMissionDefinition();
    // Without a definition both conditions stay kNoCondition.
    if (m_missionDefinition != nullptr) {
        m_victoryCondition = conditionCode(kvdata::dictAt(m_missionDefinition, "victory_condition"), true);
        m_failCondition = conditionCode(kvdata::dictAt(m_missionDefinition, "fail_condition"), false);
    }
    CCNotificationCenter::getInstance()->addObserver(this, notification_selector(KVScoreManager::onAction),
                                                     EVENT_ACTION);
}

void KVScoreManager::cleanupBeforeDelete() {
    CCNotificationCenter::getInstance()->removeObserver(this, nullptr);
    m_missionDefinition.reset();
    KVObject::cleanupBeforeDelete();
}

kvdata::Dict* KVScoreManager::currentMissionDefinition() {
    kvengine::CCString* mission = KVGameSetup::getInstance()->getMissionName();
    kvdata::Dict* definition =
        mission != nullptr ? KVGameParameters::getInstance()->findMissionDefinition(mission) : nullptr;
    if (definition == nullptr)
        kvengine::logDebugMessage("KVScoreManager: mission \"%s\" has no definition: it ends only when every "
                                  "kelvo or every enemy is gone",
                                  mission != nullptr ? mission->text.c_str() : "");
    return definition;
}

int KVScoreManager::conditionCode(kvdata::Dict* condition, bool victorySide) {
    if (condition == nullptr) return kNoCondition;
    kvengine::CCString* text = kvdata::stringAt(condition, "condition");
    if (text == nullptr) return kNoCondition;
    const ConditionName* names = victorySide ? kVictoryNames : kFailNames;
    // Codes 0 to 2 index both tables, which have three entries each. Example: {condition:
    // "KelvoReach", triggerName: "gate"} on the victory side gives 1; without triggerName it gives
    // -1.
    for (int code = kAllGone; code <= kTurnLimit; ++code) {
        if (text->text != names[code].name) continue;
        if (names[code].extraKey != nullptr && kvdata::stringAt(condition, names[code].extraKey) == nullptr)
            return kNoCondition;
        return code;
    }
    return kNoCondition;
}

void KVScoreManager::onAction(CCNotification* notification) {
    kvengine::CCObject* object = notification != nullptr ? notification->getObject() : nullptr;
    // The kind check guards the static_cast below; any other object is ignored.
    if (object == nullptr || !object->isKindOf("KVActionEvent")) return;
    auto* event = static_cast<KVActionEvent*>(object);
    if (KVActionEvent::isScored(event->type)) m_score += event->value;
}

void KVScoreManager::update(float dt) {
    // The timer runs before the pending check, so once a verdict is declared each update only
    // counts down. Example: a defeat sets 1 s; with dt 0.5, the second update reaches 0 and posts
    // the winner event.
    if (m_endPending && m_endTimer > 0.0f) {
        m_endTimer -= dt;
        if (m_endTimer <= 0.0f) {
            // Clamping to 0 makes the test above fail from now on, so the winner event is posted
            // once.
            m_endTimer = 0.0f;
            CCNotificationCenter::getInstance()->postNotification(EVENT_GAME_WINNER);
        }
    }
    if (m_endPending) return;
    // Victory is tested first, so when both are requested, victory is declared.
    if (m_victoryRequested)
        declareVictory();
    else if (m_defeatRequested)
        declareDefeat();
}

void KVScoreManager::declareDefeat() {
    // m_endPending is set only here and in declareVictory and is never cleared, so any second
    // declaration is refused.
    if (m_endPending) {
        kvengine::logDebugMessage("KVScoreManager: the mission is already decided; defeat ignored");
        return;
    }
    CCNotificationCenter::getInstance()->postNotification(EVENT_LOOSE_DANCE);
    // The timer is set during update, after its countdown step, so counting starts on the next
    // call.
    m_endTimer = kDefeatDelay;
    m_endPending = true;
}

void KVScoreManager::declareVictory() {
    if (m_endPending) {
        kvengine::logDebugMessage("KVScoreManager: the mission is already decided; victory ignored");
        return;
    }
    CCNotificationCenter::getInstance()->postNotification(EVENT_VICTORY_DANCE);
    m_endTimer = kVictoryDelay;
    m_endPending = true;
}
