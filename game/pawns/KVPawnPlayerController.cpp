/*
 * Drives a player kelvo from input: a press on the kelvo begins a pull, pointer motion updates its
 * aim, stretch and power, and release launches it with that power or cancels. Taps either choose
 * an attack target while the kelvo is selected or spend a dash while it moves. m_kelvo is the base
 * controller's pawn cast to a kelvo, cleared on removal, shutdown and cleanup, so every entry
 * point returns early after those. Pause, this kelvo's in-action notice and a story that holds the
 * play each cancel a running pull. The pull hides the system pointer, and ending it puts the
 * pointer back.
 */
#include "game/pawns/KVPawnPlayerController.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCValue.h"
#include "engine/director/CCDirector.h"
#include "engine/platform/CCEGLView.h"
#include "game/app/KVGlobalNames.h"
#include "game/attacks/KVDash.h"
#include "game/data/KVDialogueService.h"
#include "game/pawns/KVKelvo.h"
#include "game/pawns/KVPawnManager.h"

using kvengine::CCDirector;
using kvengine::CCNotification;
using kvengine::CCNotificationCenter;

namespace {

// Added to the angle of the pull vector, so the body's forward axis, taken as the angle plus a
// quarter turn in tapInFlight, lines up with it.
constexpr float kHalfPi = 1.57079633f;
void pawnPlayerControllerPost(kvengine::CCString* name, kvengine::CCObject* object = nullptr) {
    CCNotificationCenter::getInstance()->postNotification(name, object);
}

// The system pointer is kept hidden during and after a pull: the director draws its own.
void hideSystemPointer(CCDirector* director) {
    // Acts only when the pointer is shown, hiding it both in the director and in the window.
    const bool wasShown = director->isSystemCursorShown();
    if (!wasShown) return;
    director->setCursor(CCDirector::kCursorStateHidden);
    if (kvengine::CCEGLView* view = director->getOpenGLView())
        if (kvengine::CCGLWindow* window = view->getWindow()) window->setSystemCursorVisible(false);
}

} // namespace

bool KVPawnPlayerController::initWithPawn(KVPawn* pawn) {
    // A null pawn is passed on to the base class as it is.
    if (pawn != nullptr && !pawn->isKindOf("KVKelvo")) {
        kvengine::logDebugMessage("KVPawnPlayerController::initWithPawn: %s is not a kelvo",
                                  pawn->className());
        return false;
    }
    if (!KVPawnController::initWithPawn(pawn)) return false;
    m_kelvo = static_cast<KVKelvo*>(pawn);
    CCNotificationCenter* centre = CCNotificationCenter::getInstance();
    // The in-action notice counts only when this kelvo sends it; pause counts from any sender.
    centre->addObserver(this, notification_selector(KVPawnPlayerController::onCancel), EVENT_NOTIFY_IN_ACTION,
                        pawn);
    centre->addObserver(this, notification_selector(KVPawnPlayerController::onCancel), SCREEN_INGAME_PAUSE);
    centre->addObserver(this, notification_selector(KVPawnPlayerController::onChatterStart),
                        EVENT_CHATTER_START);
    return true;
}

void KVPawnPlayerController::onRemoveActor(CCNotification* notification) {
    // The kelvo is cleared before the base handler runs, so nothing started from there reaches it.
    m_kelvo = nullptr;
    KVPawnController::onRemoveActor(notification);
}

void KVPawnPlayerController::onGameShutdown(CCNotification* notification) {
    m_kelvo = nullptr;
    KVPawnController::onGameShutdown(notification);
}

void KVPawnPlayerController::cleanupBeforeDelete() {
    m_kelvo = nullptr;
    KVPawnController::cleanupBeforeDelete();
}

void KVPawnPlayerController::onCancel(CCNotification* notification) {
    (void)notification;
    if (m_kelvo != nullptr && m_kelvo->isPulling()) cancelPull();
}

void KVPawnPlayerController::onChatterStart(CCNotification* notification) {
    (void)notification;
    // The story covers the play and takes the touches from here on: a pull left under it would be
    // let go unseen, and launch behind the story.
    KVDialogueService* dialogues = KVDialogueService::existing();
    if (m_kelvo != nullptr && m_kelvo->isPulling() && dialogues != nullptr && dialogues->holdsThePlay())
        cancelPull();
}

// ---- The pull ----

