/*
 * Moves a puffer fish around a circle and lets it hurt and repel what touches it.
 * initWithDictionary reads the orbit and speed from the map object, creates the body at angle 0,
 * and subscribes to removal, stop and resume notifications. The contact callbacks only record
 * events: beginContact stores a damageable pawn, and postSolve stores the striker, its knock-back
 * velocity and a fresh anger timer. update acts on these records outside the physics step. It
 * knocks the striker back, damages the touched pawn, then advances the orbit unless the fish is
 * angry, stopped or off screen. Both retained references are dropped once used, on removal or at
 * clean-up.
 */
#include "game/objects/KVFishBomb.h"

#include <box2d/box2d.h>

#include <cmath>

#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCString.h"
#include "game/app/KVGlobalNames.h"
#include "game/objects/KVObjectBodies.h"
#include "game/pawns/KVPawn.h"
#include "game/world/KVCameraService.h"
#include "game/world/KVPhysWorld.h"

using kvengine::CCNotification;
using kvengine::CCNotificationCenter;
using kvobjects::kPixelsPerMetre;

namespace {
// 2π as a float, the orbit angle's wrap point.
constexpr float kTwoPi = 6.2831855f;
constexpr float kDefaultBombRadiusPixels = 16.0f;
constexpr float kDefaultSecondsPerRotation = 3.0f;
} // namespace

// The body is destroyed and the observers removed before the retained hitter and pawn are
// released, so no callback can store a new one.
void KVFishBomb::cleanupBeforeDelete() {
    kvobjects::destroyBody(m_body, this);
    m_body = nullptr;
    CCNotificationCenter::getInstance()->removeObserver(this);
    releaseHitter();
    releaseTouchedPawn();
    KVActor::cleanupBeforeDelete();
}

bool KVFishBomb::initWithDictionary(kvobjects::Dict* properties) {
    if (!KVActor::init()) return false;
    b2World* world = kvobjects::worldForObject(properties, className());
    if (world == nullptr) return false;
    const int x = kvobjects::intProperty(properties, "x");
    const int y = kvobjects::intProperty(properties, "y");
    const int width = kvobjects::intProperty(properties, "width");
    const int height = kvobjects::intProperty(properties, "height");
    // Half the width is the orbit radius. A width of 128 pixels orbits 64 pixels from the centre.
    m_orbitRadius = static_cast<float>(width) / 2.0f / kPixelsPerMetre;
    float bombPixels = kvobjects::floatProperty(properties, "BombRadius");
    // Zero stands for both a missing property and an explicit 0, so either gives the default
    // radius.
    if (bombPixels == 0.0f) bombPixels = kDefaultBombRadiusPixels;
    m_bombRadius = bombPixels / kPixelsPerMetre;
    m_centreX = static_cast<float>((x + width / 2.0) / kPixelsPerMetre);
    m_centreY = static_cast<float>((y + height / 2.0) / kPixelsPerMetre);
    m_orbitAngle = 0.0f;
    float secondsPerRotation = kvobjects::floatProperty(properties, "SecondsPerRotation");
    if (secondsPerRotation == 0.0f) secondsPerRotation = kDefaultSecondsPerRotation;
    // The default of 3 s per turn gives 6.283 / 3 ≈ 2.094 rad/s.
    m_angularSpeed = kTwoPi / secondsPerRotation;
    // Angle 0 starts the fish at the right-hand point of its orbit, (centre x + radius, centre y).
    positionX = m_centreX + m_orbitRadius * std::cos(m_orbitAngle);
    positionY = m_centreY + m_orbitRadius * std::sin(m_orbitAngle);
    angle = m_orbitAngle;

    kvobjects::CircleFixture fish;
    fish.radius = m_bombRadius;
    m_body = kvobjects::createCircleBody(this, false, positionX, positionY, {fish}, className());
    // A failed body returns before the fish is announced or starts observing anything.
    if (m_body == nullptr) return false;

    m_hit = false;
    m_touched = false;
    m_stopped = false;
    m_angryTimer = 0.0f;
    releaseTouchedPawn();
    kvobjects::post(EVENT_NEW_ACTOR, this);

    CCNotificationCenter* centre = CCNotificationCenter::getInstance();
    centre->addObserver(this, notification_selector(KVFishBomb::onRemoveActor), EVENT_REMOVE_ACTOR, nullptr);
    centre->addObserver(this, notification_selector(KVFishBomb::onStopFugu), EVENT_STOP_FUGU, nullptr);
    // Both the idle and the skip-turn events resume the orbit through the same handler.
    centre->addObserver(this, notification_selector(KVFishBomb::onResumeFugu), EVENT_NOTIFY_IDLE, nullptr);
    centre->addObserver(this, notification_selector(KVFishBomb::onResumeFugu), EVENT_SKIP_TURN, nullptr);
    return true;
}

bool KVFishBomb::beginContact(KVContactInfo* contact) {
    // Only damageable pawns are recorded. A second touch before the next update replaces the
    // first.
    if (contact == nullptr || contact->other == nullptr || !contact->other->isKindOf("KVPawn")) return false;
    auto* pawn = static_cast<KVPawn*>(contact->other);
    if (!pawn->isDamageable()) return false;
    m_touchedPawn = pawn;
    m_touched = true;
    return true;
}

