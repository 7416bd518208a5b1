/*
 * Implements a menu item that cycles through a list of sub-items, showing one of them at a time as
 * its only tagged child. setSelectedIndex swaps that child and takes on the new sub-item's size.
 * activate advances the index, wrapping at the end, before the callback runs. Selection, enabled
 * state, colour and opacity are all passed on to the sub-items.
 */
#include "engine/nodes/CCMenuItemToggle.h"

#include "engine/base/CCLog.h"

namespace kvengine {

CCMenuItemToggle* CCMenuItemToggle::createWithItems(CCObject* target, SEL_MenuHandler selector,
                                                    CCMutableArray<CCMenuItem*>* items) {
    // A null or empty list gives no toggle, since there would be nothing to show.
    if (!items || items->count() == 0) {
        logDebugMessage("CCMenuItemToggle: no sub-items");
        return nullptr;
    }
    auto* toggle = new CCMenuItemToggle();
    if (!toggle->initWithTarget(target, selector)) {
        toggle->release();
        return nullptr;
    }
    toggle->setSubItems(items);
    toggle->setSelectedIndex(0);
    toggle->autorelease();
    return toggle;
}

CCMenuItemToggle::~CCMenuItemToggle() {}

CCMenuItem* CCMenuItemToggle::selectedItem() const {
    // Reads the sub-item at the current index, or gives null when no list is set.
    return m_subItems ? m_subItems->objectAtIndex(m_selectedIndex) : nullptr;
}

void CCMenuItemToggle::setSubItems(CCMutableArray<CCMenuItem*>* items) {
    m_subItems = items;
}

void CCMenuItemToggle::setSelectedIndex(unsigned index) {
    if (index == m_selectedIndex) return;
    // An index past the end is refused and the current sub-item stays shown.
    if (!m_subItems || index >= m_subItems->count()) {
        logDebugMessage("CCMenuItemToggle: sub-item %u does not exist", index);
        return;
    }
    m_selectedIndex = index;
    // The previous sub-item is detached without cleanup, so its actions survive for when it is
    // shown again.
    removeChildByTag(kSelectedItemTag, false);
    CCMenuItem* item = m_subItems->objectAtIndex(index);
    addChildAtZWithTag(item, 0, kSelectedItemTag);
    const CCSize size = item->getContentSize();
    setContentSize(size);
    // Centring the sub-item at half the toggle's size places it in the middle of the toggle.
    item->setPosition(CCPoint(size.width / 2, size.height / 2));
}

void CCMenuItemToggle::activate() {
    if (m_enabled && m_subItems && m_subItems->count() > 0)
        setSelectedIndex((m_selectedIndex + 1) % m_subItems->count());
    CCMenuItem::activate();
}

void CCMenuItemToggle::selected() {
    CCMenuItem::selected();
    // Passes the highlight on to the sub-item currently shown.
    if (CCMenuItem* item = selectedItem()) item->selected();
}

void CCMenuItemToggle::unselected() {
    CCMenuItem::unselected();
    if (CCMenuItem* item = selectedItem()) item->unselected();
}

void CCMenuItemToggle::setEnabled(bool enabled) {
    CCMenuItem::setEnabled(enabled);
    if (!m_subItems) return;
    // Every sub-item gets the same enabled state, not only the one shown.
    for (unsigned i = 0; i < m_subItems->count(); ++i)
        m_subItems->objectAtIndex(i)->setEnabled(enabled);
}

void CCMenuItemToggle::setColor(const ccColor3B& color) {
    m_color = color;
    if (!m_subItems) return;
    for (unsigned i = 0; i < m_subItems->count(); ++i)
        if (CCRGBAProtocol* rgba = m_subItems->objectAtIndex(i)->asRGBAProtocol()) rgba->setColor(color);
}

void CCMenuItemToggle::setOpacity(uint8_t opacity) {
    m_opacity = opacity;
    if (!m_subItems) return;
    for (unsigned i = 0; i < m_subItems->count(); ++i)
        if (CCRGBAProtocol* rgba = m_subItems->objectAtIndex(i)->asRGBAProtocol()) rgba->setOpacity(opacity);
}

} // namespace kvengine
