/*
 * Draws the hidden star as a sprite on "global_ss" that starts transparent and gets more opaque as
 * the nearest human-driven player pawn comes near. It also repeats a detection sound while the
 * current mission pawn has an active turn close to the star. update does both every frame.
 * onMissionDecided, on EVENT_GAME_WINNER, hides the sprite and stops all later updates through
 * m_decided.
 */
#include "game/objects/KVHiddenStarV.h"

#include <cmath>

#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/sprites/CCSprite.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVGameSetup.h"
#include "game/objects/KVHiddenStar.h"
#include "game/pawns/KVPawn.h"
#include "game/pawns/KVPawnManager.h"
#include "game/sound/KVSoundManager.h"
#include "game/world/KVRunningMission.h"

namespace {

float distanceTo(KVActor* actor, float x, float y) {
    float ax = 0.0f, ay = 0.0f;
    actor->getPosition(&ax, &ay);
    // The distance is in metres, measured from the actor's reported position.
    return std::hypot(ax - x, ay - y);
}

} // namespace

bool KVHiddenStarV::initWithActor(KVActor* model, KVActorViewHost* host) {
    if (model == nullptr || !model->isKindOf("KVHiddenStar")) {
        kvengine::logDebugMessage("KVHiddenStarV::initWithActor: the model is no hidden star");
        return false;
    }
    if (!KVActorV::initWithActor(model, host)) return false;
    kvengine::CCSprite* sprite = kvengine::CCSprite::createWithSpriteFrameName("hidden_star.png");
    if (sprite == nullptr) return false;
    sprite->setPosition(kvengine::CCPoint(model->positionX * 32.0f, model->positionY * 32.0f));
    // The scale equals the radius in metres. Example: a 1 m radius draws the frame at scale 1.
    sprite->setScale(static_cast<KVHiddenStar*>(model)->getRadius());
    // The sprite stays invisible until update measures a nearby pawn.
    sprite->setOpacity(0);
    kvengine::CCNode* sheet = host != nullptr ? host->viewSheet("global_ss") : nullptr;
    if (sheet != nullptr)
        sheet->addChildAtZ(sprite, kZ);
    else
        kvengine::logDebugMessage("KVHiddenStarV: no sheet \"global_ss\" to draw in");
    setSprite(sprite);
    m_soundTimer = 0.0f;
    m_decided = false;
    // Taken off with every other registration of the view when it is cleaned up.
    kvengine::CCNotificationCenter::getInstance()->addObserver(
        this, notification_selector(KVHiddenStarV::onMissionDecided), EVENT_GAME_WINNER);
    return true;
}

void KVHiddenStarV::onMissionDecided(kvengine::CCNotification* notification) {
    (void)notification;
    m_decided = true;
    if (auto* sprite = dynamic_cast<kvengine::CCSprite*>(m_sprite.get())) sprite->setOpacity(0);
}

unsigned char KVHiddenStarV::opacityForDistance(float distance) {
    if (distance > kSeenFrom) return 0;
    if (distance < kFullySeenWithin) return 255;
    // Opacity rises linearly from 0 at kSeenFrom to 255 at kFullySeenWithin. Example: halfway
    // between gives 127.
    return static_cast<unsigned char>((kSeenFrom - distance) / (kSeenFrom - kFullySeenWithin) * 255.0f);
}

// The result is in metres. Example: distance 4 gives 1 − 2 × 0.25 = 0.5. Distance 6 gives 1, and
// anything under 2 gives 0. Values of 1 or more mean silence in update.
float KVHiddenStarV::proximityFor(bool hasPawn, bool inTurn, float distance) {
    if (!hasPawn) return 1000.0f;
    if (!inTurn || distance > 6.0f) return 2.0f;
    if (distance < 2.0f) return 0.0f;
    return 1.0f - (6.0f - distance) * 0.25f;
}

void KVHiddenStarV::update(float dt) {
    KVActorV::update(dt);
    if (m_model == nullptr || !m_attached || m_decided) return;
    const float x = m_model->positionX, y = m_model->positionY;
    // Starting at kSeenFrom means that with no human pawns the opacity is 0.
    float nearest = kSeenFrom;
    if (KVPawnManager* pawns = KVPawnManager::existingInstance()) {
        for (KVPawn* pawn : *pawns->getPlayerPawns())
            if (!pawn->isAIDriven()) nearest = std::fmin(nearest, distanceTo(pawn, x, y));
    }
    if (auto* sprite = dynamic_cast<kvengine::CCSprite*>(m_sprite.get()))
        sprite->setOpacity(opacityForDistance(nearest));

    KVGameSetup* setup = KVGameSetup::existingInstance();
    auto* mission =
        setup != nullptr ? dynamic_cast<KVRunningMission*>(setup->getCurrentGameModel()) : nullptr;
    KVPawn* current = mission != nullptr ? mission->getCurrentPawn() : nullptr;
    const float proximity = proximityFor(current != nullptr, current != nullptr && current->isTurnActive(),
                                         current != nullptr ? distanceTo(current, x, y) : 0.0f);
    // Sound plays only for a current pawn with an active turn less than 6 m away.
    if (proximity >= 1.0f) return;
    m_soundTimer += dt;
    // The timer must pass kSoundInterval before the sound plays. The timer is not reset when the
    // pawn walks out of range, so time already gathered carries over.
    if (m_soundTimer <= kSoundInterval) return;
    m_soundTimer = 0.0f;
    playDetectSound(proximity);
}

void KVHiddenStarV::playDetectSound(float proximity) {
    // Without a sound manager nothing plays.
    if (KVSoundManager* sounds = KVSoundManager::existingInstance()) sounds->playHiddenStarDetect(proximity);
}
