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
void placeButton(KVButton* button, KVScreenGrid::Corner corner, const CCNode* parent) {
    if (button == nullptr) return;
    button->setPosition(KVScreenGrid::cornerPoint(corner, button->getContentSize(), CCPoint(0.5f, 0.5f),
                                                  parentOf(button, parent)));
}

} // namespace

void KVScreenGrid::placeBackButton(KVButton* button, const CCNode* parent) {
    placeButton(button, Corner::kTopLeft, parent);
}

void KVScreenGrid::placeTopRight(KVButton* button, const CCNode* parent) {
    placeButton(button, Corner::kTopRight, parent);
}

void KVScreenGrid::placeBottomRight(KVButton* button, const CCNode* parent) {
    placeButton(button, Corner::kBottomRight, parent);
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
    std::vector<CCSprite*> copies;
    if (backdrop == nullptr) return copies;
    CCNode* parent = backdrop->getParent();
    if (parent == nullptr) {
        logDebugMessage("screens: a backdrop must be on its view before it can cover the window");
        return copies;
    }
    // The screens stand at the window's origin: their points are the window's.
    const CCRect shown = CCDirector::getInstance()->getVisibleRect();
    CCRect box = boxOf(backdrop);
    if (box.size.width <= 0 || box.size.height <= 0) return copies;
    constexpr float kSlack = 0.01f;
    if (box.size.height < shown.size.height - kSlack) {
        const float grow = shown.size.height / box.size.height;
        const CCPoint middle(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
        backdrop->setScaleX(backdrop->getScaleX() * grow);
        backdrop->setScaleY(backdrop->getScaleY() * grow);
        const CCPoint anchor = backdrop->getAnchorPoint();
        backdrop->setPosition(CCPoint(middle.x + (anchor.x - 0.5f) * box.size.width * grow,
                                      middle.y + (anchor.y - 0.5f) * box.size.height * grow));
        box = boxOf(backdrop);
    }
    // Mirrored copies on each side, each the mirror of its neighbour, as many as the width asks.
    // (A rounding's worth short of the window's edge needs none.) Each copy reaches a point over its
    // neighbour: the outermost column of a picture's texels is partly see-through once filtered, and
    // where two pictures only met, the band's colour under them showed as a dark line down the join.
    constexpr float kOverlap = 1.0f;
    const float step = box.size.width - kOverlap;
    if (step <= 0) return copies;
    const float uncoveredLeft = box.origin.x - rectGetMinX(shown) - kSlack;
    const float uncoveredRight = rectGetMaxX(shown) - (box.origin.x + box.size.width) - kSlack;
    const int before = static_cast<int>(std::ceil(uncoveredLeft / step));
    const int after = static_cast<int>(std::ceil(uncoveredRight / step));
    CCSpriteFrame* frame = backdrop->createDisplayedFrame();
    for (int side = -std::max(0, before); side <= std::max(0, after); ++side) {
        if (side == 0) continue;
        CCSprite* copy = CCSprite::createWithSpriteFrame(frame);
        if (copy == nullptr) break;
        copy->setAnchorPoint(backdrop->getAnchorPoint());
        copy->setScaleX(backdrop->getScaleX());
        copy->setScaleY(backdrop->getScaleY());
        copy->setFlipX(backdrop->isFlipX() != (side % 2 != 0));
        copy->setFlipY(backdrop->isFlipY());
        copy->setPosition(
            CCPoint(backdrop->getPosition().x + static_cast<float>(side) * step, backdrop->getPosition().y));
        copy->setBlendFunc(backdrop->getBlendFunc());
        copy->setOpacity(backdrop->getOpacity());
        parent->addChildAtZWithTag(copy, backdrop->getZOrder(), kBackdropSideTag);
        copies.push_back(copy);
    }
    return copies;
}
