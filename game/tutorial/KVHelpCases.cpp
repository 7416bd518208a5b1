/*
 * The error-watching help cases. Each counts one kind of mistake while its armed flag (or, for the
 * dash, its launch count) allows, and past the threshold offers its dialogue as a lesson of the
 * case's moment. The notifications that end the situation disarm, zero the counter and pass the
 * moment, which drops a lesson still waiting. The objective case posts a notification instead of
 * offering a lesson.
 */
#include "game/tutorial/KVHelpCases.h"

#include <string>

#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCValue.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVGameSetup.h"
#include "game/data/KVPlayerParameters.h"
#include "game/pawns/KVPawn.h"
#include "game/world/KVActionEvent.h"
#include "game/world/KVRunningMission.h"

using namespace kvengine;

namespace {

KVPawn* pawnOf(CCNotification* notification) {
    CCObject* object = notification != nullptr ? notification->getObject() : nullptr;
    return object != nullptr && object->isKindOf("KVPawn") ? static_cast<KVPawn*>(object) : nullptr;
}

bool isPlayersOwn(KVPawn* pawn) {
    return pawn != nullptr && !pawn->isAIDriven() && !pawn->isEnemy();
}

// The head of the running mission's turn queue, or null outside a mission.
KVPawn* currentPawn() {
    // The dash case takes the pawn from here because its launch notification carries the launch
    // power, not the pawn.
    auto* mission = dynamic_cast<KVRunningMission*>(KVGameSetup::getInstance()->getCurrentGameModel());
    return mission != nullptr ? mission->getCurrentPawn() : nullptr;
}

// The help plays at the third error.
constexpr int kErrorsBeforeHelp = 2;

} // namespace

// ---- Special attacks ----

KVHelpCaseFrigateAttack::KVHelpCaseFrigateAttack() : KVHelpCaseFrigateAttack(EVENT_MISSED_DISTANCE_ATTACK) {}

// The default constructor passes the distance attack's miss and KVHelpCaseDestroyerAttack the area
// attack's; both also count a missed pull and a pull without stamina.
KVHelpCaseFrigateAttack::KVHelpCaseFrigateAttack(CCString* missedAttack) {
    observe(EVENT_DAMAGE_MODE_ON, notification_selector(KVHelpCaseFrigateAttack::onDamageModeOn));
    observe(EVENT_DAMAGE_MODE_OFF, notification_selector(KVHelpCaseFrigateAttack::onDamageModeOff));
    observe(EVENT_END_TURN, notification_selector(KVHelpCaseFrigateAttack::onTurnEndOrAction));
    observe(EVENT_NOTIFY_IN_ACTION, notification_selector(KVHelpCaseFrigateAttack::onTurnEndOrAction));
    observe(EVENT_PULL_NO_STAMINA, notification_selector(KVHelpCaseFrigateAttack::onMiss));
    observe(missedAttack, notification_selector(KVHelpCaseFrigateAttack::onMiss));
    observe(EVENT_MISSED_PULL, notification_selector(KVHelpCaseFrigateAttack::onMiss));
}

bool KVHelpCaseFrigateAttack::hasWatchedAttack(KVPawn* pawn) const {
    return pawn->hasDistanceAttack();
}

void KVHelpCaseFrigateAttack::onDamageModeOn(CCNotification* notification) {
    KVPawn* pawn = pawnOf(notification);
    if (isPlayersOwn(pawn) && hasWatchedAttack(pawn)) m_armed = true;
}

// The help speaks of the targets lit now: it is due while the case stays armed.
void KVHelpCaseFrigateAttack::onDamageModeOff(CCNotification*) {
    // The counter is kept, so misses over several entries into the attack mode within one turn add
    // up; only the turn's end or an action zeroes it.
    m_armed = false;
    m_moment.pass();
}

void KVHelpCaseFrigateAttack::onTurnEndOrAction(CCNotification*) {
    m_counter = 0;
    m_armed = false;
    m_moment.pass();
}

void KVHelpCaseFrigateAttack::onMiss(CCNotification*) {
    if (!m_armed) return;
    m_counter += 1;
    if (m_counter > kErrorsBeforeHelp) {
        // Worked: misses one, two and three make the counter 3, above kErrorsBeforeHelp (2), so
        // the third offers the help and the count starts again; the offer's result is not checked,
        // so a match between players also resets it.
        offerLesson(m_moment);
        m_counter = 0;
    }
}

KVHelpCaseDestroyerAttack::KVHelpCaseDestroyerAttack() : KVHelpCaseFrigateAttack(EVENT_MISSED_AOE) {}

bool KVHelpCaseDestroyerAttack::hasWatchedAttack(KVPawn* pawn) const {
    return pawn->hasAOEAttack();
}

// ---- Enemy turn ----

