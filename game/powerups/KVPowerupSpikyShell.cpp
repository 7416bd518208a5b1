/*
 * Pricks enemy AI pawns that touch the owner while the shell is armed: each prick posts spike and
 * action events, deals damage and stores a fling that the next update applies. The shell arms at
 * the owner's turn end, or when a move ends outside the owner's turn, and disarms when the owner's
 * turn starts. Arming freezes the owner and scales its mass in the next update, and detaching
 * resets the mass. m_hitTarget holds at most one pending fling, and m_touched lists the pawns
 * pricked during their current contact, so one touch pricks only once.
 */
#include <box2d/box2d.h>

#include <cmath>

#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCString.h"
#include "game/app/KVGlobalNames.h"
#include "game/objects/KVObjectBodies.h"
#include "game/pawns/KVPawn.h"
#include "game/powerups/KVPowerupKinds.h"
#include "game/world/KVActionEvent.h"
#include "game/world/KVPhysWorld.h"

using kvengine::CCMutableArray;
using kvengine::CCNotificationCenter;
using kvengine::CCString;

namespace {

CCString* powerupSpikyShellAutoreleased(const char* text) {
    auto* made = new CCString(text);
    made->autorelease();
    return made;
}

} // namespace

KVPowerupSpikyShell::KVPowerupSpikyShell() {
    // Kind 2 marks the shell; the snacks use 0 and 1, and canCoexistWith refuses kind 3.
    kind = 2;
    m_touched.adopt(new CCMutableArray<KVActor*>());
    CCNotificationCenter* centre = CCNotificationCenter::getInstance();
    centre->addObserver(this, notification_selector(KVPowerupSpikyShell::onMoveOverBeforeBuffer),
                        EVENT_MOVE_OVER_BEFORE_BUFFER);
    centre->addObserver(this, notification_selector(KVPowerupSpikyShell::onRemoveActor), EVENT_REMOVE_ACTOR);
}

void KVPowerupSpikyShell::cleanupBeforeDelete() {
    setHitTarget(nullptr);
    m_touched.reset();
    KVPowerup::cleanupBeforeDelete();
}

void KVPowerupSpikyShell::setHitTarget(KVActor* target) {
    m_hitTarget = target;
}

void KVPowerupSpikyShell::arm() {
    // The pending flag makes update apply the body change once per arming.
    m_armed = true;
    m_armPending = true;
    kvobjects::post(EVENT_SPIKY_SHELL_EQUIP, m_owner);
}

void KVPowerupSpikyShell::onOwnerTurnEnd() {
    arm();
}

void KVPowerupSpikyShell::onMoveOverBeforeBuffer(kvengine::CCNotification* notification) {
    (void)notification;
    // Skipped during the owner's own turn and when the shell is already armed, so repeated
    // notifications neither repost the equip event nor scale the mass again.
    if (m_owner != nullptr && !m_owner->isTurnActive() && !m_armed) arm();
}

void KVPowerupSpikyShell::update(float dt) {
    (void)dt;
    // One update after arming, velocity is zeroed and mass is multiplied by kMassFactor; the mass
    // stays scaled until detachFromOwner resets it.
    if (m_armed && m_armPending && m_owner != nullptr) {
        m_armPending = false;
        if (b2Body* body = m_owner->getBody()) {
            body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
            b2MassData mass;
            body->GetMassData(&mass);
            mass.mass *= kMassFactor;
            body->SetMassData(&mass);
        }
    }
    // A pawn the prick killed, or one without a body, gets no fling; clearing the target then lets
    // the next prick happen.
    if (m_hitTarget != nullptr) {
        const bool dead =
            m_hitTarget->isKindOf("KVPawn") && static_cast<KVPawn*>(m_hitTarget.get())->isDead();
        if (!dead && m_hitTarget->getBody() != nullptr)
            m_hitTarget->getBody()->SetLinearVelocity(b2Vec2(m_pushX, m_pushY));
        setHitTarget(nullptr);
    }
}

