/*
 * Implements a menu item whose face is a label node. The item resizes itself to the label, shows
 * it anchored at its origin, and when disabled swaps the label's colour for a grey while keeping
 * the previous colour. Selection and unselection manage a tagged scale action, with
 * m_originalScale holding the scale to return to. Colour and opacity requests go to the label when
 * it has the RGBA protocol, and fall back to white and 255 when it does not.
 */
#include "engine/nodes/CCMenuItemLabel.h"

#include "engine/actions/CCAction.h"
#include "engine/actions/CCActionManager.h"
#include "engine/actions/CCScaleTo.h"
#include "engine/base/CCLog.h"

namespace kvengine {

CCMenuItemLabel* CCMenuItemLabel::createWithLabel(CCNode* label, CCObject* target, SEL_MenuHandler selector) {
    auto* item = new CCMenuItemLabel();
    if (!item->initWithLabel(label, target, selector)) {
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool CCMenuItemLabel::initWithLabel(CCNode* label, CCObject* target, SEL_MenuHandler selector) {
    // A null label fails the init, so createWithLabel returns null.
    if (!label) {
        logDebugMessage("CCMenuItemLabel: no label");
        return false;
    }
    if (!initWithTarget(target, selector)) return false;
    m_originalScale = 1.0f;
    m_colorBackup = ccColor3B{255, 255, 255};
    m_disabledColor = ccColor3B{126, 126, 126};
    setLabel(label);
    // setLabel refuses a label that already has a parent, so the check tells whether the label was
    // really attached.
    return m_label == label;
}

// The new label is added before the old one is removed, so a refused label leaves the old one in
// place.
void CCMenuItemLabel::setLabel(CCNode* label) {
    if (!label || label == m_label) return;
    addChild(label);
    if (label->getParent() != this) return; // refused (it belongs to another node)
    label->setAnchorPoint(CCPointZero);
    setContentSize(label->getContentSize());
    if (m_label) removeChild(m_label, true);
    m_label = label;
}

void CCMenuItemLabel::activate() {
    // Stops every action and resets the scale before the callback, so the item is back at its
    // resting size when the target runs.
    if (!m_enabled) return;
    stopAllActions();
    setScale(m_originalScale);
    CCMenuItem::activate();
}

void CCMenuItemLabel::selected() {
    if (!m_enabled) return;
    CCMenuItem::selected();
    // If a zoom is still running, the scale recorded when it began stays the one to return to;
    // otherwise the current scale is recorded.
    if (CCAction* zoom = getActionByTag(kZoomActionTag))
        stopAction(zoom);
    else
        m_originalScale = getScaleX();
}

void CCMenuItemLabel::unselected() {
    if (!m_enabled) return;
    CCMenuItem::unselected();
    stopActionByTag(kZoomActionTag);
    // A 0.1 second scale back to the recorded scale, tagged so that the next selected() or
    // unselected() can find and stop it.
    CCAction* zoom = CCScaleTo::createWithDurationScale(0.1f, m_originalScale);
    zoom->setTag(kZoomActionTag);
    runAction(zoom);
}

void CCMenuItemLabel::setEnabled(bool enabled) {
    // The colour is swapped only on a real change; otherwise disabling twice would back up the
    // grey and lose the real colour.
    if (m_enabled != enabled) {
        if (CCRGBAProtocol* rgba = labelColour()) {
            if (!enabled) {
                m_colorBackup = rgba->getColor();
                rgba->setColor(m_disabledColor);
            } else {
                rgba->setColor(m_colorBackup);
            }
        }
    }
    CCMenuItem::setEnabled(enabled);
}

void CCMenuItemLabel::setColor(const ccColor3B& color) {
    if (CCRGBAProtocol* rgba = labelColour()) rgba->setColor(color);
}

ccColor3B CCMenuItemLabel::getColor() {
    CCRGBAProtocol* rgba = labelColour();
    return rgba ? rgba->getColor() : ccColor3B{255, 255, 255};
}

uint8_t CCMenuItemLabel::getOpacity() {
    CCRGBAProtocol* rgba = labelColour();
    return rgba ? rgba->getOpacity() : 255;
}

void CCMenuItemLabel::setOpacity(uint8_t opacity) {
    if (CCRGBAProtocol* rgba = labelColour()) rgba->setOpacity(opacity);
}

} // namespace kvengine
