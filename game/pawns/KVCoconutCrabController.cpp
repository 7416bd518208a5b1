/*
 * Carries out the coconut-crab boss's attacks as a small state machine driven by update() and by
 * notifications from the boss's view. A brain request posts a trigger and marks the controller
 * busy. Then either update() counts a 0.5 s wind-up and moves the slab or pushes bodies, or the
 * view's attack trigger launches a spiky ball. Each attack ends, with EVENT_NOTIFY_IDLE, at the
 * view's animation-end notification or at the boss's death. The boss's slab is shared state: the
 * controller drops and settles it and sets the boss's in-use flag, which changes what the boss
 * answers from getBody.
 */
#include "game/pawns/KVCoconutCrabController.h"

#include <box2d/box2d.h>

#include <cmath>
#include <cstdio>

#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCRandom.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVDataAccess.h"
#include "game/data/KVGameSetup.h"
#include "game/objects/KVSpikyBall.h"
#include "game/pawns/KVCoconutCrab.h"
#include "game/pawns/KVCoconutCrabBrain.h"
#include "game/pawns/KVCoconutCrabEye.h"
#include "game/world/KVRunningMission.h"

using kvengine::CCNotification;
using kvengine::CCNotificationCenter;
using kvengine::CCRandom;

namespace {

// Swipe and quake cost 0.5 stamina each: a swipe pays when the slab drops, a quake once at its
// request rather than per strike.
constexpr float kSwipeOrQuakeStamina = 0.5f;
constexpr float kThrowStamina = 1.0f;
constexpr float kTwoPi = 6.2831855f;
constexpr int kBallPixels = 32;
constexpr float kBallDensity = 3.0f;

void coconutCrabControllerPost(kvengine::CCString* name, kvengine::CCObject* object = nullptr) {
    CCNotificationCenter::getInstance()->postNotification(name, object);
}

} // namespace

bool KVCoconutCrabController::initWithPawn(KVPawn* pawn) {
    if (!KVPawnController::initWithPawn(pawn)) return false;
    // A repeated init first drops any brain it already had, so only the new one stays attached.
    releaseBrain();
    auto* brain = new KVCoconutCrabBrain();
    if (!brain->attachToController(this)) {
        brain->release();
        return false;
    }
    // The brain's creation reference is adopted, so m_brain is its only holder here.
    m_brain.adopt(brain);
    m_state = kIdle;
    m_quakeCount = 0;
    m_timer = 0.0f;
    CCNotificationCenter* centre = CCNotificationCenter::getInstance();
    centre->addObserver(this, notification_selector(KVCoconutCrabController::onQuakeAnimEnd),
                        EVENT_COCONUT_CRAB_QUAKE_ANIM_END);
    centre->addObserver(this, notification_selector(KVCoconutCrabController::onSwipeAnimEnd),
                        EVENT_COCONUT_CRAB_SWIPE_ANIM_END);
    centre->addObserver(this, notification_selector(KVCoconutCrabController::onThrowLeftAttackTrigger),
                        EVENT_COCONUT_CRAB_THROW_LEFT_ATTACK_TRIGGER);
    centre->addObserver(this, notification_selector(KVCoconutCrabController::onThrowAnimEnd),
                        EVENT_COCONUT_CRAB_THROW_LEFT_ANIM_END);
    centre->addObserver(this, notification_selector(KVCoconutCrabController::onThrowRightAttackTrigger),
                        EVENT_COCONUT_CRAB_THROW_RIGHT_ATTACK_TRIGGER);
    // Both arms' animation ends lead to the same handler.
    centre->addObserver(this, notification_selector(KVCoconutCrabController::onThrowAnimEnd),
                        EVENT_COCONUT_CRAB_THROW_RIGHT_ANIM_END);
    centre->addObserver(this, notification_selector(KVCoconutCrabController::onBossDead),
                        EVENT_COCONUT_CRAB_DEAD);
    return true;
}

void KVCoconutCrabController::releaseBrain() {
    m_brain.reset();
}

void KVCoconutCrabController::setThrowTarget(KVPawn* target) {
    m_throwTarget = target;
}

