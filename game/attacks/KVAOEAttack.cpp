/*
 * The area attack's model. Initialisation retains the attacker, copies the target list, applies
 * the starting phase, announces the attack and subscribes to three notifications. The attacker's
 * end-of-animation notification drives setPhase into the triggered phase, which damages each
 * copied target at most once. Removing either the attack or its attacker ends the attack through
 * the shared remove notification. Clean-up or game shutdown drops the retained attacker and
 * targets.
 */
#include "game/attacks/KVAOEAttack.h"

#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "game/app/KVGlobalNames.h"
#include "game/pawns/KVPawn.h"
#include "game/world/KVActionEvent.h"

using kvengine::CCMutableArray;
using kvengine::CCNotification;
using kvengine::CCNotificationCenter;

bool KVAOEAttack::initWithAttacker(float x, float y, KVPawn* attacker, int phase, float radius,
                                   CCMutableArray<KVPawn*>* targets) {
    if (attacker == nullptr) {
        kvengine::logDebugMessage("KVAOEAttack::initWithAttacker: no attacker");
        return false;
    }
    if (!KVActor::init()) return false;
    positionX = x;
    positionY = y;
    m_attacker = attacker;
    m_triggered = false;
    m_radius = radius;
    // Copying means later changes to the caller's list do not change who is hit; a null list
    // becomes an empty one, so the trigger walk never meets a null array.
    m_targets.adopt(targets != nullptr ? targets->copy() : new CCMutableArray<KVPawn*>());
    // This runs before "EVENT_NEW_ACTOR" is posted, so a starting phase of 2 posts
    // "EVENT_NOTIFY_IN_ACTION" first, and a starting phase of 3 deals the damage during
    // initialisation.
    setPhase(phase);
    CCNotificationCenter* centre = CCNotificationCenter::getInstance();
    centre->postNotification(EVENT_NEW_ACTOR, this);
    // The attacker is the sender filter, so another pawn's animation ending does not trigger this
    // attack.
    centre->addObserver(this, notification_selector(KVAOEAttack::onAnimOver), EVENT_AOE_ANIM_OVER, attacker);
    centre->addObserver(this, notification_selector(KVAOEAttack::onRemoveActor), EVENT_REMOVE_ACTOR);
    centre->addObserver(this, notification_selector(KVAOEAttack::onGameShutdown), EVENT_GAME_SHUTDOWN);
    return true;
}

void KVAOEAttack::setPhase(int phase) {
    m_phase = phase;
    if (phase == kPhaseLaunched) {
        CCNotificationCenter::getInstance()->postNotification(EVENT_NOTIFY_IN_ACTION, this);
    } else if (phase == kPhaseTriggered) {
        // Damage once: the attacker's view may report the end of its animation more than once.
        if (m_triggered || m_attacker == nullptr) return;
        m_triggered = true;
        // Held through the walk: a target's death may end the last other owner of the attacker.
        KVPawn* attacker = m_attacker;
        const kvengine::CCRetained<KVPawn> hold(attacker);
        // The walk runs over a separate array built from m_targets rather than over m_targets
        // itself.
        CCMutableArray<KVPawn*>* targets = CCMutableArray<KVPawn*>::createWithArray(m_targets);
        for (KVPawn* target : *targets)
            target->takeDamage(attacker->getDmgAoE(), attacker, KVActionEvent::AreaHit, 1.0f,
                               attacker->getPushOffCoefAoE());
        // This is posted only after every target has taken its damage.
        CCNotificationCenter::getInstance()->postNotification(EVENT_AOE_TRIGGERED, attacker);
    }
}

void KVAOEAttack::onAnimOver(CCNotification* notification) {
    (void)notification;
    setPhase(kPhaseTriggered);
}

void KVAOEAttack::onGameShutdown(CCNotification* notification) {
    (void)notification;
    releaseReferences();
}

void KVAOEAttack::onRemoveActor(CCNotification* notification) {
    kvengine::CCObject* object = notification != nullptr ? notification->getObject() : nullptr;
    // For its own removal the base handling runs. For the attacker's removal the attack removes
    // itself; the removed flag keeps it from posting twice.
    if (object == this) {
        KVActor::onRemoveActor(notification);
    } else if (object != nullptr && object == m_attacker && !removed) {
        // The hold keeps the attack alive through its own removal post, which may release the last
        // other reference while this method still runs.
        const kvengine::CCRetained<kvengine::CCObject> hold(this);
        CCNotificationCenter::getInstance()->postNotification(EVENT_REMOVE_ACTOR, this);
    }
}

void KVAOEAttack::update(float dt) {
    (void)dt;
    // The attack is copied onto the attacker's position every frame, so the view's ring travels
    // with the attacker.
    if (m_attacker != nullptr) m_attacker->getPosition(&positionX, &positionY);
}

void KVAOEAttack::cleanupBeforeDelete() {
    // Observers go first, so no notification can reach the attack once its references are cleared.
    CCNotificationCenter::getInstance()->removeObserver(this);
    releaseReferences();
    KVActor::cleanupBeforeDelete();
}

void KVAOEAttack::releaseReferences() {
    m_targets.reset();
    m_attacker.reset();
}
