#include "game/tutorial/KVHelpCaseFirstMeeting.h"

#include "game/app/KVGlobalNames.h"
#include "game/chatter/KVChatterManager.h"
#include "game/data/KVPlayerParameters.h"
#include "game/pawns/KVPawn.h"

using namespace kvengine;

namespace {

KVPawn* playersOwnPawn(CCNotification* notification) {
    CCObject* object = notification != nullptr ? notification->getObject() : nullptr;
    if (object == nullptr || !object->isKindOf("KVPawn")) return nullptr;
    auto* pawn = static_cast<KVPawn*>(object);
    return !pawn->isAIDriven() && !pawn->isEnemy() ? pawn : nullptr;
}

} // namespace

KVHelpCaseFirstMeeting::KVHelpCaseFirstMeeting() {
    observe(EVENT_DAMAGE_MODE_ON, notification_selector(KVHelpCaseFirstMeeting::onDamageModeOn));
    observe(EVENT_START_TURN, notification_selector(KVHelpCaseFirstMeeting::onTurnStart));
    observe(EVENT_PEARL_PICKED, notification_selector(KVHelpCaseFirstMeeting::onPearlsPicked));
    observe(EVENT_VICTORY_DANCE, notification_selector(KVHelpCaseFirstMeeting::onVerdict));
    observe(EVENT_LOOSE_DANCE, notification_selector(KVHelpCaseFirstMeeting::onVerdict));
}

void KVHelpCaseFirstMeeting::onGameStart(CCNotification* notification) {
    KVHelpCase::onGameStart(notification);
    m_verdict = false;
}

void KVHelpCaseFirstMeeting::onVerdict(CCNotification*) {
    m_verdict = true;
}

bool KVHelpCaseFirstMeeting::wasShown(const Topic& topic) {
    return KVPlayerParameters::getInstance()->getHelpCaseValue(topic.key) > 0;
}

bool KVHelpCaseFirstMeeting::meet(const Topic& topic) {
    if (m_verdict || wasShown(topic) || KVChatterManager::getInstance()->isChatterRunning()) return false;
    m_chatter = topic.chatter;
    if (!startChatter()) return false;
    KVPlayerParameters::getInstance()->setHelpCaseValue(topic.key, 1);
    return true;
}

void KVHelpCaseFirstMeeting::onDamageModeOn(CCNotification* notification) {
    // The targets light up as the mode starts: the moment to say what a click on them does.
    KVPawn* pawn = playersOwnPawn(notification);
    if (pawn == nullptr) return;
    if (pawn->hasDistanceAttack()) {
        meet(kDistanceAttack);
    } else if (pawn->hasAOEAttack()) {
        meet(kAreaAttack);
    }
}

void KVHelpCaseFirstMeeting::onTurnStart(CCNotification* notification) {
    KVPawn* pawn = playersOwnPawn(notification);
    if (pawn == nullptr) return;
    if (pawn->hasDashAbility() && meet(kDash)) return;
    if (pawn->hasHealingPower()) meet(kHeal);
}

void KVHelpCaseFirstMeeting::onPearlsPicked(CCNotification*) {
    meet(kPearls);
}
