/*
 * Drives a computer-controlled pawn by adding a brain and a staged launch to the base controller.
 * A launch request records its power, turns the pawn through the base's orientation, and the next
 * update after the turn ends posts the wind-up start. The EVENT_AI_ANIM_IMPULSE_END notice then
 * reaches performLaunch, which applies the impulse and spends stamina. m_launchState ties these
 * steps together, and each launch opens one busy reason that is answered exactly once, either by
 * performLaunch or by cancelLaunch. findLaunchForTarget picks a direction and power, either
 * straight at the target or by a two-leg bank shot.
 */
#include "game/pawns/KVPawnAIController.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "game/app/KVGlobalNames.h"
#include "game/pawns/KVAIBrain.h"
#include "game/pawns/KVPawn.h"
#include "game/pawns/KVTurnManagerBusy.h"

using kvengine::CCNotification;
using kvengine::CCNotificationCenter;
using kvengine::CCPoint;

namespace {

// Converts the degree values in kBankAngles to the radians that std::cos and std::sin take.
constexpr float kDegrees = 0.0174532925f;
// What the controller's busy notice waits for.
constexpr const char* kLaunchReason = "launch";
// The bank-shot angles, in the order they are tried.
constexpr float kBankAngles[] = {30.0f, -30.0f, 45.0f, -45.0f, 60.0f, -60.0f};

void pawnAIControllerPost(kvengine::CCString* name, kvengine::CCObject* object = nullptr) {
    CCNotificationCenter::getInstance()->postNotification(name, object);
}

} // namespace

bool KVPawnAIController::initWithPawn(KVPawn* pawn) {
    if (!KVPawnController::initWithPawn(pawn)) return false;
    // Drops any brain from an earlier binding before a new one is made.
    releaseBrain();
    KVAIBrain* brain = createBrain();
    if (brain == nullptr || !brain->attachToController(this)) {
        // The reference from createBrain is given up here, since m_brain never takes it.
        if (brain != nullptr) brain->release();
        kvengine::logDebugMessage("KVPawnAIController::initWithPawn: no brain");
        return false;
    }
    // adopt takes over the reference from createBrain without adding another.
    m_brain.adopt(brain);
    m_launchState = kLaunchNone;
    m_launchPower = 0.0f;
    // Must come after the base call, because the base's removeObserver(this) would erase it; the
    // pawn filter keeps other pawns' wind-up ends away.
    CCNotificationCenter::getInstance()->addObserver(
        this, notification_selector(KVPawnAIController::performLaunch), EVENT_AI_ANIM_IMPULSE_END, pawn);
    return true;
}

KVAIBrain* KVPawnAIController::createBrain() {
    return new KVAIBrain();
}

// With no brain this is false; decide(true) is the call made in test mode.
bool KVPawnAIController::canAct() {
    return m_brain != nullptr && m_brain->decide(true);
}

void KVPawnAIController::releaseBrain() {
    m_brain.reset();
}

void KVPawnAIController::onRemoveActor(CCNotification* notification) {
    // The brain holds a reference back to this controller, so releasing it below could otherwise
    // end this object mid-call.
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    // Runs before the brain and the pawn go, while the busy reason can still be answered.
    cancelLaunch();
    if (m_brain != nullptr) {
        KVAIBrain* brain = m_brain.take();
        brain->requestRemoval();
        brain->release();
    }
    KVPawnController::onRemoveActor(notification);
}

void KVPawnAIController::onDeadPawn(CCNotification* notification) {
    // EVENT_DEAD_PAWN is observed without a filter, so every pawn's death arrives here and only
    // this pawn's cancels.
    if (m_pawn != nullptr && notification != nullptr && notification->getObject() == m_pawn) cancelLaunch();
    KVPawnController::onDeadPawn(notification);
}

void KVPawnAIController::onPawnFall(CCNotification* notification) {
    if (m_pawn != nullptr && notification != nullptr && notification->getObject() == m_pawn) cancelLaunch();
    KVPawnController::onPawnFall(notification);
}

void KVPawnAIController::cancelLaunch() {
    // With nothing under way there is no open notice, so a second cancel or a cancel after
    // performLaunch answers nothing.
    if (m_launchState == kLaunchNone) return;
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    m_launchState = kLaunchNone;
    m_launchPower = 0.0f;
    KVBusyReason::answer(this, kLaunchReason);
}

void KVPawnAIController::onGameShutdown(CCNotification* notification) {
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    releaseBrain();
    KVPawnController::onGameShutdown(notification);
}

void KVPawnAIController::cleanupBeforeDelete() {
    releaseBrain();
    KVPawnController::cleanupBeforeDelete();
}

