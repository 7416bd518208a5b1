/*
 * Binds one pawn and moves it in response to notices and to a per-frame update. Binding stores the
 * pawn, resets the move flags and subscribes handlers, some filtered to this pawn and some that
 * see every pawn. The handlers only set flags such as m_orienting, m_braking and m_anchorPullIn,
 * or a target direction; update then applies them step by step through the Box2D body. That body
 * can turn toward a direction, wait to stand upright before an area attack, brake, and be pulled
 * onto an anchor point. launch pushes the pawn along its forward vector rotated by the body's
 * angle, and consumeStamina charges for it.
 */
#include "game/pawns/KVPawnController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <box2d/box2d.h>

#include "engine/base/CCArray.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCValue.h"
#include "game/app/KVGlobalNames.h"
#include "game/attacks/KVAOEAttack.h"
#include "game/pawns/KVPawn.h"
#include "game/world/KVTriggerEvent.h"

// Orienting notes. The pawn is turned by its angular velocity (4 pi rad/s), not by setting the
// angle, so that it turns visibly and collides while it turns; the physics step does the turning.
// Each step compares the turning side with the previous one: a change of sign means the last step
// went past the wanted direction, and the angle is then set exactly. The turn waits while the
// pawn moves faster than 1 m/s, so a flying pawn is not spun in the air.

using kvengine::CCNotification;
using kvengine::CCNotificationCenter;
using kvengine::CCObject;
using kvengine::CCPoint;

namespace {

// The pull moves a share t = rate * dt of the remaining distance each frame; at dt = 1/60 that is
// 0.2 of it, and any dt of 1/12 or more clamps t to 1, which jumps straight to the anchor.
constexpr float kAnchorPullRate = 12.0f;
// Once a frame's step would move no more than this, the pawn is set exactly on the anchor and the
// pull ends.
constexpr float kAnchorSnapDistance = 0.01f;
// The anchored body's mass is multiplied by this so that collisions barely move it.
constexpr float kAnchorMassFactor = 100.0f;
// Subtracted from atan2 of the target so that the body's up axis, rather than its x axis, points
// along the target.
constexpr float kPawnControllerHalfPi = 1.57079633f;

// A missing notification yields null, so handlers can compare the result with m_pawn directly.
CCObject* pawnControllerObjectOf(CCNotification* notification) {
    return notification != nullptr ? notification->getObject() : nullptr;
}

void pawnControllerPost(kvengine::CCString* name, CCObject* object = nullptr) {
    CCNotificationCenter::getInstance()->postNotification(name, object);
}

} // namespace

// ---- Binding ----

