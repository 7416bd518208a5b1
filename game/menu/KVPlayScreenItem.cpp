/*
 * Builds the chapter and story cards of the play screen as menu items, and the one-card menu that
 * holds a story card. A card takes one of two layouts, chosen by whether its sprite name contains
 * kFramedMark. A framed card draws the shared card frame with the title on its plate and the
 * chapter picture behind the window. Below that it shows either a caption or the chapter's star
 * count. A plain card uses the sprite itself as its image, with a boxed title, and stays disabled.
 * KVPlayScreen wraps a single card in a menu fitted to it, and getCard hands that card back.
 */
#include "game/menu/KVPlayScreenItem.h"

#include <cstdarg>

#include "engine/base/CCLog.h"
#include "engine/base/CCString.h"
#include "engine/labels/CCLabelTTF.h"
#include "engine/sprites/CCSprite.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVDataAccess.h"
#include "game/data/KVPlayerParameters.h"
#include "game/hud/KVLabelWithShadow.h"
#include "game/screens/KVPlayScreenView.h"

using namespace kvengine;

namespace {

const char* const kCardFrame = "KV_CadreImageChapitre.png";
constexpr float kFramedTitleSize = 24.0f;
constexpr float kPlainTitleSize = 18.0f;
constexpr float kPlayScreenItemCaptionSize = 16.0f;
constexpr float kStarTextSize = 14.0f;

} // namespace

KVPlayScreenItem* KVPlayScreenItem::createWithCard(CCString* title, const std::string& spriteName,
                                                   CCObject* target, SEL_MenuHandler selector,
                                                   CCString* chapterName) {
    // Passes no caption, so a framed card made here shows the star count of chapterName instead of
    // a text; a plain card ignores both.
    return ccCreate<KVPlayScreenItem>(&KVPlayScreenItem::initWithCard, title, spriteName, nullptr, target,
                                      selector, chapterName);
}

bool KVPlayScreenItem::initWithCard(CCString* title, const std::string& spriteName, CCString* caption,
                                    CCObject* target, SEL_MenuHandler selector, CCString* chapterName) {
    // The target and selector are set before any child is built; on failure nothing is added. A
    // null title becomes an empty string so the label factories always get one.
    if (!initWithTarget(target, selector)) return false;
    if (title == nullptr) title = kvdata::newString("");
    const bool framed = spriteName.find(kFramedMark) != std::string::npos;
    return framed ? buildFramed(title, spriteName, caption, chapterName) : buildPlain(title, spriteName);
}