bool KVPowerupSpikyShell::interceptContact(KVActor* other) {
    // Only one prick can be pending at a time; every path returns false.
    if (other == nullptr || m_owner == nullptr || !m_armed || m_hitTarget != nullptr) return false;
    if (!other->isKindOf("KVPawnAI") || m_touched->containsObject(other)) return false;
    auto* victim = static_cast<KVPawn*>(other);
    kvobjects::post(EVENT_SPIKY_SHELL_SPIKE, m_owner);
    auto* event = new KVActionEvent();
    event->type = KVActionEvent::SpikyShellPrick;
    event->actor = m_owner;
    event->target = victim;
    kvobjects::post(EVENT_ACTION, event);
    event->release();
    // Damage is the victim's defense plus kShare of its maximum HP, truncated to an int.
    const int amount = static_cast<int>(static_cast<float>(victim->getDefense()) +
                                        kShare * static_cast<float>(victim->getMaxHP()));
    KVPawn::takeHitDamage(KVActionEvent::SpikyShellDamage, m_owner, amount, victim);
    setHitTarget(victim);
    float dx = victim->positionX - m_owner->positionX, dy = victim->positionY - m_owner->positionY;
    const float length = std::hypot(dx, dy);
    // When owner and victim share a spot, the direction stays (0, 0) and there is no fling. A
    // victim 3 to the right and 4 up gives (0.6, 0.8) times kFlingSpeed.
    if (length > 0.0f) {
        dx /= length;
        dy /= length;
    }
    m_pushX = dx * kFlingSpeed;
    m_pushY = dy * kFlingSpeed;
    m_touched->addObject(victim);
    return false;
}

bool KVPowerupSpikyShell::onOwnerEndContact(KVContactInfo* contact) {
    if (contact != nullptr && contact->other != nullptr && m_touched != nullptr)
        m_touched->removeObject(contact->other);
    return false;
}

void KVPowerupSpikyShell::onRemoveActor(kvengine::CCNotification* notification) {
    kvengine::CCObject* object = notification != nullptr ? notification->getObject() : nullptr;
    auto* actor = dynamic_cast<KVActor*>(object);
    if (actor == nullptr) return;
    // Every reference to a removed actor is dropped, so update never flings it.
    if (actor == m_hitTarget) setHitTarget(nullptr);
    if (m_touched != nullptr) m_touched->removeObject(actor);
    // The base's own handler of the owner's removal is registered separately.
}

void KVPowerupSpikyShell::onOwnerTurnStart() {
    active = false;
    m_armed = false;
    kvobjects::post(EVENT_SPIKY_SHELL_UNEQUIP, m_owner);
}

void KVPowerupSpikyShell::detachFromOwner(kvengine::CCNotification* notification) {
    setHitTarget(nullptr);
    if (m_touched != nullptr) m_touched->removeAllObjects();
    KVPhysWorld* physics = KVPhysWorld::existingInstance();
    // The mass is rebuilt from the fixtures only while the physics world and the owner's body both
    // exist.
    if (m_owner != nullptr && m_owner->getBody() != nullptr && physics != nullptr &&
        physics->getWorld() != nullptr)
        m_owner->getBody()->ResetMassData();
    KVPowerup::detachFromOwner(notification);
}

bool KVPowerupSpikyShell::canCoexistWith(KVPowerup* newModifier) {
    // A null newcomer passes this part of the check.
    return KVPowerup::canCoexistWith(newModifier) && (newModifier == nullptr || newModifier->kind != 3);
}

CCString* KVPowerupSpikyShell::getName() {
    return powerupSpikyShellAutoreleased("Spiky shell");
}

CCString* KVPowerupSpikyShell::getIconName() {
    return powerupSpikyShellAutoreleased("powerup_spikyshell.png");
}

CCString* KVPowerupSpikyShell::getHudIconName() {
    return powerupSpikyShellAutoreleased("powerup_spikyshellHud.png");
}
