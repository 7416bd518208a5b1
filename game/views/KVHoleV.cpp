/*
 * Draws a hole from a layer rectangle. createForRect hands initWithRect to ccCreate, which refuses
 * an empty rectangle or missing frames. Otherwise it centres the node on the rectangle, stretches
 * the opening over it and sets the whirl turning forever above it. Both sprites are held by
 * retained members, which cleanupBeforeDelete releases before the node's own cleanup.
 */
#include "game/views/KVHoleV.h"

#include <algorithm>

#include "engine/actions/CCRepeat.h"
#include "engine/actions/CCRotateTo.h"
#include "engine/base/CCLog.h"
#include "engine/sprites/CCSprite.h"

using namespace kvengine;

KVHoleV* KVHoleV::createForRect(const CCRect& rect) {
    return ccCreate<KVHoleV>(&KVHoleV::initWithRect, rect);
}

bool KVHoleV::initWithRect(const CCRect& rect) {
    // The negated comparisons also refuse a NaN size, since NaN > 0 is false. A width or height of
    // 0 or less fails here, before any sprite is made.
    if (!(rect.size.width > 0.0f) || !(rect.size.height > 0.0f)) {
        logDebugMessage("KVHoleV: a hole of %g x %g points is not drawn", rect.size.width, rect.size.height);
        return false;
    }
    CCSprite* opening = CCSprite::createWithSpriteFrameName(kOpeningFrame);
    CCSprite* whirl = CCSprite::createWithSpriteFrameName(kWhirlFrame);
    if (opening == nullptr || whirl == nullptr) {
        logDebugMessage("KVHoleV: no frames %s and %s (sheet %s)", kOpeningFrame, kWhirlFrame, kSheet);
        return false;
    }
    // The node sits at the rectangle's centre: a rect at (100, 40) sized 60 x 20 puts it at (130,
    // 50).
    setPosition(CCPoint(rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2));
    setContentSize(rect.size);

    // The opening covers the whole rectangle, whatever its shape.
    const CCSize art = opening->getContentSize();
    opening->setScaleX(rect.size.width / art.width);
    opening->setScaleY(rect.size.height / art.height);
    addChildAtZ(opening, 0);
    m_opening = opening;

    // The current keeps its round shape while it turns: it fits the shorter side.
    const CCSize whirlArt = whirl->getContentSize();
    // Dividing by the larger art side keeps the whole whirl within the shorter side. With a 60 x
    // 20 hole and 32 x 32 art, the scale is 20 / 32 = 0.625.
    whirl->setScale(std::min(rect.size.width, rect.size.height) / std::max(whirlArt.width, whirlArt.height));
    whirl->runAction(
        CCRepeatForever::createWithAction(CCRotateBy::createWithDurationAngle(kTurnSeconds, 360.0f)));
    addChildAtZ(whirl, 1);
    m_whirl = whirl;
    return true;
}

void KVHoleV::cleanupBeforeDelete() {
    m_opening.reset();
    m_whirl.reset();
    CCNode::cleanupBeforeDelete();
}
