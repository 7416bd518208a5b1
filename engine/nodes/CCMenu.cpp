/*
 * Turns touches on a layer of menu items into button presses. The menu is built from a
 * null-terminated argument list or a counted array, and each item becomes a child with its list
 * index as its z order. touchBegan claims a touch only while waiting, only when every node up to
 * the root is visible, and only if an item lies under the finger. touchMoved then moves the
 * highlight between items, and touchEnded or touchCancelled hands the tracked item to a local
 * holder, clears the selection and unselects the item; touchEnded also activates it. Two layout
 * helpers centre the children in a row or a column, and colour and opacity changes are passed on
 * to each child that has the RGBA protocol.
 */
#include "engine/nodes/CCMenu.h"

#include "engine/base/CCArray.h"
#include "engine/base/CCLog.h"
#include "engine/director/CCDirector.h"
#include "engine/input/CCTouch.h"
#include "engine/input/CCTouchDispatcher.h"
#include "engine/nodes/CCMenuItem.h"

#include <cstring>
#include <vector>

namespace kvengine {

namespace {

// Yields null for a child that is not a menu item, which lets callers skip such children.
CCMenuItem* itemAt(CCArray* children, unsigned index) {
    return dynamic_cast<CCMenuItem*>(children->objectAtIndex(index));
}

} // namespace

// The variadic list must end with a null pointer, because initWithItems reads arguments until it
// meets one.
CCMenu* CCMenu::createWithItems(CCMenuItem* first, ...) {
    va_list rest;
    va_start(rest, first);
    auto* menu = new CCMenu();
    const bool ok = menu->initWithItems(first, rest);
    va_end(rest);
    if (!ok) {
        menu->release();
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

bool CCMenu::isKindOf(const char* name) const {
    // A name that is not "CCMenu" is tested against the layer's own chain of class names.
    return (name != nullptr && std::strcmp(name, "CCMenu") == 0) || CCLayer::isKindOf(name);
}

// Sets the menu up as a full-window layer centred on the screen, with touches enabled.
bool CCMenu::setUpLayer() {
    if (!CCLayer::init()) return false;
    m_touchEnabled = true;
    setRelativeAnchorPoint(false);
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    const CCSize win = CCDirector::getInstance()->getWinSize();
    setContentSize(win);
    setPosition(CCPoint(win.width / 2, win.height / 2));
    return true;
}

bool CCMenu::initWithItems(CCMenuItem* first, va_list rest) {
    std::vector<CCMenuItem*> items;
    // A null first item gives an empty menu, and the rest of the list is not read.
    if (first) {
        items.push_back(first);
        for (CCMenuItem* item = va_arg(rest, CCMenuItem*); item; item = va_arg(rest, CCMenuItem*))
            items.push_back(item);
    }
    return initWithItemList(items.data(), static_cast<unsigned>(items.size()));
}

bool CCMenu::initWithItemList(CCMenuItem* const* items, unsigned count) {
    if (!setUpLayer()) return false;
    for (unsigned i = 0; i < count; ++i)
        addChildAtZ(items[i], static_cast<int>(i));
    setSelectedItem(nullptr);
    m_state = kStateWaiting;
    return true;
}

void CCMenu::setSelectedItem(CCMenuItem* item) {
    m_selectedItem = item;
}

void CCMenu::registerWithTouchDispatcher() {
    // Uses the menu's priority (-128 by default) and swallow flag.
    m_registered = true;
    CCTouchDispatcher::getInstance()->addTargetedDelegate(this, m_touchPriority, m_swallowsTouches);
}

void CCMenu::onExit() {
    // A touch in progress is dropped: without this reset a menu that left the stage while
    // tracking would refuse every later touch.
    if (m_state == kStateTrackingTouch && m_selectedItem) m_selectedItem->unselected();
    setSelectedItem(nullptr);
    m_state = kStateWaiting;
    CCLayer::onExit();
}

// --- items -------------------------------------------------------------------------------------

CCMenuItem* CCMenu::itemForTouch(CCTouch* touch) {
    // The touch is converted to GL coordinates and then into each item's space. Because the box
    // test is inclusive on all edges, a touch on an item's edge counts as a hit.
    if (!touch || !m_children) return nullptr;
    const CCPoint location = CCDirector::getInstance()->convertToGL(touch->getLocationInView());
    for (unsigned i = 0; i < m_children->count(); ++i) {
        CCMenuItem* item = itemAt(m_children, i);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        const CCPoint local = item->convertToNodeSpace(location);
        const CCSize size = item->getContentSize();
        if (local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height) return item;
    }
    return nullptr;
}

void CCMenu::alignItemsHorizontallyWithPadding(float padding) {
    if (!m_children) return;
    // Starting at -padding gives n items only n - 1 gaps. With two items 100 wide and padding 10:
    // width 210, x starts at -105, and the centres fall at -55 and 55.
    float width = -padding;
    for (unsigned i = 0; i < m_children->count(); ++i) {
        auto* child = static_cast<CCNode*>(m_children->objectAtIndex(i));
        width += child->getContentSize().width * child->getScaleX() + padding;
    }
    float x = -width / 2.0f;
    for (unsigned i = 0; i < m_children->count(); ++i) {
        auto* child = static_cast<CCNode*>(m_children->objectAtIndex(i));
        const float scaled = child->getContentSize().width * child->getScaleX();
        child->setPosition(CCPoint(x + scaled / 2.0f, 0));
        x += scaled + padding;
    }
}

void CCMenu::alignItemsVerticallyWithPadding(float padding) {
    if (!m_children) return;
    float height = -padding;
    for (unsigned i = 0; i < m_children->count(); ++i) {
        auto* child = static_cast<CCNode*>(m_children->objectAtIndex(i));
        height += child->getContentSize().height * child->getScaleY() + padding;
    }
    // Works like the horizontal layout but goes downwards from +height/2, so the first child sits
    // highest.
    float y = height / 2.0f;
    for (unsigned i = 0; i < m_children->count(); ++i) {
        auto* child = static_cast<CCNode*>(m_children->objectAtIndex(i));
        const float scaled = child->getContentSize().height * child->getScaleY();
        child->setPosition(CCPoint(0, y - scaled / 2.0f));
        y -= scaled + padding;
    }
}

// --- touches -----------------------------------------------------------------------------------

bool CCMenu::touchBegan(CCTouch* touch, CCEvent* event) {
    (void)event;
    // Only one touch is tracked at a time, and a second finger is not claimed.
    if (m_state != kStateWaiting) return false;
    for (CCNode* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    CCMenuItem* item = itemForTouch(touch);
    // The selection is set even when no item is hit, which clears any earlier selection.
    setSelectedItem(item);
    if (!item) return false;
    item->selected();
    m_state = kStateTrackingTouch;
    return true;
}

void CCMenu::touchMoved(CCTouch* touch, CCEvent* event) {
    (void)event;
    CCMenuItem* item = itemForTouch(touch);
    // A move that stays on the same item, or stays over no item, changes nothing.
    if (item == m_selectedItem) return;
    if (m_selectedItem) m_selectedItem->unselected();
    setSelectedItem(item);
    if (m_selectedItem) m_selectedItem->selected();
}

void CCMenu::touchEnded(CCTouch* touch, CCEvent* event) {
    (void)touch;
    (void)event;
    // The state returns to waiting before the callback, so the callback may begin tracking again.
    m_state = kStateWaiting;
    if (!m_selectedItem) return;
    // Our reference moves to `item` for the calls below.
    CCRetained<CCMenuItem> item;
    item.adopt(m_selectedItem.take());
    item->unselected();
    item->activate();
}

void CCMenu::touchCancelled(CCTouch* touch, CCEvent* event) {
    (void)touch;
    (void)event;
    m_state = kStateWaiting;
    if (!m_selectedItem) return;
    CCRetained<CCMenuItem> item;
    item.adopt(m_selectedItem.take());
    item->unselected();
}

// --- colour ------------------------------------------------------------------------------------

void CCMenu::setColor(const ccColor3B& color) {
    // The stored colour is what getColor returns, and each child with the RGBA protocol is
    // recoloured.
    m_color = color;
    if (!m_children) return;
    for (unsigned i = 0; i < m_children->count(); ++i)
        if (CCRGBAProtocol* rgba = static_cast<CCNode*>(m_children->objectAtIndex(i))->asRGBAProtocol())
            rgba->setColor(color);
}

void CCMenu::setOpacity(uint8_t opacity) {
    // Stored for getOpacity and passed on to every RGBA child, just as setColor does.
    m_opacity = opacity;
    if (!m_children) return;
    for (unsigned i = 0; i < m_children->count(); ++i)
        if (CCRGBAProtocol* rgba = static_cast<CCNode*>(m_children->objectAtIndex(i))->asRGBAProtocol())
            rgba->setOpacity(opacity);
}

} // namespace kvengine
