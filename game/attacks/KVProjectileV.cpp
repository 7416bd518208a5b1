/*
 * Builds and keeps up the sprites that draw projectile actors. initWithActor checks the model is a
 * projectile, runs the base init, and creates a sprite from the frame the subclass's frameFor
 * names. It places the sprite at the model's position, adds it to the host's sheet, then calls
 * decorate for extra effects. update copies the model position onto the sprite each frame.
 */
#include "game/attacks/KVProjectileV.h"

#include "engine/actions/CCRepeat.h"
#include "engine/actions/CCRotateTo.h"
#include "engine/base/CCLog.h"
#include "engine/sprites/CCSprite.h"
#include "game/attacks/KVProjectile.h"
#include "game/pawns/KVPawn.h"

namespace {
// Converts model metres to view points: a position of 2.5 becomes 80 points.
constexpr float kProjectileViewPointsPerMetre = 32.0f;
} // namespace

bool KVProjectileV::initWithActor(KVActor* model, KVActorViewHost* host) {
    if (model == nullptr || !model->isKindOf("KVProjectile")) {
        kvengine::logDebugMessage("%s::initWithActor: the model is not a projectile", className());
        return false;
    }
    if (!KVActorV::initWithActor(model, host)) return false;
    const std::string frame = frameFor(model);
    kvengine::CCSprite* sprite = kvengine::CCSprite::createWithSpriteFrameName(frame.c_str());
    if (sprite == nullptr) {
        kvengine::logDebugMessage("%s: no frame %s", className(), frame.c_str());
        return false;
    }
    sprite->setPosition(kvengine::CCPoint(model->positionX * kProjectileViewPointsPerMetre,
                                          model->positionY * kProjectileViewPointsPerMetre));
    // With no host or sheet, init still succeeds and keeps the sprite, but the sprite is not
    // attached anywhere.
    kvengine::CCNode* sheet = host != nullptr ? host->viewSheet(sheetName()) : nullptr;
    if (sheet != nullptr)
        sheet->addChild(sprite);
    else
        kvengine::logDebugMessage("%s: no sheet \"%s\" to draw in", className(), sheetName());
    setSprite(sprite);
    // Runs after setSprite so that overrides such as the shuriken spin find m_sprite set.
    decorate();
    return true;
}

void KVProjectileV::update(float dt) {
    (void)dt;
    if (m_sprite == nullptr || m_model == nullptr) return;
    m_sprite->setPosition(kvengine::CCPoint(m_model->positionX * kProjectileViewPointsPerMetre,
                                            m_model->positionY * kProjectileViewPointsPerMetre));
}

std::string KVDistanceAttackProjectileV::frameFor(KVActor* model) {
    KVPawn* owner = static_cast<KVProjectile*>(model)->getOwner();
    // An AI-driven owner gets the enemy frame; a null owner falls back to the other frame.
    return owner != nullptr && owner->isAIDriven() ? "projectile_enemy.png" : "projectile_kelvos.png";
}

std::string KVShurikenV::frameFor(KVActor* model) {
    (void)model;
    return "ShurikenIcon.png";
}

void KVShurikenV::decorate() {
    if (m_sprite == nullptr) return;
    // One full turn per second, repeated forever.
    m_sprite->runAction(kvengine::CCRepeatForever::createWithAction(
        kvengine::CCRotateBy::createWithDurationAngle(1.0f, 360.0f)));
}
