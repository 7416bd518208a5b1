/*
 * A straight-flying projectile. launch checks its inputs, builds a body with two sensor circles
 * moving at a fixed speed, and announces the projectile. update copies the body's pose into the
 * actor's fields. beginContact decides whether a touch lets the projectile pass or ends it, and
 * vanish marks it removed and posts its removal. Subclasses choose the damage through hitActor,
 * and clean-up destroys the body and drops the owner.
 */
#include "game/attacks/KVProjectile.h"

#include <box2d/box2d.h>

#include <cmath>

#include "engine/base/CCLog.h"
#include "game/app/KVGlobalNames.h"
#include "game/objects/KVObjectBodies.h"
#include "game/pawns/KVPawn.h"
#include "game/world/KVActionEvent.h"

namespace {

// The category the level's sensor zones have alone: touching only that lets a projectile pass.
constexpr std::uint16_t kSensorCategory = 0x0002;

} // namespace

bool KVProjectile::launch(float x, float y, float dx, float dy, KVPawn* owner) {
    const float length = std::hypot(dx, dy);
    // The test !(length > 0) also rejects a NaN length.
    if (owner == nullptr || !(length > 0.0f) || !std::isfinite(length) || !std::isfinite(x) ||
        !std::isfinite(y)) {
        kvengine::logDebugMessage("%s::launch: %s", className(),
                                  owner == nullptr ? "no owner" : "no direction or no place to fly from");
        return false;
    }
    if (!KVActor::init()) return false;
    positionX = x;
    positionY = y;
    m_owner = owner;

    kvobjects::CircleFixture solid;
    solid.radius = kRadius;
    solid.sensor = true;
    // Fixtures sharing a negative Box2D group never collide, so projectiles pass through one
    // another.
    solid.groupIndex = kGroup;
    kvobjects::CircleFixture probe;
    probe.radius = kRadius;
    probe.sensor = true;
    probe.categoryBits = kSensorCategory;
    // Box2D lets fixtures of the same positive group collide whatever their masks, so this probe
    // meets group-1 fixtures even with a mask of 0.
    probe.maskBits = 0;
    probe.groupIndex = 1;
    m_body = kvobjects::createCircleBody(this, true, x, y, {solid, probe}, className());
    // On failure, KVActor::init has already run, but nothing is posted.
    if (m_body == nullptr) return false;
    // The direction is normalised before scaling: (3, 4) becomes (6, 8) m/s.
    m_body->SetLinearVelocity(b2Vec2(dx / length * kSpeed, dy / length * kSpeed));

    kvobjects::post(EVENT_NEW_ACTOR, this);
    kvobjects::post(EVENT_NOTIFY_IN_ACTION, this);
    return true;
}

void KVProjectile::hitActor(KVPawn* pawn) {
    (void)pawn;
}

void KVProjectile::cleanupBeforeDelete() {
    kvobjects::destroyBody(m_body, this);
    m_body = nullptr;
    m_owner.reset();
    KVActor::cleanupBeforeDelete();
}

void KVProjectile::update(float dt) {
    (void)dt;
    if (m_body == nullptr) return;
    positionX = m_body->GetPosition().x;
    positionY = m_body->GetPosition().y;
    angle = m_body->GetAngle();
}

void KVProjectile::vanish() {
    // The flag is set before posting, so a second contact in the same step is refused by the check
    // in beginContact.
    removed = true;
    kvobjects::post(EVENT_REMOVE_ACTOR, this);
}

bool KVProjectile::beginContact(KVContactInfo* contact) {
    if (contact == nullptr || removed || m_owner == nullptr) return false;
    KVActor* other = contact->other;
    if (other == nullptr) {
        // A null actor means level geometry, and only the drawing's walls end the flight.
        if (contact->otherFilter.groupIndex != kWallGroup) return false;
        vanish();
        return true;
    }
    if (other->isKindOf("KVPawn")) {
        auto* pawn = static_cast<KVPawn*>(other);
        if (pawn == m_owner || pawn->isProjectileIntercepted(this)) return false;
        // The projectile vanishes before hitActor runs, so anything the hit sets off already sees
        // it removed.
        vanish();
        if (pawn->isDamageable() && pawn->isEnemy() != m_owner->isEnemy()) hitActor(pawn);
        return true;
    }
    if (other->isKindOf("KVAnchor") || other->isKindOf("KVGeyser")) return false;
    // A fixture whose category holds nothing but the sensor bit lets it pass: 0x0002 masks to 0,
    // while 0x0003 leaves 0x0001 and ends it.
    if ((contact->otherFilter.categoryBits & ~kSensorCategory) == 0) return false;
    vanish();
    return true;
}

void KVDistanceAttackProjectile::hitActor(KVPawn* pawn) {
    if (pawn == nullptr || m_owner == nullptr) return;
    pawn->takeDamage(m_owner->getDmgTarget(), m_owner, KVActionEvent::DistanceHit, 1.0f,
                     m_owner->getPushOffCoefTarget());
}

void KVShuriken::hitActor(KVPawn* pawn) {
    if (pawn == nullptr) return;
    // Defence 5 and maximum HP 100 give 5 + 30 = 35. The share is truncated, so a maximum HP of 25
    // adds 7.
    const int amount = pawn->getDefense() + static_cast<int>(kShare * static_cast<float>(pawn->getMaxHP()));
    pawn->takeDamage(amount, m_owner, KVActionEvent::ShurikenHit, 1.0f, kPush);
}
