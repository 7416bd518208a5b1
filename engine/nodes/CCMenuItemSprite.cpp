/*
 * Implements a menu item drawn from up to three image nodes: normal, selected and disabled.
 * replaceImage is the one path that attaches an image: it adds the image as a child anchored at
 * its origin and sets its visibility, then removes the image it replaces. The normal image is
 * required and fixes the content size. selected, unselected and setEnabled each switch which image
 * is visible. Colour and opacity setters reach every image that has the RGBA protocol, and the
 * getters read the normal image.
 */
#include "engine/nodes/CCMenuItemSprite.h"

#include "engine/base/CCLog.h"

namespace kvengine {

namespace {

void showNode(CCNode* node, bool visible) {
    if (node) node->setVisible(visible);
}

} // namespace

CCMenuItemSprite* CCMenuItemSprite::createWithSpritesDisabledAndTarget(CCNode* normal, CCNode* selected,
                                                                       CCNode* disabled, CCObject* target,
                                                                       SEL_MenuHandler selector) {
    auto* item = new CCMenuItemSprite();
    // Fails when there is no normal image, and then the half-built item is released.
    if (!item->initWithSprites(normal, selected, disabled, target, selector)) {
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}

CCMenuItemSprite* CCMenuItemSprite::createWithSpritesAndTarget(CCNode* normal, CCNode* selected,
                                                               CCObject* target, SEL_MenuHandler selector) {
    return createWithSpritesDisabledAndTarget(normal, selected, nullptr, target, selector);
}

CCMenuItemSprite* CCMenuItemSprite::createWithSprites(CCNode* normal, CCNode* selected) {
    // With no target or selector, activating the item calls nothing.
    return createWithSpritesDisabledAndTarget(normal, selected, nullptr, nullptr, nullptr);
}

bool CCMenuItemSprite::initWithSprites(CCNode* normal, CCNode* selected, CCNode* disabled, CCObject* target,
                                       SEL_MenuHandler selector) {
    if (!normal) {
        logDebugMessage("CCMenuItemSprite: a normal image is required");
        return false;
    }
    if (!initWithTarget(target, selector)) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    setContentSize(m_normalImage->getContentSize());
    return true;
}

void CCMenuItemSprite::replaceImage(CCNode*& slot, CCNode* image, bool visible) {
    // Re-setting the same image (or null over null) only resets its anchor and visibility.
    if (image == slot) {
        if (image) {
            image->setAnchorPoint(CCPointZero);
            image->setVisible(visible);
        }
        return;
    }
    if (image) {
        // The image keeps its own z order and tag when it is attached.
        addChildAtZWithTag(image, image->getZOrder(), image->getTag());
        if (image->getParent() != this) return; // refused (it belongs to another node)
        image->setAnchorPoint(CCPointZero);
        image->setVisible(visible);
    }
    // The old image is removed with cleanup, which stops its actions and schedules.
    if (slot) removeChild(slot, true);
    slot = image;
}

void CCMenuItemSprite::setNormalImage(CCNode* image) {
    // A null normal image is refused once one is set, because the item's size and display depend
    // on it.
    if (!image && m_normalImage) {
        logDebugMessage("CCMenuItemSprite: the normal image cannot be removed");
        return;
    }
    replaceImage(m_normalImage, image, true);
}

void CCMenuItemSprite::setSelectedImage(CCNode* image) {
    // A null image is ignored, so these setters can replace a selected or disabled image but
    // cannot clear one.
    if (image) replaceImage(m_selectedImage, image, false);
}

void CCMenuItemSprite::setDisabledImage(CCNode* image) {
    if (image) replaceImage(m_disabledImage, image, false);
}

void CCMenuItemSprite::selected() {
    CCMenuItem::selected();
    showNode(m_disabledImage, false);
    // With no selected image, the normal image stays shown while the item is selected.
    if (m_selectedImage) {
        showNode(m_normalImage, false);
        showNode(m_selectedImage, true);
    } else {
        showNode(m_normalImage, true);
    }
}

void CCMenuItemSprite::unselected() {
    CCMenuItem::unselected();
    showNode(m_normalImage, true);
    showNode(m_selectedImage, false);
    showNode(m_disabledImage, false);
}

void CCMenuItemSprite::setEnabled(bool enabled) {
    CCMenuItem::setEnabled(enabled);
    // The selected image is always hidden here. The disabled image is shown only when the item is
    // disabled and has one; otherwise the normal image stands in.
    showNode(m_selectedImage, false);
    if (enabled || !m_disabledImage) {
        showNode(m_normalImage, true);
        showNode(m_disabledImage, false);
    } else {
        showNode(m_disabledImage, true);
        showNode(m_normalImage, false);
    }
}

void CCMenuItemSprite::setColor(const ccColor3B& color) {
    for (CCNode* image : {m_normalImage, m_selectedImage, m_disabledImage})
        if (CCRGBAProtocol* rgba = image ? image->asRGBAProtocol() : nullptr) rgba->setColor(color);
}

ccColor3B CCMenuItemSprite::getColor() {
    // The normal image speaks for the item; when it has no RGBA protocol the answer is white and
    // fully opaque.
    CCRGBAProtocol* rgba = m_normalImage ? m_normalImage->asRGBAProtocol() : nullptr;
    return rgba ? rgba->getColor() : ccColor3B{255, 255, 255};
}

uint8_t CCMenuItemSprite::getOpacity() {
    CCRGBAProtocol* rgba = m_normalImage ? m_normalImage->asRGBAProtocol() : nullptr;
    return rgba ? rgba->getOpacity() : 255;
}

void CCMenuItemSprite::setOpacity(uint8_t opacity) {
    for (CCNode* image : {m_normalImage, m_selectedImage, m_disabledImage})
        if (CCRGBAProtocol* rgba = image ? image->asRGBAProtocol() : nullptr) rgba->setOpacity(opacity);
}

} // namespace kvengine
