#include "game/menu/KVScreenGrid.h"

#include <cmath>

#include "engine/base/CCLocalizationManager.h"
#include "engine/base/CCLog.h"
#include "engine/director/CCDirector.h"
#include "engine/sprites/CCSprite.h"
#include "game/data/KVDataAccess.h"
#include "game/menu/KVButton.h"
#include "game/menu/KVPearlCountItem.h"

using namespace kvengine;

CCSize KVScreenGrid::window() {
    return CCDirector::getInstance()->getWinSize();
}

namespace {

// A point of the plane in the points of `parent` as it stands (null: a parent at the plane's origin).
// Converting changes nothing of the node, which the engine's call does not promise.
CCPoint inPointsOf(const CCNode* parent, const CCPoint& point) {
    return parent != nullptr ? const_cast<CCNode*>(parent)->convertToNodeSpace(point) : point;
}

} // namespace

float KVScreenGrid::topRowY() {
    const CCRect shown = CCDirector::getInstance()->getVisibleRect();
    return rectGetMaxY(shown) - kMargin - kTopRowHeight / 2;
}

CCPoint KVScreenGrid::cornerPoint(Corner corner, const CCSize& size, const CCPoint& anchor,
                                  const CCNode* parent) {
    const CCRect shown = CCDirector::getInstance()->getVisibleRect();
    const bool left = corner == Corner::kTopLeft || corner == Corner::kBottomLeft;
    const bool top = corner == Corner::kTopLeft || corner == Corner::kTopRight;
    const float x = left ? rectGetMinX(shown) + kMargin + anchor.x * size.width
                         : rectGetMaxX(shown) - kMargin - (1 - anchor.x) * size.width;
    const float y = top ? topRowY() + (anchor.y - 0.5f) * size.height
                        : rectGetMinY(shown) + kMargin + anchor.y * size.height;
    // The rectangle is the plane's; a parent elsewhere (the HUD and the result screens stand at the
    // window's lower-left corner) gets the point in its own points.
    return inPointsOf(parent, CCPoint(x, y));
}

KVButton* KVScreenGrid::addBackButton(CCNode* view, const char* textKey, CCObject* target,
                                      SEL_MenuHandler selector, int z, int tag) {
    KVButton* back = KVButton::createWithLabel(localizeString(kvdata::newString(textKey)), 0, 0,
                                               kBackButtonKind, target, selector);
    if (back == nullptr) return nullptr;
    view->addChildAtZWithTag(back, z, tag);
    placeBackButton(back);
    return back;
}

namespace {

const CCNode* parentOf(const CCNode* node, const CCNode* given) {
    return node->getParent() != nullptr ? node->getParent() : given;
}

// A button's position is the centre of its item, whatever its anchor.
void screenGridPlaceButton(KVButton* button, KVScreenGrid::Corner corner, const CCNode* parent) {
    if (button == nullptr) return;
    button->setPosition(KVScreenGrid::cornerPoint(corner, button->getContentSize(), CCPoint(0.5f, 0.5f),
                                                  parentOf(button, parent)));
}

} // namespace

void KVScreenGrid::placeBackButton(KVButton* button, const CCNode* parent) {
    screenGridPlaceButton(button, Corner::kTopLeft, parent);
}

void KVScreenGrid::placeTopRight(KVButton* button, const CCNode* parent) {
    screenGridPlaceButton(button, Corner::kTopRight, parent);
}

void KVScreenGrid::placeBottomRight(KVButton* button, const CCNode* parent) {
    screenGridPlaceButton(button, Corner::kBottomRight, parent);
}

void KVScreenGrid::placeBottomCentre(KVButton* button, const CCNode* parent) {
    if (button == nullptr) return;
    const CCSize size = button->getContentSize();
    const CCRect shown = CCDirector::getInstance()->getVisibleRect();
    const CCPoint at(rectGetMidX(shown), rectGetMinY(shown) + kMargin + size.height / 2);
    const CCNode* in = parentOf(button, parent);
    button->setPosition(inPointsOf(in, at));
}

CCPoint KVScreenGrid::layoutShift() {
    const bool wide = CCDirector::wideScreen != 0;
    const float windowMiddle = wide ? 480.0f : 400.0f;
    return CCPoint(windowMiddle - kLayoutMiddleX, wide ? -kWideLayoutDrop : 0.0f);
}

CCPoint KVScreenGrid::layoutPoint(float x, float y) {
    const CCPoint shift = layoutShift();
    return CCPoint(x + shift.x, y + shift.y);
}