bool KVPawnController::initWithPawn(KVPawn* pawn) {
    // A null pawn fails before any state or observer is touched.
    if (pawn == nullptr) {
        kvengine::logDebugMessage("KVPawnController::initWithPawn: no pawn");
        return false;
    }
    m_pawn = pawn;
    m_damageMode = kDamageNone;
    // Each binding starts with a new, empty target array.
    m_targets.adopt(new kvengine::CCMutableArray<KVPawn*>());
    m_waitingForUpright = false;
    m_braking = false;
    m_anchorPullIn = false;
    m_orienting = false;
    m_distanceAimPending = false;
    m_orientationTarget = CCPoint(0.0f, 0.0f);
    m_lastTurnSign = 0.0f;

    CCNotificationCenter* centre = CCNotificationCenter::getInstance();
    // Clears every earlier subscription so that rebinding does not register handlers twice;
    // subclass observers must be added after this call.
    centre->removeObserver(this);
    auto observe = [centre, this](kvengine::CCString* name, kvengine::SEL_Notification selector,
                                  CCObject* filter) { centre->addObserver(this, selector, name, filter); };
    // Observers filtered by the pawn receive only notices whose object is this pawn; those with
    // nullptr receive every pawn's notices, so their handlers compare the object themselves.
    observe(EVENT_REMOVE_ACTOR, notification_selector(KVPawnController::onRemoveActor), pawn);
    observe(EVENT_GAME_SHUTDOWN, notification_selector(KVPawnController::onGameShutdown), nullptr);
    observe(EVENT_DAMAGE_MODE_REQUEST_ON, notification_selector(KVPawnController::onDamageModeRequestOn),
            pawn);
    observe(EVENT_DAMAGE_MODE_REQUEST_OFF, notification_selector(KVPawnController::onDamageModeRequestOff),
            pawn);
    observe(EVENT_HAS_FOUND_HIDDEN_STAR, notification_selector(KVPawnController::onHiddenStarFound), nullptr);
    observe(EVENT_PAWN_SELECTED, notification_selector(KVPawnController::onPawnSelected), pawn);
    observe(EVENT_PAWN_UNSELECTED, notification_selector(KVPawnController::onPawnUnselected), pawn);
    observe(EVENT_HIDDEN_STAR_FOUND, notification_selector(KVPawnController::onHiddenStarFound), nullptr);
    observe(EVENT_TRIGGER_TRIGGERED, notification_selector(KVPawnController::onTriggerTriggered), nullptr);
    // Only non-enemy pawns react to the victory dance, while every pawn reacts to the loose dance.
    if (!pawn->isEnemy())
        observe(EVENT_VICTORY_DANCE, notification_selector(KVPawnController::onLooseDance), nullptr);
    observe(EVENT_LOOSE_DANCE, notification_selector(KVPawnController::onLooseDance), nullptr);
    observe(EVENT_DEAD_PAWN, notification_selector(KVPawnController::onDeadPawn), nullptr);
    observe(EVENT_PAWN_FALL, notification_selector(KVPawnController::onPawnFall), nullptr);
    observe(EVENT_ANCHOR_START, notification_selector(KVPawnController::onAnchorStart), pawn);
    observe(EVENT_SPAWN_PAWN, notification_selector(KVPawnController::onSpawnPawn), nullptr);
    // Posted last, after all observers are in place.
    pawnControllerPost(EVENT_NEW_ACTOR, this);
    return true;
}

bool KVPawnController::canAct() {
    return true;
}

void KVPawnController::releasePawn() {
    m_pawn.reset();
}

void KVPawnController::onRemoveActor(CCNotification* notification) {
    (void)notification;
    // An already released pawn makes this a no-op, so the remove notice is posted only once. That
    // notice carries the controller, which the pawn filter keeps from coming back here.
    if (m_pawn == nullptr) return;
    // Kept alive through the post: the pawn's release may have been its last owner but ours.
    const kvengine::CCRetained<CCObject> hold(this);
    releasePawn();
    pawnControllerPost(EVENT_REMOVE_ACTOR, this);
}

void KVPawnController::onGameShutdown(CCNotification* notification) {
    (void)notification;
    releasePawn();
}

// Observers go first so that no handler runs on a half-cleared object.
void KVPawnController::cleanupBeforeDelete() {
    CCNotificationCenter::getInstance()->removeObserver(this);
    releasePawn();
    m_areaPreview.reset();
    m_targets.reset();
    KVObject::cleanupBeforeDelete();
}

// ---- Moves ----