bool KVPawnPlayerController::beginPull(float x, float y) {
    // A pull starts only on a press inside the kelvo, and never over a running one.
    if (m_kelvo == nullptr || m_kelvo->isPulling() || !m_kelvo->containsPoint(x, y)) return false;
    // Without stamina the press is refused, and only a notice is posted.
    if (m_kelvo->getStamina() <= 0) {
        pawnPlayerControllerPost(EVENT_PULL_NO_STAMINA, m_kelvo);
        return false;
    }
    if (CCDirector* director = CCDirector::existingInstance()) {
        // Where the pointer comes back after a mouse's pull: where it was pressed, which motion read
        // since the press may have carried the touch away from.
        int pressX = director->getMouseX(), pressY = director->getMouseY();
        if (kvengine::CCEGLView* view = director->getOpenGLView()) view->getDragStart(pressX, pressY);
        m_pullOriginX = static_cast<float>(pressX);
        m_pullOriginY = static_cast<float>(pressY);
        hideSystemPointer(director);
        director->setCursor(CCDirector::kCursorStateHidden);
        // The pointer stops at the screen's edge, the mouse does not: a kelvo by the window's edge
        // is pulled away from it by the mouse's motion, to a full stretch in every direction. The
        // pull follows the pointer wherever any device puts it.
        if (kvengine::CCEGLView* view = director->getOpenGLView()) view->followMouseMotion(true);
    }
    // Pulling must be set before updatePull, which returns at once otherwise.
    m_kelvo->setPulling(true);
    m_kelvo->setStretchFraction(0.0f);
    m_orienting = false;
    KVKelvo* kelvo = m_kelvo;
    const kvengine::CCRetained<KVKelvo> hold(kelvo);
    pawnPlayerControllerPost(EVENT_PULL_START, kelvo);
    // The press point itself gives the first aim and stretch.
    updatePull(x, y);
    return true;
}

void KVPawnPlayerController::updatePull(float x, float y) {
    if (m_kelvo == nullptr || !m_kelvo->isPulling()) return;
    if (!std::isfinite(x) || !std::isfinite(y)) {
        kvengine::logDebugMessage("KVPawnPlayerController::updatePull: point (%f, %f) ignored",
                                  static_cast<double>(x), static_cast<double>(y));
        return;
    }
    b2Body* body = m_kelvo->getBody();
    float kx = m_kelvo->positionX, ky = m_kelvo->positionY;
    if (body != nullptr) {
        kx = body->GetPosition().x;
        ky = body->GetPosition().y;
    }
    // The pull vector runs from the kelvo to the pointer.
    float vx = x - kx, vy = y - ky;
    const float length = std::hypot(vx, vy);
    if (length > 0.0f && length < kEasingLength) {
        // Same direction, length L^2 / 5: short pulls are gentle, long ones reach full stretch.
        const float scale = length / kEasingLength;
        vx *= scale;
        vy *= scale;
    }
    if (body != nullptr) {
        // The forward axis then points away from the touch: where the kelvo will fly.
        body->SetTransform(body->GetPosition(), std::atan2(vy, vx) + kHalfPi);
        // A static body has no spin to clear.
        if (body->GetType() != b2_staticBody) body->SetAngularVelocity(0.0f);
    }
    const int stamina = m_kelvo->getStamina();
    const float fullPullStamina = kStaminaPerFullPull;
    // With more stamina than a full pull needs, the stretch can reach full; otherwise the cap
    // rises linearly from the dead stretch. With half the stamina of a full pull, the cap is the
    // dead stretch plus half a power's worth of stretch.
    const float maxStretch =
        static_cast<float>(stamina) > fullPullStamina
            ? KVKelvo::kFullStretch
            : kDeadStretch + kStretchPerPower * static_cast<float>(stamina) / fullPullStamina;
    const float stretch = std::min(std::hypot(vx, vy), maxStretch);
    m_kelvo->setStretchFraction(stretch / KVKelvo::kFullStretch);
    // Power is negative below the dead stretch; at the stamina cap it equals the stamina over the
    // stamina per full pull.
    m_kelvo->setPullPower((stretch - kDeadStretch) / kStretchPerPower);
}

void KVPawnPlayerController::restorePointer() {
    CCDirector* director = CCDirector::existingInstance();
    if (director == nullptr) return;
    // The stored press point is truncated to whole pixels.
    const int x = static_cast<int>(m_pullOriginX);
    const int y = static_cast<int>(m_pullOriginY);
    // A mouse's pointer comes back where the pull began; a tablet's, a touch screen's or a virtual
    // machine's stays where the player's device put it (the view tells them apart).
    if (kvengine::CCEGLView* view = director->getOpenGLView()) {
        view->returnPointerAfterDrag(x, y);
    } else {
        director->setMousePosition(x, y);
    }
    hideSystemPointer(director);
    // The drawn cursor changes to the point state even while the system pointer stays hidden.
    director->setCursor(CCDirector::kCursorStatePoint);
}

void KVPawnPlayerController::releasePull() {
    if (m_kelvo == nullptr || !m_kelvo->isPulling()) return;
    KVKelvo* kelvo = m_kelvo;
    const kvengine::CCRetained<KVKelvo> hold(kelvo);
    restorePointer();
    const float power = kelvo->getPullPower();
    // A stretch at or below the dead stretch gives no power and counts as a cancel; cancelPull
    // needs pulling still set, so the flag is cleared after it.
    if (power > 0.0f) {
        launch(power);
        // Stamina is charged for the power that was used, after the launch.
        consumeStamina(power);
        kelvo->setPullPower(0.0f);
        kelvo->setStretchFraction(0.0f);
    } else {
        cancelPull();
    }
    kelvo->setPulling(false);
}

