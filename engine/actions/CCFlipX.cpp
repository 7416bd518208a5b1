/*
 * Instant actions that set a sprite's horizontal or vertical flip flag once, when started. The
 * target goes through spriteOf, which checks with dynamic_cast and logs when the node is not a
 * sprite. Reverse gives a new action with the opposite flag, and a copy carries the flag over
 * after the instant base has copied its part.
 */
#include "engine/actions/CCFlipX.h"

#include "engine/actions/CCActionCopy.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCRetained.h"
#include "engine/sprites/CCSprite.h"

namespace kvengine {

namespace {

// Sprites keep the node's class name, so the language's type test tells them apart.
CCSprite* spriteOf(CCNode* node, const char* action) {
    // A null node gives null with no log line; only a non-null node that is not a sprite is
    // logged.
    if (node == nullptr) return nullptr;
    CCSprite* sprite = dynamic_cast<CCSprite*>(node);
    if (sprite == nullptr) logDebugMessage("%s: the node is not a sprite", action);
    // Callers apply the flip only when this is non-null, so a wrong node type just does nothing.
    return sprite;
}

} // namespace

CCFlipX* CCFlipX::createWithFlip(bool flipX) {
    return ccCreate<CCFlipX>([&](CCFlipX* made) { return made->initWithFlip(flipX); });
}

bool CCFlipX::initWithFlip(bool flipX) {
    m_flip = flipX;
    return true;
}

void CCFlipX::startWithTarget(CCNode* target) {
    CCActionInstant::startWithTarget(target);
    // The base start runs first, then the flag is set; an instant action does nothing later, so
    // this is the only place the sprite changes.
    if (CCSprite* sprite = spriteOf(target, "CCFlipX")) sprite->setFlipX(m_flip);
}

CCFiniteTimeAction* CCFlipX::reverse() {
    // The reverse sets the opposite flag outright; it does not restore whatever flag the sprite
    // had before the flip.
    return createWithFlip(!m_flip);
}

CCObject* CCFlipX::copyInto(CCCopyHolder* holder) {
    CCFlipX* copy = detail::copyObjectFor<CCFlipX>(holder);
    CCCopyHolder inner{copy};
    CCActionInstant::copyInto(&inner);
    // The copy takes this action's flag, after the instant base has copied its own part.
    if (!copy->initWithFlip(m_flip)) logDebugMessage("CCFlipX: the copy refused its settings");
    return copy;
}

CCFlipY* CCFlipY::createWithFlip(bool flipY) {
    return ccCreate<CCFlipY>([&](CCFlipY* made) { return made->initWithFlip(flipY); });
}

bool CCFlipY::initWithFlip(bool flipY) {
    m_flip = flipY;
    return true;
}

void CCFlipY::startWithTarget(CCNode* target) {
    CCActionInstant::startWithTarget(target);
    // Same pattern as the horizontal flip, using setFlipY and the name CCFlipY in the log line.
    if (CCSprite* sprite = spriteOf(target, "CCFlipY")) sprite->setFlipY(m_flip);
}

CCFiniteTimeAction* CCFlipY::reverse() {
    // A flip with true reverses to a flip with false, and the other way round.
    return createWithFlip(!m_flip);
}

CCObject* CCFlipY::copyInto(CCCopyHolder* holder) {
    CCFlipY* copy = detail::copyObjectFor<CCFlipY>(holder);
    CCCopyHolder inner{copy};
    CCActionInstant::copyInto(&inner);
    if (!copy->initWithFlip(m_flip)) logDebugMessage("CCFlipY: the copy refused its settings");
    return copy;
}

} // namespace kvengine