void KVPawnController::launch(float power) {
    if (m_pawn == nullptr) return;
    b2Body* body = m_pawn->getBody();
    if (body != nullptr) {
        // The impulse is movePower * power along the forward vector, rotated by the body angle.
        // With forward (0, 1), movePower 10 and power 0.5, an angle of 0 gives (0, 5) and an angle
        // of pi/2 gives (-5, 0).
        const float magnitude = m_pawn->getMovePower() * power;
        float fx = 0.0f, fy = 0.0f;
        m_pawn->getForwardVector(&fx, &fy);
        const float a = body->GetAngle();
        const b2Vec2 impulse((fx * std::cos(a) - fy * std::sin(a)) * magnitude,
                             (fx * std::sin(a) + fy * std::cos(a)) * magnitude);
        // Launching releases the anchor: rotation is freed and the pull-in stops.
        if (m_pawn->isAnchored()) {
            body->SetFixedRotation(false);
            // Twice, as the anchor made the body heavy through its mass data: the first reset
            // restores the mass of the fixtures, the second recomputes it with rotation allowed.
            body->ResetMassData();
            body->ResetMassData();
            m_pawn->setAnchored(false);
            m_anchorPullIn = false;
        }
        // A non-finite impulse is skipped, but the launch notices below are still posted.
        if (std::isfinite(impulse.x) && std::isfinite(impulse.y))
            body->ApplyLinearImpulse(impulse, body->GetPosition(), true);
        else
            kvengine::logDebugMessage("KVPawnController::launch: power %f gives no usable impulse",
                                      static_cast<double>(power));
    }
    // Held through the posts: the pawn's observers may end its last other owner.
    KVPawn* pawn = m_pawn;
    const kvengine::CCRetained<KVPawn> holdPawn(pawn);
    pawnControllerPost(EVENT_PULL_RELEASE, pawn);
    // The value is created with new and released after the post, so any observer that keeps it
    // must retain it.
    auto* value = new kvengine::CCValue<float>(power);
    pawnControllerPost(EVENT_KELVO_LAUNCHED, value);
    value->release();
}

void KVPawnController::consumeStamina(float power) {
    // A zero, negative or NaN power costs nothing.
    if (m_pawn == nullptr || !(power > 0.0f)) return;
    // In double and bounded, so a huge power cannot overflow the truncation.
    const double cost = std::max(1.0, std::trunc(std::min(static_cast<double>(power), 1.0e6) *
                                                 static_cast<double>(kStaminaPerFullPull)));
    // Cost is trunc(power * kStaminaPerFullPull) with a floor of 1, so a product of 7.9 costs 7
    // and one of 0.3 costs 1; stamina never drops below 0.
    const double left = std::max(0.0, static_cast<double>(m_pawn->getStamina()) - cost);
    m_pawn->setStamina(static_cast<int>(left));
}

bool KVPawnController::isPawnUpright() {
    if (m_pawn == nullptr || m_pawn->getBody() == nullptr) return false;
    // Upright means the body angle lies within the kFacingCosine cone around 0.
    return std::cos(m_pawn->getBody()->GetAngle()) > kFacingCosine;
}

void KVPawnController::orientToward(float x, float y) {
    // Only records a direction, not a point; orientStep turns the body toward it from update over
    // the next frames.
    m_orientationTarget = CCPoint(x, y);
    m_orienting = true;
}

CCPoint KVPawnController::pawnPosition() const {
    if (m_pawn == nullptr) return CCPoint();
    // The body position is preferred, positionX/positionY are the fallback, and with no pawn the
    // result is a default point.
    if (b2Body* body = m_pawn->getBody()) return CCPoint(body->GetPosition().x, body->GetPosition().y);
    return CCPoint(m_pawn->positionX, m_pawn->positionY);
}

void KVPawnController::setAngularVelocity(float omega) {
    b2Body* body = m_pawn != nullptr ? m_pawn->getBody() : nullptr;
    // Static bodies are left alone.
    if (body != nullptr && body->GetType() != b2_staticBody) body->SetAngularVelocity(omega);
}

// ---- Frame ----

