/*
 * Holds the overlay scroll view used by the chapter row and the carousels, its companion touch
 * view, the carousels' entry menu and the helper that drops a pair of overlays. setUp sizes the
 * scroll view, makes it its own delegate and retains the content layer and the owner. The scroll
 * callbacks then turn the content offset into a layer position and move the content layer. When
 * the owner is a KVScrollScalableItem they also forward offsets, drag ends and deceleration
 * changes to it; for other owners they stop after moving the layer. On a creature-card carousel,
 * touch starts and ends are hit-tested against the cards and relayed with the card's name and lock
 * status.
 */
#include "game/menu/KVScrollOverlayView.h"

#include <cstdarg>

#include "engine/actions/CCCallFunc.h"
#include "engine/base/CCArray.h"
#include "engine/base/CCSet.h"
#include "engine/base/CCValue.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScheduler.h"
#include "engine/input/CCTouch.h"
#include "engine/input/CCTouchDispatcher.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrame.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/data/KVPlayerParameters.h"
#include "game/menu/KVCardCarouselOwner.h"
#include "game/menu/KVScrollScalableItem.h"
#include "game/screens/KVSquadItem.h"

using namespace kvengine;

namespace {

// The content height is this value minus the height of the "Bt_Mid_Up.png" frame.
constexpr float kViewHeight = 320.0f;

KVScrollScalableItem* asCarousel(CCNode* owner) {
    return owner != nullptr && owner->isKindOf("KVScrollScalableItem")
               ? static_cast<KVScrollScalableItem*>(owner)
               : nullptr;
}

// The card under a GL point. Disabled cards count: the card menu sees a touch's end first and
// disables the card it activates, before the overlay relays that end.
KVSquadItem* cardAt(CCNode* menu, const CCPoint& at) {
    // Returns null for a null or childless menu. Only visible KVSquadItem children are tested, and
    // the first one in child order whose box holds the point wins.
    CCArray* children = menu != nullptr ? menu->getChildren() : nullptr;
    if (children == nullptr) return nullptr;
    for (unsigned i = 0; i < children->count(); ++i) {
        auto* child = static_cast<CCNode*>(children->objectAtIndex(i));
        if (!child->isVisible() || !child->isKindOf("KVSquadItem")) continue;
        // The point is converted into the card's own space, so a moved or scaled card is tested
        // against its own 0..size box, edges included.
        const CCPoint local = child->convertToNodeSpace(at);
        const CCSize size = child->getContentSize();
        if (local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height)
            return static_cast<KVSquadItem*>(child);
    }
    return nullptr;
}

} // namespace

void KVScrollOverlayView::setUp(const CCRect& frame, int count, float pitch, CCNode* content,
                                KVMenuItem* owner) {
    (void)initWithFrame(frame);
    float buttonHeight = 0.0f;
    // A missing frame leaves the height at 0, so the content is the full 320 points high.
    if (CCSpriteFrame* button = CCSpriteFrameCache::getInstance()->findSpriteFrameByName("Bt_Mid_Up.png"))
        buttonHeight = button->getRect().size.height;
    // Example: 5 places at pitch 200 with a button 60 high give a content size of 1000 × 260.
    setContentSize(CCSize(count * pitch, kViewHeight - buttonHeight));
    setDelegate(this);
    // On by default; KVScrollScalableItem turns it off for every mode except creature cards, which
    // is what lets didEndDragging start a snap.
    m_noSnapAfterDrag = true;
    m_contentLayer = content;
    m_owner = owner;
}

void KVScrollOverlayView::cleanupBeforeDelete() {
    m_owner.reset();
    m_contentLayer.reset();
    CCScrollView::cleanupBeforeDelete();
}

void KVScrollOverlayView::didScroll(CCScrollView* view, bool moving) {
    (void)view;
    // The offset is converted to GL and negated, so p is the content-layer position that matches
    // the offset.
    const CCPoint gl = CCDirector::getInstance()->convertDeltaToGL(getContentOffset());
    const CCPoint p(-gl.x, -gl.y);
    KVScrollScalableItem* carousel = asCarousel(m_owner);
    if (carousel != nullptr) carousel->relayScrolled(p.x, p.y);
    // While a creature is dragged out of the card row, the row stays where it is.
    KVCardCarouselOwner* troops = carousel != nullptr ? carousel->cardOwner() : nullptr;
    if (troops != nullptr && troops->isDragInProgress()) return;
    // The offset is still reported to the carousel above, but the layer moves only on a move
    // flagged as moving.
    if (!moving) return;
    const float x = -p.x;
    // Example: with content 1000 wide, x = 1000 or any negative x leaves the layer where it is and
    // reports nothing more.
    if (x < 0.0f || x >= getContentSize().width) return;
    if (m_contentLayer != nullptr) m_contentLayer->setPosition(CCPoint(p.x, 0));
    if (carousel == nullptr) return;
    // Reported through an instant action on the owner, which runs it at once.
    auto* offset = new CCValue<float>(getContentOffset().x);
    carousel->runAction(CCCallFuncND::createWithTargetSelectorData(
        carousel, callfuncND_selector(KVScrollScalableItem::onScrollOffsetChanged), offset));
    offset->release();
}

