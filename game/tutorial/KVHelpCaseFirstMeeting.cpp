/*
 * Turns the player's first use of a special attack, a dash or a heal, and the first pearls, into
 * one-time lessons: each handler picks a topic from the player's own pawn, and meet() offers it
 * against the moment it belongs to. Turn, attack-mode, verdict and mission-start notifications
 * pass those moments, which drops any lesson still waiting; the profile flag that retires a topic
 * is written only by the shown callback.
 */
#include "game/tutorial/KVHelpCaseFirstMeeting.h"

#include "game/app/KVGlobalNames.h"
#include "game/data/KVPlayerParameters.h"
#include "game/pawns/KVPawn.h"

using namespace kvengine;

namespace {

KVPawn* playersOwnPawn(CCNotification* notification) {
    CCObject* object = notification != nullptr ? notification->getObject() : nullptr;
    if (object == nullptr || !object->isKindOf("KVPawn")) return nullptr;
    auto* pawn = static_cast<KVPawn*>(object);
    // AI-driven pawns and enemies give null, so only the player's own kelvos start a first
    // meeting.
    return !pawn->isAIDriven() && !pawn->isEnemy() ? pawn : nullptr;
}

} // namespace

KVHelpCaseFirstMeeting::KVHelpCaseFirstMeeting() {
    observe(EVENT_DAMAGE_MODE_ON, notification_selector(KVHelpCaseFirstMeeting::onDamageModeOn));
    observe(EVENT_DAMAGE_MODE_OFF, notification_selector(KVHelpCaseFirstMeeting::onDamageModeOff));
    observe(EVENT_START_TURN, notification_selector(KVHelpCaseFirstMeeting::onTurnStart));
    observe(EVENT_END_TURN, notification_selector(KVHelpCaseFirstMeeting::onTurnEndOrAction));
    observe(EVENT_PEARL_PICKED, notification_selector(KVHelpCaseFirstMeeting::onPearlsPicked));
    observe(EVENT_VICTORY_DANCE, notification_selector(KVHelpCaseFirstMeeting::onVerdict));
    observe(EVENT_LOOSE_DANCE, notification_selector(KVHelpCaseFirstMeeting::onVerdict));
}

void KVHelpCaseFirstMeeting::cleanupBeforeDelete() {
    passMoments();
    KVHelpCase::cleanupBeforeDelete();
}

void KVHelpCaseFirstMeeting::passMoments() {
    m_targetsLit.pass();
    m_turn.pass();
    m_moment.pass();
}

void KVHelpCaseFirstMeeting::onGameStart(CCNotification* notification) {
    KVHelpCase::onGameStart(notification);
    passMoments();
    m_verdict = false;
}

void KVHelpCaseFirstMeeting::onVerdict(CCNotification*) {
    m_verdict = true;
    passMoments();
}

bool KVHelpCaseFirstMeeting::wasShown(const Topic& topic) {
    return KVPlayerParameters::getInstance()->getHelpCaseValue(topic.key) > 0;
}

bool KVHelpCaseFirstMeeting::meet(const Topic& topic, KVLessonMoment& moment) {
    // m_verdict blocks every topic from the victory or defeat dance until onGameStart clears it.
    if (m_verdict || wasShown(topic)) return false;
    // Set before offerLesson, which copies getChatterName() (this member) into the lesson; a
    // lesson already waiting keeps the dialogue it was offered with.
    m_chatter = topic.chatter;
    const std::string key = topic.key;
    // False outside a solo game, so the caller may try another topic; the profile key is written
    // only when the help's first page shows, not at the offer.
    return offerLesson(moment, [key]() { KVPlayerParameters::getInstance()->setHelpCaseValue(key, 1); });
}

void KVHelpCaseFirstMeeting::onDamageModeOn(CCNotification* notification) {
    // The targets light up as the mode starts: the moment to say what a click on them does.
    KVPawn* pawn = playersOwnPawn(notification);
    if (pawn == nullptr) return;
    // A pawn with both attacks is offered the distance attack only.
    if (pawn->hasDistanceAttack()) {
        meet(kDistanceAttack, m_targetsLit);
    } else if (pawn->hasAOEAttack()) {
        meet(kAreaAttack, m_targetsLit);
    }
}

void KVHelpCaseFirstMeeting::onDamageModeOff(CCNotification*) {
    m_targetsLit.pass();
}

void KVHelpCaseFirstMeeting::onTurnStart(CCNotification* notification) {
    // Whoever's turn begins, the one before is over.
    m_targetsLit.pass();
    m_turn.pass();
    KVPawn* pawn = playersOwnPawn(notification);
    if (pawn == nullptr) return;
    // One help a turn: a kelvo that both dashes and heals hears of the heal at a later turn.
    if (pawn->hasDashAbility() && meet(kDash, m_turn)) return;
    if (pawn->hasHealingPower()) meet(kHeal, m_turn);
}

void KVHelpCaseFirstMeeting::onTurnEndOrAction(CCNotification*) {
    m_targetsLit.pass();
    m_turn.pass();
}

void KVHelpCaseFirstMeeting::onPearlsPicked(CCNotification*) {
    meet(kPearls, m_moment);
}