void KVPawnController::update(float dt) {
    if (m_pawn == nullptr) return;
    // Held for the frame: a post below may end the pawn's other owners.
    const kvengine::CCRetained<CCObject> hold(this);
    // Runs first, because it may set the angle that the upright test below reads.
    if (m_orienting) orientStep();

    // Read again because the post inside the upright step may lead to m_pawn being released.
    b2Body* body = m_pawn != nullptr ? m_pawn->getBody() : nullptr;
    if (m_waitingForUpright && body != nullptr && isPawnUpright()) {
        setAngularVelocity(0.0f);
        // The angle is set to exactly 0 before the area attack animation starts.
        body->SetTransform(body->GetPosition(), 0.0f);
        m_waitingForUpright = false;
        KVPawn* pawn = m_pawn;
        const kvengine::CCRetained<KVPawn> holdPawn(pawn);
        pawnControllerPost(EVENT_AOE_ANIM_START, pawn);
        // The attack goes on by itself from here (its attacker's view ends it).
        m_areaPreview.reset();
        // Uses the held pointer, which stays valid even if m_pawn was released by the post.
        pawn->setAttackCharges(pawn->getAttackCharges() - 1);
    }

    body = m_pawn != nullptr ? m_pawn->getBody() : nullptr;
    if (m_braking && body != nullptr) {
        // Velocity is divided by kBrakeFactor on every frame, whatever dt is, and braking stops
        // once the speed falls to kSlowSpeed or below.
        const b2Vec2 velocity = (1.0f / kBrakeFactor) * body->GetLinearVelocity();
        body->SetLinearVelocity(velocity);
        if (velocity.Length() <= kSlowSpeed) m_braking = false;
    }

    if (m_anchorPullIn && body != nullptr) {
        const b2Vec2 p = body->GetPosition();
        const CCPoint anchor = m_pawn->getAnchorPoint();
        const b2Vec2 q(anchor.x, anchor.y);
        const float t = std::min(1.0f, std::max(0.0f, kAnchorPullRate * dt));
        // Linear interpolation from the current position p toward the anchor q.
        b2Vec2 n = (1.0f - t) * p + t * q;
        if ((n - p).Length() <= kAnchorSnapDistance) {
            n = q;
            m_anchorPullIn = false;
        }
        body->SetTransform(n, body->GetAngle());
    }
}

// Advances one frame of a turn; it snaps the angle and ends the turn once the pawn faces the
// target or overshoots it.
void KVPawnController::orientStep() {
    b2Body* body = m_pawn != nullptr ? m_pawn->getBody() : nullptr;
    if (body == nullptr) return;
    if (body->GetLinearVelocity().Length() > kSlowSpeed) return;
    const CCPoint w = m_orientationTarget;
    const float length = std::hypot(w.x, w.y);
    // A zero, NaN or infinite target cannot be faced, so the turn is dropped, along with any
    // pending distance aim.
    if (!(length > 0.0f) || !std::isfinite(length)) {
        // No direction to face: the turn ends where the pawn is.
        kvengine::logDebugMessage("KVPawnController: no orientation target, the turn ends");
        m_orienting = false;
        m_lastTurnSign = 0.0f;
        m_distanceAimPending = false;
        return;
    }
    // u: w turned by -90 degrees; the body's x axis lies along u when its up axis lies along w.
    const float ux = w.y / length;
    const float uy = -w.x / length;
    const float a = body->GetAngle();
    const float ca = std::cos(a);
    const float sa = std::sin(a);
    // Facing when the dot product of u and the body's x axis exceeds kFacingCosine.
    const bool facing = ux * ca + uy * sa > kFacingCosine;
    if (!facing) {
        // The sign of the cross product picks the turning side; a positive side spins with
        // positive angular velocity.
        const float side = ca * uy - sa * ux;
        // A sign opposite to the last step's means the pawn turned past the target, so control
        // falls through to the snap. The first step has a last sign of 0, so it always turns.
        if (!(side * m_lastTurnSign < 0.0f)) {
            setAngularVelocity(side > 0.0f ? kTurnRate : -kTurnRate);
            m_lastTurnSign = side;
            return;
        }
    }
    m_lastTurnSign = 0.0f;
    setAngularVelocity(0.0f);
    // w = (0, 1) gives an angle of 0, which is upright; w = (1, 0) gives -pi/2.
    body->SetTransform(body->GetPosition(), std::atan2(w.y, w.x) - kPawnControllerHalfPi);
    m_orienting = false;
    // A distance attack animation waiting on this turn starts only once facing is done.
    if (m_distanceAimPending) {
        m_distanceAimPending = false;
        // The shot's target, as the views read it: two "%f" texts, x then y.
        auto* payload = kvengine::CCArray::createWithCapacity(2);
        char text[64];
        std::snprintf(text, sizeof text, "%f", static_cast<double>(m_distanceTarget.x));
        auto* x = new kvengine::CCString(text);
        std::snprintf(text, sizeof text, "%f", static_cast<double>(m_distanceTarget.y));
        auto* y = new kvengine::CCString(text);
        payload->addObject(x);
        payload->addObject(y);
        x->release();
        y->release();
        pawnControllerPost(EVENT_DISTANCE_ATTACK_ANIM_START, payload);
    }
}