void KVScrollOverlayView::didEndDragging(CCScrollView* view, bool willDecelerate) {
    (void)view;
    (void)willDecelerate;
    KVScrollScalableItem* carousel = asCarousel(m_owner);
    // Snapping runs only for a carousel owner with the flag off, which means the non-card modes.
    if (m_noSnapAfterDrag || carousel == nullptr) return;
    carousel->setSettled(false);
    // update then runs every frame (interval 0), paused while the carousel is not running, and
    // unschedules itself once the row has settled.
    CCScheduler::getInstance()->scheduleSelector(schedule_selector(KVScrollScalableItem::update), carousel, 0,
                                                 !carousel->isRunning());
}

void KVScrollOverlayView::willBeginDecelerating(CCScrollView* view) {
    (void)view;
    // A deceleration start and a deceleration end reach the same relay, which the carousel passes
    // on to its card owner's onPanFinished.
    if (KVScrollScalableItem* carousel = asCarousel(m_owner)) carousel->relayDecelerationChanged();
}

void KVScrollOverlayView::didEndDecelerating(CCScrollView* view) {
    (void)view;
    if (KVScrollScalableItem* carousel = asCarousel(m_owner)) carousel->relayDecelerationChanged();
}

void KVScrollOverlayView::touchesBegan(CCSet* touches, CCEvent* event) {
    (void)touches;
    (void)event;
    KVScrollScalableItem* carousel = asCarousel(m_owner);
    // A new touch cancels a snap in progress: update only snaps again after the next drag ends.
    if (!m_noSnapAfterDrag && carousel != nullptr) {
        carousel->setSettled(false);
        carousel->setSnapping(false);
    }
    // The card relay runs on every touch start, whatever the snap flag.
    relayCardTouch(touches, true);
}

void KVScrollOverlayView::touchesEnded(CCSet* touches, CCEvent* event) {
    (void)event;
    relayCardTouch(touches, false);
}

void KVScrollOverlayView::relayCardTouch(CCSet* touches, bool began) {
    KVScrollScalableItem* carousel = asCarousel(m_owner);
    if (carousel == nullptr || carousel->getMode() != KVScrollScalableItem::kCreatureCards) return;
    // Touches are not relayed while the row is dragging or decelerating, and only one touch of the
    // set (anyObject) is used.
    if (isDragging() || isDecelerating() || touches == nullptr || touches->count() == 0) return;
    auto* touch = static_cast<CCTouch*>(touches->anyObject());
    // getLocationInView is in UI coordinates, so it is converted to GL before it is tested against
    // the cards.
    const CCPoint at = CCDirector::getInstance()->convertToGL(touch->getLocationInView());
    KVSquadItem* card = cardAt(carousel->getMenu(), at);
    // A hidden (inactive) card is reported like empty space, without a name.
    if (card == nullptr || card->isInactive()) {
        if (began)
            carousel->relayTouchBeganOffItem(at.x, at.y);
        else
            carousel->relayTouchEndedOffItem(at.x, at.y);
        return;
    }
    CCString* name = card->getCardName();
    const int status =
        name != nullptr ? KVPlayerParameters::getInstance()->getKelvoLockStatus(name->c_str()) : 1;
    if (began)
        carousel->relayTouchBeganOnItem(at.x, at.y, name, status);
    else
        carousel->relayTouchEndedOnItem(at.x, at.y, name, status);
}

void KVScrollTouchDelegatingView::cleanupBeforeDelete() {
    // Setting null releases the retained scroll view before the base cleanup runs.
    setScrollView(nullptr);
    CCView::cleanupBeforeDelete();
}

void KVScrollTouchDelegatingView::setScrollView(KVScrollOverlayView* view) {
    m_scrollView = view;
}

void KVScrollViewMenu::registerWithTouchDispatcher() {
    // A menu that does not share touches registers exactly as CCMenu does.
    if (!m_sharesTouches) {
        CCMenu::registerWithTouchDispatcher();
        return;
    }
    m_registered = true;
    // false: the menu does not swallow the touches it claims, so other targeted delegates, such as
    // the overlay, still receive them.
    CCTouchDispatcher::getInstance()->addTargetedDelegate(this, getTouchPriority(), false);
}

// The first item and the va_list of the rest go to initWithItems. On failure the new menu is
// released and null is returned; otherwise it is autoreleased. Both owners call it with nullptr
// and so get an empty menu.
KVScrollViewMenu* KVScrollViewMenu::createWithItems(CCMenuItem* first, ...) {
    va_list rest;
    va_start(rest, first);
    auto* menu = new KVScrollViewMenu();
    const bool ok = menu->initWithItems(first, rest);
    va_end(rest);
    if (!ok) {
        menu->release();
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

void releaseOverlayViews(CCRetained<KVScrollTouchDelegatingView>& touchView,
                         CCRetained<KVScrollOverlayView>& scrollView, bool offDirector) {
    // Each view is taken off the director while it is still held. The touch view also retains the
    // scroll view, so the scroll view lives until touchView.reset().
    if (offDirector && touchView != nullptr) touchView->removeFromDirector();
    if (offDirector && scrollView != nullptr) scrollView->removeFromDirector();
    scrollView.reset();
    touchView.reset();
}