void KVCoconutCrabController::onRemoveActor(CCNotification* notification) {
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    if (m_brain != nullptr) {
        // The brain is taken out of m_brain before requestRemoval. m_brain is therefore already
        // null during that call, and the taken reference is released afterwards.
        KVCoconutCrabBrain* brain = m_brain.take();
        brain->requestRemoval();
        brain->release();
    }
    setThrowTarget(nullptr);
    KVPawnController::onRemoveActor(notification);
}

void KVCoconutCrabController::onGameShutdown(CCNotification* notification) {
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    releaseBrain();
    setThrowTarget(nullptr);
    KVPawnController::onGameShutdown(notification);
}

void KVCoconutCrabController::cleanupBeforeDelete() {
    releaseBrain();
    setThrowTarget(nullptr);
    KVPawnController::cleanupBeforeDelete();
}

KVCoconutCrab* KVCoconutCrabController::boss() const {
    // Answers null when the controlled pawn is missing or is not a KVCoconutCrab, which turns
    // every slab step into nothing.
    return m_pawn != nullptr && m_pawn->isKindOf("KVCoconutCrab") ? static_cast<KVCoconutCrab*>(m_pawn.get())
                                                                  : nullptr;
}

void KVCoconutCrabController::deselect() {
    // The unselected event is posted only when the pawn actually was selected.
    if (m_pawn == nullptr || !m_pawn->isSelected()) return;
    m_pawn->setSelectedFlag(false);
    coconutCrabControllerPost(EVENT_PAWN_UNSELECTED, m_pawn);
}

void KVCoconutCrabController::requestSwipe() {
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    coconutCrabControllerPost(EVENT_COCONUT_CRAB_SWIPE_TRIGGER);
    deselect();
    coconutCrabControllerPost(EVENT_NOTIFY_IN_ACTION, this);
    m_inAction = true;
    // The wind-up runs in update(); the slab drops when the timer reaches zero.
    m_timer = kWindUpSeconds;
    m_state = kSwipeWindUp;
}

void KVCoconutCrabController::requestThrow(KVPawn* target, bool leftArm) {
    if (target == nullptr) {
        kvengine::logDebugMessage("KVCoconutCrabController::requestThrow: no target");
        return;
    }
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    // Held before the post: the view's blow may come at once when its animation is short.
    setThrowTarget(target);
    coconutCrabControllerPost(leftArm ? EVENT_COCONUT_CRAB_THROW_LEFT_TRIGGER
                                      : EVENT_COCONUT_CRAB_THROW_RIGHT_TRIGGER);
    deselect();
    coconutCrabControllerPost(EVENT_NOTIFY_IN_ACTION, this);
    // No timer or state change here: the ball leaves only when the view posts its attack trigger,
    // and the stamina is paid then.
    m_inAction = true;
}

void KVCoconutCrabController::requestQuake() {
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    deselect();
    coconutCrabControllerPost(EVENT_NOTIFY_IN_ACTION, this);
    m_inAction = true;
    // The first strike is counted now, so onQuakeAnimEnd starts strikes 2 and 3 before ending the
    // attack.
    m_quakeCount = 1;
    coconutCrabControllerPost(EVENT_COCONUT_CRAB_QUAKE_TRIGGER);
    m_timer = kWindUpSeconds;
    m_state = kQuakeWindUp;
    consumeStamina(kSwipeOrQuakeStamina);
}

void KVCoconutCrabController::update(float dt) {
    KVPawnController::update(dt);
    switch (m_state) {
    case kSwipeWindUp:
        m_timer -= dt;
        if (m_timer <= 0.0f) {
            dropAttackBody();
            m_state = kSlabFalling;
            consumeStamina(kSwipeOrQuakeStamina);
        }
        break;
    case kSlabFalling:
    case kQuakeStruck:
        // Runs every frame in these states, checking whether the slab has fallen to the boss's
        // height.
        settleAttackBody();
        break;
    case kQuakeWindUp:
        m_timer -= dt;
        if (m_timer <= 0.0f) applyQuakeImpulses();
        break;
    default:
        break;
    }
}