void KVPawnAIController::requestLaunch(float power, float dx, float dy) {
    if (m_pawn == nullptr) return;
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    if (m_pawn->isSelected()) m_pawn->setSelected(false);
    // One notice per launch: a request that replaces one still turning or winding up keeps it.
    if (m_launchState == kLaunchNone) KVBusyReason::announce(this, kLaunchReason, m_pawn);
    // Kept until performLaunch, where it scales both the impulse and the stamina cost.
    m_launchPower = power;
    m_launchState = kLaunchTurning;
    if (m_pawn != nullptr) {
        // Rotates (dx, dy) by the pawn's aim offset; with an offset of pi/2, (1, 0) becomes (0,
        // 1).
        const float offset = m_pawn->getAimAngleOffset();
        const float c = std::cos(offset), s = std::sin(offset);
        orientToward(dx * c - dy * s, dx * s + dy * c);
    }
}

void KVPawnAIController::requestLaunchToward(float x, float y) {
    if (m_pawn == nullptr) return;
    const CCPoint at = pawnPosition();
    requestLaunch(1.0f, x - at.x, y - at.y);
}

void KVPawnAIController::update(float dt) {
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    KVPawnController::update(dt);
    // The base update just ran orientStep, which clears m_orienting once the pawn faces the way;
    // moving to kLaunchWindUp makes the start post happen once.
    if (m_pawn != nullptr && m_launchState == kLaunchTurning && !m_orienting) {
        m_launchState = kLaunchWindUp;
        pawnAIControllerPost(EVENT_AI_ANIM_IMPULSE_START, m_pawn);
    }
}

void KVPawnAIController::performLaunch(CCNotification* notification) {
    (void)notification;
    if (m_launchState == kLaunchNone) {
        kvengine::logDebugMessage("KVPawnAIController::performLaunch: no launch was asked for, ignored");
        return;
    }
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    // A pawn that died or fell during its wind-up is not launched (its launch was cancelled then;
    // this is for one whose end comes in the same frame).
    if (m_pawn != nullptr && !m_pawn->isDead() && !m_pawn->isRemoved()) {
        // Launch comes before consumeStamina, so the impulse uses the stamina value from before
        // the cost.
        launch(m_launchPower);
        consumeStamina(m_launchPower);
    }
    // Reset and answered whether or not the pawn was launched, so the turn manager is never left
    // waiting.
    m_launchState = kLaunchNone;
    KVBusyReason::answer(this, kLaunchReason);
}

bool KVPawnAIController::findLaunchForTarget(KVPawn* target, CCPoint* direction, float* power) {
    if (m_pawn == nullptr || target == nullptr || m_pawn->getBody() == nullptr) return false;
    // The pawn's radius less one pixel, converted to metres, is used as the half-width of the
    // swept path.
    const float halfWidth = (m_pawn->getRadius() - 1.0f) * KVPawn::kMetresPerPixel;
    const CCPoint p = pawnPosition();
    float tx = 0.0f, ty = 0.0f;
    target->getPosition(&tx, &ty);
    if (hasClearLineOfSight(halfWidth, target, p.x, p.y, tx, ty)) {
        // The straight direction is not normalised; its power is a full 1.
        if (direction != nullptr) *direction = CCPoint(tx - p.x, ty - p.y);
        if (power != nullptr) *power = 1.0f;
        return true;
    }
    const float mass = m_pawn->getBody()->GetMass();
    // Rejects a zero or NaN mass before it is used as a divisor.
    if (!(mass > 0.0f)) return false;
    const float reach = m_pawn->getMovePower() * kLaunchEfficiency / (mass * KVPawn::kDamping);
    const float dx = tx - p.x, dy = ty - p.y;
    const float length = std::hypot(dx, dy);
    // A target on the pawn's own position gives no direction, and NaN is rejected here too.
    if (!(length > 0.0f)) return false;
    const float half = length / 2.0f;
    for (float degrees : kBankAngles) {
        const float angle = degrees * kDegrees;
        const float c = std::cos(angle), s = std::sin(angle);
        const float ux = (dx * c - dy * s) / length;
        const float uy = (dx * s + dy * c) / length;
        // A leg of half/cos ends on the perpendicular bisector, which makes both legs equal: with
        // length 8 at 60 degrees, d = min(reach, 8); at 30 degrees d is about 4.62. A shorter
        // reach stops the bank point before that line.
        const float d = std::min(reach, half / c);
        const float bx = p.x + ux * d, by = p.y + uy * d;
        // The first leg is checked with no target and the second with the target; either one
        // blocked moves on to the next angle.
        if (!hasClearLineOfSight(halfWidth, nullptr, p.x, p.y, bx, by)) continue;
        if (!hasClearLineOfSight(halfWidth, target, bx, by, tx, ty)) continue;
        if (direction != nullptr) *direction = CCPoint(ux, uy);
        // The power is sized for the first leg only, and the direction returned here is a unit
        // vector.
        if (power != nullptr) *power = m_pawn->getLaunchPowerForDistance(d);
        return true;
    }
    return false;
}