bool KVFishBomb::preSolve(KVContactInfo* contact) {
    (void)contact;
    // The contact is left enabled, so strikes resolve as solid collisions and reach postSolve.
    return false;
}

bool KVFishBomb::postSolve(KVContactInfo* contact) {
    if (contact == nullptr || contact->other == nullptr) return false;
    KVActor* other = contact->other;
    // A striker without a body cannot be thrown back. It is reported as handled but changes
    // nothing.
    if (other->getBody() == nullptr) return true;
    m_hitter = other;
    // The unit normal is scaled by the knock-back speed: a normal of (0.6, 0.8) gives (5.625, 7.5)
    // m/s.
    m_knockBackX = contact->normalX * kKnockBackSpeed;
    m_knockBackY = contact->normalY * kKnockBackSpeed;
    m_hit = true;
    // Each strike restarts the full anger time, even while the fish is still angry.
    m_angryTimer = kAngrySeconds;
    return true;
}

void KVFishBomb::onRemoveActor(CCNotification* notification) {
    kvengine::CCObject* gone = notification != nullptr ? notification->getObject() : nullptr;
    if (gone == nullptr) return;
    // The same object may be both hitter and touched pawn, so each match is checked separately.
    if (gone == this) KVActor::onRemoveActor(notification);
    if (gone == m_hitter) releaseHitter();
    if (gone == m_touchedPawn) releaseTouchedPawn();
}

void KVFishBomb::onStopFugu(CCNotification* notification) {
    (void)notification;
    m_stopped = true;
}

void KVFishBomb::onResumeFugu(CCNotification* notification) {
    (void)notification;
    m_stopped = false;
}

void KVFishBomb::update(float dt) {
    // A stopped fish also pauses its anger countdown and leaves recorded hits and touches waiting.
    if (m_stopped) return;
    if (m_angryTimer > 0.0f) m_angryTimer -= dt;

    if (m_hitter != nullptr) {
        // A dead pawn is not knocked back. The hitter is released either way, so only the last
        // strike before this update is applied, and only once.
        const bool deadPawn = m_hitter->isKindOf("KVPawn") && static_cast<KVPawn*>(m_hitter.get())->isDead();
        b2Body* body = m_hitter->getBody();
        if (!deadPawn && body != nullptr) body->SetLinearVelocity(b2Vec2(m_knockBackX, m_knockBackY));
        releaseHitter();
    }

    if (m_touched && m_touchedPawn != nullptr) {
        auto* pawn = static_cast<KVPawn*>(m_touchedPawn.get());
        // The damage step takes the defence off again, so the loss is 15 % of the maximum.
        const int amount = static_cast<int>(static_cast<float>(pawn->getDefense()) +
                                            kShareOfMaxHP * static_cast<float>(pawn->getMaxHP()));
        // For example, a defence of 10 and a maximum of 200 give 10 + 30 = 40. Removing the
        // defence again leaves a loss of 30.
        pawn->takeDamage(amount, nullptr, kActionType, 1.0f, 0.0f);
        m_touched = false;
        releaseTouchedPawn();
        // The frame of a touch ends here, so the orbit does not move on that frame.
        return;
    }

    if (m_angryTimer > 0.0f) return;
    // An off-screen fish keeps its angle, so it resumes from the same point when it comes back
    // into view.
    if (!isOrbitOnScreen()) return;
    m_orbitAngle += m_angularSpeed * dt;
    // A single subtraction keeps the angle below 2π as long as one step adds less than a full
    // turn.
    if (m_orbitAngle > kTwoPi) m_orbitAngle -= kTwoPi;
    placeOnOrbit();
}

bool KVFishBomb::isOrbitOnScreen() const {
    KVCameraService* camera = KVCameraService::existing();
    // Without a camera the fish always moves.
    if (camera == nullptr) return true;
    // Half the side of the square that bounds the whole swept area. For an orbit of 2 m and a bomb
    // of 0.5 m this is 2.5 · kPixelsPerMetre pixels.
    const float half = (m_bombRadius + m_orbitRadius) * kPixelsPerMetre;
    const float cx = m_centreX * kPixelsPerMetre;
    const float cy = m_centreY * kPixelsPerMetre;
    return camera->isLevelPointOnScreen(cx - half, cy - half) ||
           camera->isLevelPointOnScreen(cx + half, cy - half) ||
           camera->isLevelPointOnScreen(cx - half, cy + half) ||
           camera->isLevelPointOnScreen(cx + half, cy + half);
}

void KVFishBomb::placeOnOrbit() {
    positionX = m_centreX + m_orbitRadius * std::cos(m_orbitAngle);
    positionY = m_centreY + m_orbitRadius * std::sin(m_orbitAngle);
    angle = m_orbitAngle;
    // The static body is moved by setting its transform, so it has no velocity of its own.
    if (m_body != nullptr) m_body->SetTransform(b2Vec2(positionX, positionY), m_orbitAngle);
}

void KVFishBomb::releaseHitter() {
    m_hitter.reset();
}

void KVFishBomb::releaseTouchedPawn() {
    m_touchedPawn.reset();
}
