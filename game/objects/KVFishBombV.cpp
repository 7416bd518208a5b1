/*
 * Draws the fish bomb at its model's position and angle each frame and switches between the calm
 * and puffed pictures using one countdown shared by both states. m_viewTimer counts down. It going
 * below zero, or a hit, switches the fish to puffed. The puffed picture stays until both that
 * countdown and the model's angry timer have run out.
 */
#include "game/objects/KVFishBombV.h"

#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/objects/KVFishBomb.h"

namespace {
constexpr float kFishBombViewPointsPerMetre = 32.0f;
constexpr float kFishBombViewDegreesPerRadian = 57.29578f;
} // namespace

bool KVFishBombV::acceptsModel(KVActor* model) {
    return model != nullptr && model->isKindOf("KVFishBomb");
}

bool KVFishBombV::initWithActor(KVActor* model, KVActorViewHost* host) {
    if (!KVCoconutV::initWithActor(model, host)) return false;
    if (m_sprite != nullptr) m_sprite->setScale(1.0f);
    m_viewTimer = 0.0f;
    m_puffed = false;
    return true;
}

void KVFishBombV::update(float dt) {
    if (m_sprite == nullptr || m_model == nullptr) return;
    // The model is in metres and the sprite in points, at 32 points a metre. The angle is negated
    // because sprite rotation turns the other way.
    m_sprite->setPosition(kvengine::CCPoint(m_model->positionX * kFishBombViewPointsPerMetre,
                                            m_model->positionY * kFishBombViewPointsPerMetre));
    m_sprite->setRotation(-(m_model->angle * kFishBombViewDegreesPerRadian));
    auto* fish = static_cast<KVFishBomb*>(m_model.get());
    m_viewTimer -= dt;
    // After init the timer is 0, so the first update with dt > 0 takes it below zero and the fish
    // puffs on its first frame. The hit flag is cleared only here, so a hit that lands while
    // already puffed stays set and causes an immediate puff right after the fish calms.
    if ((fish->isHit() || m_viewTimer < 0.0f) && !m_puffed) {
        m_viewTimer = kPuffedSeconds;
        fish->clearHit();
        m_puffed = true;
        showFrame("GPE_Fugu_angry.png");
    }
    // Example: a puff at t = 0 with the fish angry for 3 s shows the calm picture again at about 3
    // s. With no anger it returns after 0.8 s, and 2 s of calm follow before the next puff.
    if (m_puffed && fish->getAngryTimer() <= 0.0f && m_viewTimer < 0.0f) {
        m_puffed = false;
        m_viewTimer = kCalmSeconds;
        showFrame("GPE_Fugu.png");
    }
}

void KVFishBombV::showFrame(const char* frameName) {
    // A sprite node that is not a CCSprite is left unchanged. So is a frame name the cache does
    // not know.
    auto* sprite = dynamic_cast<kvengine::CCSprite*>(m_sprite.get());
    if (sprite == nullptr) return;
    kvengine::CCSpriteFrame* frame =
        kvengine::CCSpriteFrameCache::getInstance()->findSpriteFrameByName(frameName);
    if (frame != nullptr) sprite->setDisplayFrame(frame);
}