// ---- Handlers that end or freeze a move ----

void KVPawnController::onTriggerTriggered(CCNotification* notification) {
    // Triggers apply only to pawns that are neither enemy nor AI-driven, and only to events that
    // have flag set and name this pawn as the actor.
    if (m_pawn == nullptr || m_pawn->isEnemy() || m_pawn->isAIDriven()) return;
    CCObject* object = pawnControllerObjectOf(notification);
    // The isKindOf check makes the static_cast below valid.
    if (object == nullptr || !object->isKindOf("KVTriggerEvent")) return;
    auto* event = static_cast<KVTriggerEvent*>(object);
    if (!event->flag || event->actor != m_pawn) return;
    orientToward(0.0f, 1.0f);
    m_braking = true;
}

void KVPawnController::onHiddenStarFound(CCNotification* notification) {
    if (m_pawn != nullptr && pawnControllerObjectOf(notification) == m_pawn) {
        orientToward(0.0f, 1.0f);
        m_braking = true;
    }
    // Only the EVENT_HIDDEN_STAR_FOUND subscription is dropped, after the first notice for any
    // pawn; EVENT_HAS_FOUND_HIDDEN_STAR keeps arriving.
    CCNotificationCenter::getInstance()->removeObserver(this, EVENT_HIDDEN_STAR_FOUND);
}

void KVPawnController::onDeadPawn(CCNotification* notification) {
    // A dead pawn only turns upright; its speed is left as it is.
    if (m_pawn != nullptr && pawnControllerObjectOf(notification) == m_pawn) orientToward(0.0f, 1.0f);
}

void KVPawnController::onLooseDance(CCNotification* notification) {
    (void)notification;
    if (m_pawn == nullptr) return;
    // Dance notices are unfiltered, so every bound pawn stops and turns upright.
    if (b2Body* body = m_pawn->getBody()) body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    orientToward(0.0f, 1.0f);
}

void KVPawnController::onPawnFall(CCNotification* notification) {
    if (m_pawn == nullptr || pawnControllerObjectOf(notification) != m_pawn) return;
    b2Body* body = m_pawn->getBody();
    // The body is woken before the spin is set.
    if (body != nullptr && body->GetType() != b2_staticBody) body->SetAwake(true);
    // The spin is set once here; nothing in this file stops it, apart from a turn or an upright
    // snap.
    setAngularVelocity(kTurnRate);
    m_braking = true;
}

void KVPawnController::onAnchorStart(CCNotification* notification) {
    (void)notification;
    if (m_pawn == nullptr) return;
    m_pawn->setAnchored(true);
    if (b2Body* body = m_pawn->getBody()) {
        body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        body->SetAngularVelocity(0.0f);
        // Rotation is frozen and the mass multiplied; launch undoes both with its two
        // ResetMassData calls.
        body->SetFixedRotation(true);
        body->ResetMassData();
        b2MassData mass;
        body->GetMassData(&mass);
        mass.mass *= kAnchorMassFactor;
        body->SetMassData(&mass);
    }
    orientToward(0.0f, 1.0f);
    // From the next update, the body is drawn onto the pawn's anchor point.
    m_anchorPullIn = true;
}
