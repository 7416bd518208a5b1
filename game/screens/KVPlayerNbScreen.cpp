/*
 * Builds the player-count buttons of the multiplayer set-up screen. Each button is a press item
 * with two frame pictures and a shadowed caption in its upper part, wrapped in a one-item menu
 * sized to it. createButton makes the item through createWithSprites, then the menu around it.
 * captionAlike then gives a row of such menus one caption scale. getButton is how captionAlike
 * reaches each menu's item and caption again.
 */
#include "game/screens/KVPlayerNbScreen.h"

#include <algorithm>

#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCString.h"
#include "game/app/KVGlobalNames.h"
#include "game/hud/KVLabelWithShadow.h"

using namespace kvengine;

namespace {

constexpr float kLabelSize = 22.0f;
// The middle of the caption bar, as a share of the picture's height from its bottom.
constexpr float kBarMiddle = 0.767f;

} // namespace

KVPlayerNbScreenItem* KVPlayerNbScreenItem::createWithSprites(const char* normalFrame,
                                                              const char* pressedFrame, CCString* label,
                                                              CCObject* target, SEL_MenuHandler selector) {
    return ccCreate<KVPlayerNbScreenItem>(&KVPlayerNbScreenItem::initWithSprites, normalFrame, pressedFrame,
                                          label, target, selector);
}

bool KVPlayerNbScreenItem::initWithSprites(const char* normalFrame, const char* pressedFrame, CCString* label,
                                           CCObject* target, SEL_MenuHandler selector) {
    // The target is set before the pictures; if either step fails, init reports false and no
    // caption is added.
    if (!initWithTarget(target, selector) || !initWithFrames(normalFrame, pressedFrame)) return false;
    const CCSize size = getContentSize();
    // A null label gives an empty caption, so the kLabelTag child is made either way and
    // captionAlike can find it.
    KVLabelWithShadow* text = label != nullptr
                                  ? KVLabelWithShadow::createWithString(label, PRODUCT_FONT_NAME, kLabelSize)
                                  : KVLabelWithShadow::createWithStdString("", PRODUCT_FONT_NAME, kLabelSize);
    text->setAnchorPoint(CCPoint(0.5f, 0.5f));
    // The caption is centred on the bar: for a picture 200 high it sits at y 153.4 from the
    // bottom.
    text->setPosition(CCPoint(size.width / 2, kBarMiddle * size.height));
    addChildAtZWithTag(text, 1, kLabelTag);
    return true;
}

void KVPlayerNbScreenItem::unselected() {
    KVPressMenuItem::unselected();
    // The click is posted after the base release handling, on every release.
    CCNotificationCenter::getInstance()->postNotification(EVENT_BUTTON_VALIDATED, this);
}

KVPlayerNbScreen* KVPlayerNbScreen::createButton(const char* normalFrame, const char* pressedFrame,
                                                 CCString* label, CCObject* target,
                                                 SEL_MenuHandler selector) {
    KVPlayerNbScreenItem* button =
        KVPlayerNbScreenItem::createWithSprites(normalFrame, pressedFrame, label, target, selector);
    if (button == nullptr) return nullptr;
    auto* menu = new KVPlayerNbScreen();
    CCMenuItem* const items[] = {button};
    // On failure the menu made by new is released, which drops the only reference this code took;
    // on success it is autoreleased instead.
    if (!menu->initWithItemList(items, 1)) {
        menu->release();
        return nullptr;
    }
    menu->autorelease();
    menu->fitTo(button);
    return menu;
}

// Two passes so that every caption gets the same scale. Room is 152 - 2 × 8 = 136: a 170-wide
// caption gives 0.8, and a 120-wide one in the same row is also drawn at 0.8. A row where all
// captions fit keeps 1. A menu without a caption counts as width 0.
void KVPlayerNbScreen::captionAlike(const std::vector<KVPlayerNbScreen*>& row) {
    float scale = 1.0f;
    for (KVPlayerNbScreen* button : row) {
        CCNode* text = button->getButton() != nullptr
                           ? button->getButton()->getChildByTag(KVPlayerNbScreenItem::kLabelTag)
                           : nullptr;
        const float wide = text != nullptr ? text->getContentSize().width : 0.0f;
        if (wide > kBarWidth - 2 * kBarInset) scale = std::min(scale, (kBarWidth - 2 * kBarInset) / wide);
    }
    for (KVPlayerNbScreen* button : row)
        if (button->getButton() != nullptr)
            if (CCNode* text = button->getButton()->getChildByTag(KVPlayerNbScreenItem::kLabelTag))
                text->setScale(scale);
}

// Null unless the menu's item passes the class-name check for KVPlayerNbScreenItem, so the cast
// below only runs on such items.
KVPlayerNbScreenItem* KVPlayerNbScreen::getButton() const {
    CCNode* item = getItem();
    return item != nullptr && item->isKindOf("KVPlayerNbScreenItem")
               ? static_cast<KVPlayerNbScreenItem*>(item)
               : nullptr;
}