bool KVPlayScreenItem::buildFramed(CCString* title, const std::string& spriteName, CCString* caption,
                                   CCString* chapterName) {
    // The frame image serves as both the normal and the selected look, so the card takes the
    // frame's size, and every child below is placed by offsets from its centre.
    if (!initWithFrames(kCardFrame, kCardFrame)) return false;
    const CCSize size = getContentSize();
    const float w = size.width;
    const float h = size.height;

    KVLabelWithShadow* name = KVLabelWithShadow::createWithString(title, PRODUCT_FONT_NAME, kFramedTitleSize);
    name->setAnchorPoint(CCPoint(0.5f, 0.5f));
    name->setPosition(CCPoint(w / 2, h / 2 - 68));
    // A long title would run past the card and into its neighbour: shrink it onto the plate.
    const float widest = w * kFramedTitleWidthShare;
    const float wide = name->getContentSize().width;
    if (wide > widest) name->setScale(widest / wide);
    addChildAtZWithTag(name, 2, kTitleTag);

    // The chapter's picture shows through the frame's window, so it lies behind the frame.
    if (CCSprite* picture = CCSprite::createWithSpriteFrameName(spriteName.c_str())) {
        picture->setAnchorPoint(CCPoint(0.5f, 1.0f));
        picture->setPosition(CCPoint(w / 2, h * 0.98f));
        addChildAtZWithTag(picture, -1, kPictureTag);
    } else {
        // The card is still built without its picture; only the log tells.
        logDebugMessage("menu: the chapter card has no picture \"%s\"", spriteName.c_str());
    }

    if (caption != nullptr) {
        KVLabelWithShadow* text =
            KVLabelWithShadow::createWithStdString(caption->c_str(), "Arial", kPlayScreenItemCaptionSize);
        text->setAnchorPoint(CCPoint(0.5f, 0.5f));
        text->setPosition(CCPoint(w / 2, h / 2 - 93));
        addChildAtZWithTag(text, 1, kCaptionTag);
        // A caption replaces the star line entirely: the early return skips both the count and the
        // star icon.
        return true;
    }
    CCString* stars = KVPlayerParameters::getInstance()->getChapterStarsText(chapterName);
    // Falls back to "0/0" when the profile gives no text for the chapter (for instance a null
    // chapterName).
    CCLabelTTF* text = CCLabelTTF::createWithString(stars != nullptr ? stars->c_str() : "0/0",
                                                    HUD_FONT->c_str(), kStarTextSize);
    text->setAnchorPoint(CCPoint(0.5f, 0.5f));
    // The count sits 14 right of centre and the star 19 left of it, so the icon reads before the
    // number on the same line.
    text->setPosition(CCPoint(w / 2 + 14, h / 2 - 103));
    addChildAtZWithTag(text, 2, kCaptionTag);
    if (CCSprite* star = CCSprite::createWithSpriteFrameName("KV_Star.png")) {
        star->setAnchorPoint(CCPoint(0.5f, 0.5f));
        star->setPosition(CCPoint(w / 2 - 19, h / 2 - 100));
        addChildAtZWithTag(star, 2, kStarTag);
    }
    return true;
}

bool KVPlayScreenItem::buildPlain(CCString* title, const std::string& spriteName) {
    if (!initWithFrames(spriteName.c_str(), spriteName.c_str())) return false;
    const CCSize size = getContentSize();
    KVLabelWithShadow* name = KVLabelWithShadow::createWithStringInBox(
        title, PRODUCT_FONT_NAME, kPlainTitleSize, size.width / 1.4f, size.height / 1.5f);
    name->setAnchorPoint(CCPoint(0.5f, 1.0f));
    name->setColor(ccColor3B{255, 255, 255});
    name->setOpacity(255);
    name->setPosition(CCPoint(size.width / 2, size.height * 0.94f));
    addChildAtZWithTag(name, 10, kTitleTag);
    // A plain card is a picture only: it never reacts, whatever its target.
    setEnabled(false);
    return true;
}

KVPlayScreen* KVPlayScreen::createWithItems(CCMenuItem* first, ...) {
    va_list rest;
    va_start(rest, first);
    auto* menu = new KVPlayScreen();
    // Callers end the item list with a null item, as createStoryCard does. The menu is released
    // when init fails and autoreleased only when it succeeds.
    const bool ok = menu->initWithItems(first, rest);
    va_end(rest);
    if (!ok) {
        menu->release();
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

KVPlayScreen* KVPlayScreen::createStoryCard(CCString* title, const std::string& spriteName, CCString* caption,
                                            CCObject* target) {
    // Unlike createWithCard, this card carries a caption and answers with
    // KVPlayScreenView::storyChosen; with no chapter name it never reads stars.
    KVPlayScreenItem* card =
        ccCreate<KVPlayScreenItem>(&KVPlayScreenItem::initWithCard, title, spriteName, caption, target,
                                   menu_selector(KVPlayScreenView::storyChosen), nullptr);
    if (card == nullptr) return nullptr;
    KVPlayScreen* menu = createWithItems(card, nullptr);
    // The menu is fitted to its only card after creation; a failed card or menu gives null.
    if (menu != nullptr) menu->fitTo(card);
    return menu;
}

KVPlayScreenItem* KVPlayScreen::getCard() const {
    CCNode* item = getItem();
    // Checks the class by name, so a menu whose item is not a card gives null rather than a wrong
    // cast.
    return item != nullptr && item->isKindOf("KVPlayScreenItem") ? static_cast<KVPlayScreenItem*>(item)
                                                                 : nullptr;
}
