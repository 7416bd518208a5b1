/*
 * Shows the chest helmet as a sprite named after the helmet, and runs its pick-up. init grows the
 * sprite over kAppearTime, and update waits for that, then bobs it until kRestTime. pickUp then
 * aims at the current pawn, posts the reward notification, grants the reward and starts a fade
 * whose end posts EVENT_REMOVE_ACTOR. Meanwhile update flies the sprite to the target and shrinks
 * it. Without the frame there is no sprite, and pickUp posts the removal at once.
 */
#include "game/objects/KVPickupHelmetV.h"

#include <cmath>
#include <string>

#include "engine/actions/CCCallFunc.h"
#include "engine/actions/CCFadeTo.h"
#include "engine/actions/CCScaleTo.h"
#include "engine/actions/CCSequence.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCString.h"
#include "engine/sprites/CCSprite.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVGameSetup.h"
#include "game/objects/KVPickupHelmet.h"
#include "game/pawns/KVPawn.h"
#include "game/world/KVRunningMission.h"

using kvengine::CCNotificationCenter;
using kvengine::CCPoint;

namespace {

constexpr float kPickupHelmetViewPointsPerMetre = 32.0f;

} // namespace

bool KVPickupHelmetV::initWithActor(KVActor* model, KVActorViewHost* host) {
    if (model == nullptr || !model->isKindOf("KVPickupHelmet")) {
        kvengine::logDebugMessage("KVPickupHelmetV::initWithActor: the model is no pick-up helmet");
        return false;
    }
    if (!KVActorV::initWithActor(model, host)) return false;
    auto* helmet = static_cast<KVPickupHelmet*>(model);
    // For a helmet name "X" the frame is "X_frontend_01.png"; a null name leaves only the suffix.
    const std::string frame =
        (helmet->getHelmetName() != nullptr ? helmet->getHelmetName()->text : std::string()) +
        "_frontend_01.png";
    kvengine::CCSprite* sprite = kvengine::CCSprite::createWithSpriteFrameName(frame.c_str());
    m_elapsed = 0.0f;
    m_appeared = false;
    m_collecting = false;
    m_target = CCPoint();
    CCNotificationCenter* centre = CCNotificationCenter::getInstance();
    centre->addObserver(this, notification_selector(KVPickupHelmetV::onSingleTap), EVENT_SINGLE_TAP);
    // Posted without an object, and before the frame check, so it goes out whether or not the
    // sprite exists.
    centre->postNotification(EVENT_PEARL_SPWANED);
    if (sprite == nullptr) {
        kvengine::logDebugMessage("KVPickupHelmetV: no frame %s, the helmet is taken unseen", frame.c_str());
        // Returning true keeps the view: update still runs the clock, and pickUp grants the reward
        // without a sprite.
        return true;
    }
    sprite->setPosition(CCPoint(model->positionX * kPickupHelmetViewPointsPerMetre,
                                model->positionY * kPickupHelmetViewPointsPerMetre));
    sprite->setScale(0.01f);
    if (auto* layer = dynamic_cast<kvengine::CCNode*>(m_hostObject.get())) layer->addChild(sprite);
    sprite->runAction(kvengine::CCScaleTo::createWithDurationScale(kAppearTime, 1.0f));
    setSprite(sprite);
    return true;
}

void KVPickupHelmetV::update(float dt) {
    // Nothing runs until the view is attached, so m_elapsed counts only from then.
    if (m_model == nullptr || !m_attached) return;
    m_elapsed += dt;
    if (!m_appeared) {
        if (m_elapsed > kAppearTime) m_appeared = true;
        return;
    }
    if (!m_collecting) {
        // pickUp restarts m_elapsed at 0, and the bob below still runs on this frame.
        if (m_elapsed >= kRestTime) pickUp();
        // A slow bob, on the frame of the pick-up too.
        if (m_sprite != nullptr) {
            const CCPoint at = m_sprite->getPosition();
            // Each frame adds cos(5 × elapsed) / 5 to the current y, at most 0.2 points either
            // way.
            m_sprite->setPosition(CCPoint(at.x, at.y + std::cos(5.0f * m_elapsed) / 5.0f));
        }
        return;
    }
    if (m_sprite == nullptr) return;
    CCPoint at = m_sprite->getPosition();
    // Same landing rule as the pearls: with 0.1 s left and a 0.02 s frame, the sprite covers a
    // fifth of the way. After the flight it stays on the target.
    const float left = kFlightTime - m_elapsed;
    // The last frame of the flight lands on the target: never a step past it.
    const float share = left > dt ? dt / left : 1.0f;
    if (left + dt > 0.0f)
        at = CCPoint(at.x + (m_target.x - at.x) * share, at.y + (m_target.y - at.y) * share);
    m_sprite->setPosition(at);
    // The scale falls from 1 to 0.5 over the 0.4 s flight, 0.75 at 0.2 s; fmax keeps it at zero or
    // above.
    m_sprite->setScale(std::fmax(0.0f, (0.8f - m_elapsed) / 0.8f));
}

void KVPickupHelmetV::pickUp() {
    float x = m_model->positionX, y = m_model->positionY;
    KVGameSetup* setup = KVGameSetup::existingInstance();
    auto* mission =
        setup != nullptr ? dynamic_cast<KVRunningMission*>(setup->getCurrentGameModel()) : nullptr;
    // Without a running mission or current pawn, the target is the helmet's own place.
    if (KVPawn* pawn = mission != nullptr ? mission->getCurrentPawn() : nullptr) pawn->getPosition(&x, &y);
    m_target = CCPoint(x * kPickupHelmetViewPointsPerMetre, y * kPickupHelmetViewPointsPerMetre);
    m_elapsed = 0.0f;
    m_collecting = true;
    auto* helmet = static_cast<KVPickupHelmet*>(m_model.get());
    // Held: the removal below may end the model.
    const kvengine::CCRetained<KVPickupHelmet> hold(helmet);
    // The reward notification carries the helmet name and goes out before grantReward records it.
    CCNotificationCenter::getInstance()->postNotification(EVENT_TREASURE_CHEST_HELMET_REWARD,
                                                          helmet->getHelmetName());
    helmet->grantReward();
    // The removal waits for the fade's end, so the model stays alive through the flight.
    if (m_sprite != nullptr) {
        m_sprite->runAction(kvengine::CCSequence::createWithTwoActions(
            kvengine::CCFadeTo::createWithDurationOpacity(kFlightTime, 0),
            kvengine::CCCallFunc::createWithTargetSelector(this,
                                                           callfunc_selector(KVPickupHelmetV::postRemoval))));
    } else {
        postRemoval();
    }
}

void KVPickupHelmetV::postRemoval() {
    // Does nothing when the model is gone or already removed, so no second removal is posted.
    if (m_model == nullptr || m_model->isRemoved()) return;
    CCNotificationCenter::getInstance()->postNotification(EVENT_REMOVE_ACTOR, m_model);
}

void KVPickupHelmetV::onSingleTap(kvengine::CCNotification* notification) {
    (void)notification;
}

void KVPickupHelmetV::cleanupBeforeDelete() {
    if (m_sprite != nullptr) m_sprite->stopAllActions();
    // Stops observing before the base clean-up, after the sprite's fade and its callback are
    // stopped.
    CCNotificationCenter::getInstance()->removeObserver(this);
    KVActorV::cleanupBeforeDelete();
}