void KVCoconutCrabController::dropAttackBody() {
    KVCoconutCrab* crab = boss();
    b2Body* slab = crab != nullptr ? crab->getAttackBody() : nullptr;
    if (slab == nullptr) return;
    // The slab starts 7.1875 m above the boss centre, e.g. y = 10.1875 for a boss at y = 3, moving
    // down at 12.5 m/s.
    slab->SetTransform(b2Vec2(crab->positionX, crab->positionY + kSlabStartHeight), 0.0f);
    slab->SetLinearVelocity(b2Vec2(0.0f, -kSlabStartSpeed));
    slab->SetEnabled(true);
    crab->setAttackBodyInUse(true);
}

void KVCoconutCrabController::settleAttackBody() {
    KVCoconutCrab* crab = boss();
    b2Body* slab = crab != nullptr ? crab->getAttackBody() : nullptr;
    if (slab == nullptr) return;
    const b2Vec2 position = slab->GetPosition();
    const float minY = crab->positionY;
    // Once the slab reaches or passes the boss's height, it is stopped, disabled and snapped back
    // to exactly that height.
    if (minY >= position.y) {
        slab->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        slab->SetEnabled(false);
        slab->SetTransform(b2Vec2(position.x, minY), 0.0f);
    }
}

void KVCoconutCrabController::onThrowLeftAttackTrigger(CCNotification* notification) {
    (void)notification;
    throwSpikyBall(true);
}

void KVCoconutCrabController::onThrowRightAttackTrigger(CCNotification* notification) {
    (void)notification;
    throwSpikyBall(false);
}

void KVCoconutCrabController::throwSpikyBall(bool leftArm) {
    (void)leftArm; // the arm changes only the animation: both throw from the same point
    if (m_pawn == nullptr) return;
    KVPawn* target = m_throwTarget;
    if (target == nullptr) return;
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    const kvengine::CCRetained<KVPawn> holdTarget(target);
    // The target is cleared before the throw, so a second attack trigger for the same throw finds
    // no target and throws nothing.
    setThrowTarget(nullptr);
    if (target->isRemoved()) {
        kvengine::logDebugMessage("KVCoconutCrabController: the throw's target left the game, no throw");
    } else {
        const float sx = m_pawn->positionX - kThrowOffsetX;
        const float sy = m_pawn->positionY;
        // Direction from the launch point to the target, normalised. A target exactly at the
        // launch point gets a straight-down throw.
        float ux = target->positionX - sx;
        float uy = target->positionY - sy;
        const float length = std::sqrt(ux * ux + uy * uy);
        if (length > 0.0f) {
            ux /= length;
            uy /= length;
        } else {
            ux = 0.0f;
            uy = -1.0f;
        }
        kvdata::Dict* place = kvdata::newDict();
        // Metres become pixels at 32 per metre, truncated. E.g. a boss at x = 10 launches from
        // 9.71875 m, which is 311 pixels.
        kvdata::setInt(place, "x", static_cast<int>(sx * 32.0f));
        kvdata::setInt(place, "y", static_cast<int>(sy * 32.0f));
        kvdata::setInt(place, "width", kBallPixels);
        kvdata::setInt(place, "height", kBallPixels);
        kvdata::setFloat(place, "density", kBallDensity);
        auto* ball = new KVSpikyBall();
        if (ball->initWithDictionary(place) && ball->getBody() != nullptr) {
            b2Body* body = ball->getBody();
            // Impulse of 60 along the unit direction, e.g. a target straight right gets (60, 0). A
            // ball that fails to init or has no body gets no push.
            body->ApplyLinearImpulse(b2Vec2(kThrowImpulse * ux, kThrowImpulse * uy), body->GetPosition(),
                                     true);
        }
        // The mission's actor list keeps it from its announcement on.
        ball->autorelease();
        consumeStamina(kThrowStamina);
    }
}