KVHelpCaseEnemyTurn::KVHelpCaseEnemyTurn() {
    observe(EVENT_START_TURN, notification_selector(KVHelpCaseEnemyTurn::onTurnStart));
    observe(EVENT_USELESS_TAP_DURING_AI_TURN, notification_selector(KVHelpCaseEnemyTurn::onUselessTap));
}

void KVHelpCaseEnemyTurn::onTurnStart(CCNotification* notification) {
    KVPawn* pawn = pawnOf(notification);
    // Consecutive AI turns keep the counter, so taps spread over the whole enemy phase add up; a
    // null or non-pawn object counts as the player's side.
    if (pawn != nullptr && pawn->isAIDriven()) {
        m_armed = true;
    } else {
        // The enemies' phase is over, and with it the moment of its help.
        m_armed = false;
        m_counter = 0;
        m_moment.pass();
    }
}

void KVHelpCaseEnemyTurn::onUselessTap(CCNotification*) {
    if (!m_armed) return;
    m_counter += 1;
    if (m_counter > kErrorsBeforeHelp) {
        offerLesson(m_moment);
        m_counter = 0;
    }
}

// ---- Dash ----

KVHelpCaseDash::KVHelpCaseDash() {
    observe(EVENT_MOVE_OVER, notification_selector(KVHelpCaseDash::onMoveOver));
    observe(EVENT_DASH, notification_selector(KVHelpCaseDash::onDash));
    observe(EVENT_KELVO_LAUNCHED, notification_selector(KVHelpCaseDash::onLaunch));
}

void KVHelpCaseDash::onLaunch(CCNotification* notification) {
    auto* power =
        dynamic_cast<CCValue<float>*>(notification != nullptr ? notification->getObject() : nullptr);
    KVPawn* pawn = currentPawn();
    // A launch with no power object or with power of zero or less is not counted, nor one by a
    // pawn that is AI-driven, an enemy, or outside a mission.
    if (power == nullptr || power->value <= 0.0f || !isPlayersOwn(pawn)) return;
    // Only launches by a kelvo that still had a dash to spend count; onDash zeroes the count.
    if (pawn->hasDashAbility() && pawn->getDashesLeft() > 0) m_counter += 1;
}

void KVHelpCaseDash::onDash(CCNotification*) {
    m_counter = 0;
}

int KVHelpCaseDash::getTimesShown() {
    return KVPlayerParameters::getInstance()->getHelpCaseValue("Dash");
}

void KVHelpCaseDash::onMoveOver(CCNotification*) {
    // Worked: once the profile holds 2 the help never returns; below that, after the tenth counted
    // launch the next move's end offers it.
    if (getTimesShown() >= kMostShown || m_counter < kLaunchesBeforeHelp) return;
    // Unheard (a match between players), or never shown (the mission over first), it is not
    // counted as shown. The advice holds for the whole mission.
    if (!offerLesson(m_moment, []() {
            KVPlayerParameters* profile = KVPlayerParameters::getInstance();
            profile->setHelpCaseValue("Dash", profile->getHelpCaseValue("Dash") + 1);
        }))
        return;
    m_counter = 0;
}

// ---- Objective ----

KVHelpCaseObjective::KVHelpCaseObjective() {
    observe(EVENT_TURN_START_PLAYER, notification_selector(KVHelpCaseObjective::onPlayerTurn));
    observe(EVENT_ACTION, notification_selector(KVHelpCaseObjective::onAction));
    observe(EVENT_TREASURE_CHEST_OPENED, notification_selector(KVHelpCaseObjective::onDiscovery));
    observe(EVENT_HIDDEN_STAR_FOUND, notification_selector(KVHelpCaseObjective::onDiscovery));
}

void KVHelpCaseObjective::onPlayerTurn(CCNotification*) {
    // Checked before the increment: from 0, turns one to three raise it to 3, the fourth turn's
    // start posts the banner and leaves 1, and the next post comes three turns later, at the
    // seventh.
    if (m_counter > kErrorsBeforeHelp) {
        CCNotificationCenter::getInstance()->postNotification(EVENT_MISSION_OBJECTIVE);
        m_counter = 0;
    }
    m_counter += 1;
}

void KVHelpCaseObjective::onAction(CCNotification* notification) {
    CCObject* object = notification != nullptr ? notification->getObject() : nullptr;
    if (object == nullptr || !object->isKindOf("KVActionEvent")) return;
    // Only action events whose type isHit accepts restart the count; other actions leave it.
    if (KVActionEvent::isHit(static_cast<KVActionEvent*>(object)->type)) m_counter = 0;
}

void KVHelpCaseObjective::onDiscovery(CCNotification*) {
    // Never below 0, so a discovery before any player turn changes nothing.
    if (m_counter > 0) m_counter -= 1;
}
