/*
 * Supplies the owner bookkeeping that every modifier shares, plus neutral hook defaults:
 * attachToPawn retains the pawn and watches for its removal, detachFromOwner undoes both, and the
 * remaining hooks do nothing, return false, a factor of 1 or no names.
 */
#include "game/powerups/KVPowerup.h"

#include "engine/base/CCNotificationCenter.h"
#include "game/app/KVGlobalNames.h"
#include "game/pawns/KVPawn.h"

using kvengine::CCNotification;
using kvengine::CCNotificationCenter;
using kvengine::CCString;

KVPowerup::KVPowerup() {
    CCNotificationCenter::getInstance()->addObserver(this, notification_selector(KVPowerup::detachFromOwner),
                                                     EVENT_GAME_SHUTDOWN);
}

void KVPowerup::cleanupBeforeDelete() {
    CCNotificationCenter::getInstance()->removeObserver(this);
    // Observations go first, so no notification reaches this object after its owner is gone.
    m_owner.reset();
    KVObject::cleanupBeforeDelete();
}

void KVPowerup::update(float dt) {
    (void)dt;
}

void KVPowerup::detachFromOwner(CCNotification* notification) {
    (void)notification;
    if (m_owner == nullptr) return;
    // take empties m_owner without releasing it, so getOwner is already null when the release
    // below runs.
    KVPawn* owner = m_owner.take();
    CCNotificationCenter::getInstance()->removeObserver(this, EVENT_REMOVE_ACTOR);
    // Last: the owner may be freed by this release.
    owner->release();
}

void KVPowerup::attachToPawn(KVPawn* pawn) {
    // Re-attaching the same pawn keeps it as it is, rather than releasing it and observing it
    // again.
    if (pawn == m_owner) return;
    detachFromOwner(nullptr);
    if (pawn == nullptr) return;
    m_owner = pawn;
    CCNotificationCenter::getInstance()->addObserver(this, notification_selector(KVPowerup::detachFromOwner),
                                                     EVENT_REMOVE_ACTOR, pawn);
}

void KVPowerup::onOwnerTurnStart() {}

void KVPowerup::onOwnerTurnEnd() {}

bool KVPowerup::interceptContact(KVActor* other) {
    (void)other;
    return false;
}

bool KVPowerup::interceptProjectile(KVProjectile* projectile) {
    (void)projectile;
    return false;
}

bool KVPowerup::canCoexistWith(KVPowerup* newModifier) {
    // Two sushis (kind 1) cannot coexist; a sushi and an energy drink can.
    return newModifier == nullptr || newModifier->kind != kind;
}

bool KVPowerup::onOwnerBeginContact(KVContactInfo* contact) {
    (void)contact;
    return false;
}

bool KVPowerup::onOwnerEndContact(KVContactInfo* contact) {
    (void)contact;
    return false;
}

float KVPowerup::getMovePowerFactor() {
    return 1.0f;
}

CCString* KVPowerup::getName() {
    return nullptr;
}

CCString* KVPowerup::getIconName() {
    return nullptr;
}

CCString* KVPowerup::getHudIconName() {
    return nullptr;
}