void KVCoconutCrabController::applyQuakeImpulses() {
    KVCoconutCrab* crab = boss();
    auto* mission = dynamic_cast<KVRunningMission*>(KVGameSetup::getInstance()->getCurrentGameModel());
    kvengine::CCMutableArray<KVObject*>* actors = mission != nullptr ? mission->getMissionActors() : nullptr;
    if (actors != nullptr) {
        // While the slab is in use the boss's getBody answers the slab, so on strikes 2 and 3 the
        // slab dropped by strike 1 is not pushed.
        b2Body* skipped[3] = {crab != nullptr ? crab->getBody() : nullptr, nullptr, nullptr};
        if (crab != nullptr && crab->getLeftEye() != nullptr) skipped[1] = crab->getLeftEye()->getBody();
        if (crab != nullptr && crab->getRightEye() != nullptr) skipped[2] = crab->getRightEye()->getBody();
        kvengine::CCMutableArray<KVObject*>* list =
            kvengine::CCMutableArray<KVObject*>::createWithArray(actors);
        for (KVObject* object : *list) {
            if (object == nullptr || !object->isKindOf("KVActor")) continue;
            b2Body* body = static_cast<KVActor*>(object)->getBody();
            // Static bodies are skipped, so the boss's anchor is never pushed.
            if (body == nullptr || body->GetType() == b2_staticBody) continue;
            if (body == skipped[0] || body == skipped[1] || body == skipped[2]) continue;
            // The magnitude lies between 7 and 13 and the direction anywhere on the full circle;
            // e.g. 0.5 and 0.25 give 11.5 straight up.
            const float magnitude = CCRandom::randomMinus1To1() * kQuakeImpulseSpread + kQuakeImpulse;
            const float direction = CCRandom::random0To1() * kTwoPi;
            body->ApplyLinearImpulse(b2Vec2(magnitude * std::cos(direction), magnitude * std::sin(direction)),
                                     body->GetPosition(), true);
        }
    }
    // Only the first strike of an attack drops the slab.
    if (m_quakeCount == 1) dropAttackBody();
    m_state = kQuakeStruck;
    coconutCrabControllerPost(EVENT_COCONUT_CRAB_QUAKE_ACTION_START, this);
}

void KVCoconutCrabController::onQuakeAnimEnd(CCNotification* notification) {
    (void)notification;
    // Ignored unless a quake is under way, so a stray anim-end cannot restart or end another
    // attack.
    if (m_state != kQuakeStruck && m_state != kQuakeWindUp) return;
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    // The count goes 1, 2, 3: two anim-ends start new strikes, and the third ends the attack.
    if (m_quakeCount < kQuakesPerAttack) {
        ++m_quakeCount;
        coconutCrabControllerPost(EVENT_COCONUT_CRAB_QUAKE_TRIGGER);
        m_timer = kWindUpSeconds;
        m_state = kQuakeWindUp;
    } else {
        coconutCrabControllerPost(EVENT_NOTIFY_IDLE, this);
        m_inAction = false;
        m_state = kIdle;
    }
}

void KVCoconutCrabController::onSwipeAnimEnd(CCNotification* notification) {
    (void)notification;
    KVCoconutCrab* crab = boss();
    if (crab == nullptr) return;
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    if (b2Body* slab = crab->getAttackBody()) {
        slab->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        slab->SetEnabled(false);
    }
    coconutCrabControllerPost(EVENT_NOTIFY_IDLE, this);
    m_inAction = false;
    m_state = kIdle;
    // The flag is cleared last, after the idle post, so getBody still answers the slab while
    // observers of that post run.
    crab->setAttackBodyInUse(false);
}

void KVCoconutCrabController::onBossDead(CCNotification* notification) {
    (void)notification;
    // Nothing to end when no attack is under way.
    if (!m_inAction) return;
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    if (KVCoconutCrab* crab = boss()) {
        if (b2Body* slab = crab->getAttackBody()) {
            slab->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
            slab->SetEnabled(false);
        }
        crab->setAttackBodyInUse(false);
    }
    coconutCrabControllerPost(EVENT_NOTIFY_IDLE, this);
    m_inAction = false;
    m_state = kIdle;
}

void KVCoconutCrabController::onThrowAnimEnd(CCNotification* notification) {
    (void)notification;
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    coconutCrabControllerPost(EVENT_NOTIFY_IDLE, this);
    m_inAction = false;
    m_state = kIdle;
}