void KVPawnPlayerController::cancelPull() {
    if (m_kelvo == nullptr || !m_kelvo->isPulling()) return;
    KVKelvo* kelvo = m_kelvo;
    const kvengine::CCRetained<KVKelvo> hold(kelvo);
    restorePointer();
    kelvo->setPullPower(0.0f);
    kelvo->setStretchFraction(0.0f);
    // A cancel posts the missed and release notices and then a launch with power 0, so listeners
    // see a complete pull.
    pawnPlayerControllerPost(EVENT_MISSED_PULL, kelvo);
    pawnPlayerControllerPost(EVENT_PULL_RELEASE, kelvo);
    auto* value = new kvengine::CCValue<float>(0.0f);
    pawnPlayerControllerPost(EVENT_KELVO_LAUNCHED, value);
    value->release();
    // An anchored kelvo is announced as anchored again.
    if (kelvo->isAnchored()) pawnPlayerControllerPost(EVENT_ANCHOR_START, kelvo);
    kelvo->setPulling(false);
}

// ---- Taps ----

void KVPawnPlayerController::onTap(float x, float y) {
    if (m_kelvo == nullptr) return;
    // Attacks and mode changes below post notices whose observers may release this controller.
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    if (m_kelvo->isSelected())
        tapWhileSelected(x, y);
    else
        tapInFlight(x, y);
}

void KVPawnPlayerController::tapWhileSelected(float x, float y) {
    KVKelvo* kelvo = m_kelvo;
    if (m_damageMode == kDamageDistance) {
        // The first target under the tap is attacked; it is held while the attack starts and the
        // mode is switched off.
        for (KVPawn* target : *m_targets) {
            if (!target->containsPoint(x, y)) continue;
            const kvengine::CCRetained<KVPawn> hold(target);
            startDistanceAttack(target);
            onDamageModeRequestOff(nullptr);
            return;
        }
    } else if (m_damageMode == kDamageArea) {
        const float distance = std::hypot(x - kelvo->positionX, y - kelvo->positionY);
        bool onTarget = false;
        for (KVPawn* target : *m_targets)
            onTarget = onTarget || target->containsPoint(x, y);
        // Positions are in metres, so the distance is turned into pixels before being compared
        // with the area range; a tap on any target also counts.
        if (distance / KVPawn::kMetresPerPixel <= static_cast<float>(kelvo->getRangeAoE()) || onTarget) {
            startAreaAttack();
            onDamageModeRequestOff(nullptr);
            return;
        }
    }
    // A tap that starts no attack but lands on any pawn, the kelvo included, is only reported; a
    // missed notice is posted only when no pawn is hit.
    if (KVPawn* tapped = KVPawnManager::getInstance()->findPawnAtPoint(x, y)) {
        pawnPlayerControllerPost(EVENT_SIMPLE_TAP_ON_PAWN, tapped);
        return;
    }
    if (m_damageMode == kDamageDistance)
        pawnPlayerControllerPost(EVENT_MISSED_DISTANCE_ATTACK, kelvo);
    else if (m_damageMode == kDamageArea)
        pawnPlayerControllerPost(EVENT_MISSED_AOE, kelvo);
}

void KVPawnPlayerController::tapInFlight(float x, float y) {
    KVKelvo* kelvo = m_kelvo;
    b2Body* body = kelvo->getBody();
    // A dash needs the kelvo to be moving, which it is not while still or without a body.
    const bool moving = body != nullptr && body->GetLinearVelocity().LengthSquared() > 0.0f;
    if (kelvo->hasDashAbility() && kelvo->getDashesLeft() > 0 && moving) {
        kelvo->setDashesLeft(kelvo->getDashesLeft() - 1);
        // The forward axis is the body angle plus a quarter turn, the same convention the pull
        // uses for aiming.
        const float a = body->GetAngle() + kHalfPi;
        b2Vec2 direction(std::cos(a), std::sin(a));
        direction.Normalize();
        // The impulse is applied at the body's origin, so it adds no spin.
        body->ApplyLinearImpulse(kelvo->getMovePower() * kDashPowerFactor * direction, body->GetPosition(),
                                 true);
        auto* dash = new KVDash();
        // A failed init releases the dash; a successful one is handed to the autorelease pool.
        if (dash->initWithPawn(kelvo))
            dash->autorelease();
        else
            dash->release();
        pawnPlayerControllerPost(EVENT_DASH, kelvo);
        return;
    }
    // In flight, with no dash available, a tap on a pawn is only reported.
    if (KVPawn* tapped = KVPawnManager::getInstance()->findPawnAtPoint(x, y))
        pawnPlayerControllerPost(EVENT_SIMPLE_TAP_ON_PAWN, tapped);
}