void KVScreenGrid::placePearlCounter(KVPearlCountItem* counter, const CCNode* parent) {
    if (counter == nullptr) return;
    counter->setAnchorPoint(CCPoint(1, 0.5f));
    const CCSize size = counter->getContentSize();
    counter->setPosition(cornerPoint(
        Corner::kTopRight, CCSize(size.width * counter->getScaleX(), size.height * counter->getScaleY()),
        counter->getAnchorPoint(), parentOf(counter, parent)));
}

CCRect KVScreenGrid::boxOf(const CCNode* node) {
    const CCSize size = node->getContentSize();
    const float wide = size.width * node->getScaleX();
    const float high = size.height * node->getScaleY();
    const CCPoint anchor = node->getAnchorPoint();
    const CCPoint at = node->getPosition();
    return CCRect(at.x - anchor.x * wide, at.y - anchor.y * high, wide, high);
}

std::vector<CCSprite*> KVScreenGrid::coverVisibleRect(CCSprite* backdrop) {
    std::vector<CCSprite*> strips;
    if (backdrop == nullptr) return strips;
    CCNode* parent = backdrop->getParent();
    if (parent == nullptr) {
        logDebugMessage("screens: a backdrop must be on its view before it can cover the window");
        return strips;
    }
    const CCSize own = backdrop->getContentSize();
    if (own.width <= 0 || own.height <= 0) return strips;
    // The screens stand at the window's origin: their points are the window's.
    const CCSize frame = window();
    const CCRect shown = CCDirector::getInstance()->getVisibleRect();
    // As high as the window shows, never lower than the frame, centred on the frame. A backdrop is
    // drawn wide, its middle the frame's: as wide as a 32:9 desktop shows, so no screen stretches
    // or mirrors it. Only a desktop taller than the picture may stretch to grows it about its
    // middle (a sea is the same across, so its sides may go).
    const float scale = std::max(frame.height, shown.size.height) / own.height;
    backdrop->setScale(scale);
    backdrop->setAnchorPoint(CCPoint(0.5f, 0.5f));
    backdrop->setPosition(CCPoint(frame.width / 2, frame.height / 2));
    const CCRect box = boxOf(backdrop);
    // Past its ends, on a desktop wider still, its outermost column stretched: every backdrop is
    // drawn with a level sea bed and no shaft or weed near its ends, so the water and the sand run
    // on without a seam. (A rounding's worth short of the window's edge needs none.) The column is
    // sampled between its two outermost texels, never beside the frame in its sheet, and reaches a
    // point over the picture: where the two only met, the band's colour showed as a dark line.
    constexpr float kSlack = 0.01f;
    constexpr float kOverlap = 1.0f;
    const CCRect texels = backdrop->getTextureRectInPixels();
    const float uncovered[2] = {rectGetMinX(box) - rectGetMinX(shown) - kSlack,
                                rectGetMaxX(shown) - rectGetMaxX(box) - kSlack};
    if (uncovered[0] <= 0 && uncovered[1] <= 0) return strips;
    if (backdrop->isTextureRectRotated() || texels.size.width < 2) {
        logDebugMessage("screens: a backdrop's end columns cannot be stretched; the window shows past it");
        return strips;
    }
    for (int side = 0; side < 2; ++side) {
        if (uncovered[side] <= 0) continue;
        CCSprite* strip = CCSprite::createWithSpriteFrame(backdrop->createDisplayedFrame());
        if (strip == nullptr) break;
        const float x = side == 0 ? rectGetMinX(texels) + 0.5f : rectGetMaxX(texels) - 1.0f;
        strip->setTextureRectInPixels(CCRect(x, texels.origin.y, 0.5f, texels.size.height), false,
                                      CCSize(0.5f, texels.size.height));
        const float thin = strip->getContentSize().width;
        if (thin <= 0) break;
        strip->setAnchorPoint(CCPoint(side == 0 ? 1.0f : 0.0f, 0.5f));
        strip->setScaleX((uncovered[side] + kSlack + kOverlap) / thin);
        strip->setScaleY(scale);
        strip->setPosition(
            CCPoint(side == 0 ? rectGetMinX(box) + kOverlap : rectGetMaxX(box) - kOverlap, frame.height / 2));
        strip->setBlendFunc(backdrop->getBlendFunc());
        strip->setOpacity(backdrop->getOpacity());
        parent->addChildAtZWithTag(strip, backdrop->getZOrder(), kBackdropEndTag);
        strips.push_back(strip);
    }
    return strips;
}
