/*
 * Builds the shop's icon for a creature, helmet or consumable: a frame pair, a picture, a "new"
 * mark, a tutorial hand and, for consumables, an owned mark or amount badge. The picture name is
 * kept trimmed of its suffix. baseName strips it further to the item's base name, which the
 * profile checks for "new" and the tutorial hand use. A consumable trims "_shop.png" in
 * refreshAmount before those checks run. It also listens for purchases until cleanupBeforeDelete
 * removes the observer. resetLook swaps the hand and trims helmet names.
 */
#include "game/menu/KVPortraitRadioShopIcon.h"

#include <cstdio>

#include "engine/actions/CCFadeTo.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCNotification.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCString.h"
#include "engine/labels/CCLabelTTF.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVDataAccess.h"
#include "game/data/KVPlayerParameters.h"
#include "game/menu/KVDoubleTapHint.h"

using namespace kvengine;

namespace {

constexpr int kPictureZ = 3;
constexpr int kPortraitRadioShopIconMarkZ = 10;
constexpr int kAmountZ = 11;
constexpr float kAmountFontSize = 14;
constexpr float kOwnedFadeSeconds = 0.3f;
// How far the "new" mark reaches down onto its tile: the frame's border, not the picture inside.
constexpr float kNewMarkOnFrame = 4.0f;

// Consumables that are owned or not rather than counted: they show the owned mark.
constexpr const char* kPacks[] = {"pearlfish",      "jammer_pack",   "venus_pack", "vesper_pack",
                                  "kapono_pack",    "miracle_pack",  "unlock",     "unlock_all",
                                  "halloween_pack", "bonus_missions"};

// Names must match a pack exactly; "unlock_x" is not a pack.
bool isPack(const std::string& name) {
    for (const char* pack : kPacks)
        if (name == pack) return true;
    return false;
}

// The search restarts from the start after each erase, so a match formed by joining the two sides
// of an erased part is also removed. For example, "KV_KV_xLarge.png" less "KV_" gives
// "xLarge.png".
std::string withoutAll(std::string text, const std::string& part) {
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part))
        text.erase(at, part.size());
    return text;
}

} // namespace

KVPortraitRadioShopIcon* KVPortraitRadioShopIcon::createWithName(CCString* pictureName, CCObject* target,
                                                                 SEL_MenuHandler selector, int kind) {
    return ccCreate<KVPortraitRadioShopIcon>(&KVPortraitRadioShopIcon::initWithName, pictureName, target,
                                             selector, kind);
}

bool KVPortraitRadioShopIcon::initWithName(CCString* pictureName, CCObject* target, SEL_MenuHandler selector,
                                           int kind) {
    // Any other kind is rejected before anything is set up.
    if (kind != kCreature && kind != kHelmet && kind != kConsumable) {
        logDebugMessage("portrait icon: no shop icon of kind %d", kind);
        return false;
    }
    if (!initWithTarget(target, selector)) return false;
    m_kind = kind;
    const std::string picture = pictureName != nullptr ? pictureName->c_str() : "";
    setPictureName(picture);
    const bool consumable = kind == kConsumable;
    if (!takeFrames(consumable ? "KV_CadreStuffNormal.png" : "KV_CadreLargeNormal.png",
                    consumable ? "KV_CadreStuffSelect.png" : "KV_CadreLargeSelect.png"))
        return false;
    // The frames are anchored at their lower-left corners so they fill the icon from its origin.
    // resetLook is followed by the same two calls.
    getNormalFrame()->setAnchorPoint(CCPointZero);
    getSelectedFrame()->setAnchorPoint(CCPointZero);
    if (consumable) {
        // Only consumables observe purchases; cleanupBeforeDelete removes the observer.
        CCNotificationCenter::getInstance()->addObserver(
            this, notification_selector(KVPortraitRadioShopIcon::onConsumableBought),
            SCREEN_MENU_BUY_CONSUMABLE);
        // This runs before the "new" check so that "x_shop.png" is already kept as "x", which
        // baseName leaves as it is.
        refreshAmount();
    }
    // For a creature, "KV_vesperLarge.png" gives "vesper"; for a helmet, "h_frontend_01.png" gives
    // "h".
    if (KVPlayerParameters::getInstance()->isItemUnseen(baseName())) {
        if (CCSprite* mark = CCSprite::createWithSpriteFrameName("KV_IconeNew.png")) {
            // Standing on the tile's top edge at its right end: over the frame's border, above the
            // portrait it marks (which keeps clear of the border), never on it. The shop's rows
            // leave the room above a tile for it.
            const CCSize size = mark->getContentSize();
            mark->setAnchorPoint(CCPoint(0.5f, 0.5f));
            // The right edge is flush with the tile's right edge. The mark's bottom sits 4 points
            // below the tile's top, so the rest of it stands above the tile.
            mark->setPosition(CCPoint(kWidth - size.width / 2, kHeight - kNewMarkOnFrame + size.height / 2));
            addChildAtZWithTag(mark, kPortraitRadioShopIconMarkZ, kNewMarkTag);
        }
    }
    addTutorialHintIfPointed();
    setInvalidTap(false);
    // The picture as handed in: refreshAmount has already trimmed the kept name of a consumable.
    CCSprite* sprite = CCSpriteFrameCache::getInstance()->hasSpriteFrame(picture.c_str())
                           ? CCSprite::createWithSpriteFrameName(picture.c_str())
                           : nullptr;
    if (sprite != nullptr) {
        // A negative anchor moves the helmet picture right by 16 % and up by 21 % of its own size.
        sprite->setAnchorPoint(kind == kHelmet ? CCPoint(-0.16f, -0.21f) : CCPointZero);
        addChildAtZWithTag(sprite, kPictureZ, sprite->getTag());
    } else {
        logDebugMessage("portrait icon: no frame \"%s\"; the vesper picture stands in for it",
                        picture.c_str());
        // This picture goes into the normal frame rather than onto the icon beside the real
        // pictures.
        if (CCSprite* stand = CCSprite::createWithSpriteFrameName("KV_vesperLarge.png")) {
            stand->setAnchorPoint(CCPointZero);
            getNormalFrame()->addChildAtZWithTag(stand, kPictureZ, stand->getTag());
        }
    }
    resetLook();
    getNormalFrame()->setAnchorPoint(CCPointZero);
    getSelectedFrame()->setAnchorPoint(CCPointZero);
    setContentSize(CCSize(kWidth, kHeight));
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    setCleanedUp(false);
    return true;
}

// The observer is removed first, so a later purchase cannot reach an icon being deleted.
void KVPortraitRadioShopIcon::cleanupBeforeDelete() {
    CCNotificationCenter::getInstance()->removeObserver(this);
    m_pictureName.reset();
    KVPortraitIcon::cleanupBeforeDelete();
}

void KVPortraitRadioShopIcon::setPictureName(const std::string& name) {
    // An equal name keeps the current string rather than making a new one.
    if (m_pictureName != nullptr && name == m_pictureName->c_str()) return;
    m_pictureName = kvdata::newString(name);
}

std::string KVPortraitRadioShopIcon::baseName() const {
    std::string base = m_pictureName != nullptr ? m_pictureName->c_str() : "";
    for (const char* part : {"_frontend_01.png", "KV_", "Large.png"})
        base = withoutAll(base, part);
    return base;
}

void KVPortraitRadioShopIcon::addTutorialHintIfPointed() {
    CCString* screen = nullptr;
    CCString* item = nullptr;
    if (!KVPlayerParameters::getInstance()->getForcedStepTarget(&screen, &item) || item == nullptr) return;
    if (baseName() != item->c_str()) return;
    if (CCSprite* hint = createDoubleTapHint()) {
        // On the icon itself, where the other tutorial hands sit on what they point at: the icon's
        // place in the list does not matter, nor the window size.
        hint->setPosition(CCPoint(kWidth * 0.5f, kHeight * 0.75f));
        addChildAtZWithTag(hint, kHintZ, kHintTag);
    }
}

void KVPortraitRadioShopIcon::resetLook() {
    // The old hand is removed before addTutorialHintIfPointed runs, so at most one hand stays
    // under kHintTag.
    if (CCNode* hint = getChildByTag(kHintTag)) {
        hint->stopAllActions();
        removeChild(hint, true);
    }
    setPictureName(withoutAll(m_pictureName != nullptr ? m_pictureName->c_str() : "", "_frontend_01.png"));
    addTutorialHintIfPointed();
    showNormalFrame();
}

void KVPortraitRadioShopIcon::refreshAmount() {
    std::string name = withoutAll(m_pictureName != nullptr ? m_pictureName->c_str() : "", "_shop.png");
    std::string lookup = name;
    // The "bonus_missions" icon shows the amount owned of "halloween_pack".
    if (name == "bonus_missions") {
        lookup = "halloween_pack";
    } else if (name == "unlock" || name == "unlock_all") {
        // Both names stand for the one unlock item; the icon keeps the short one.
        lookup = "unlock_all";
        setPictureName("unlock");
    }
    // For the two unlock names, the icon has already been given "unlock" above.
    if (name != "unlock_all" && name != "unlock") setPictureName(name);
    const int amount = KVPlayerParameters::getInstance()->getConsumableAmount(lookup);
    // With none owned, nothing is added.
    if (amount < 1) return;
    if (isPack(name)) {
        // The pack's owned mark is added only once; it fades in from 0 to 255 over 0.3 s.
        if (getChildByTag(kBadgeTag) != nullptr) return;
        CCSprite* owned = CCSprite::createWithSpriteFrameName("KV_IconeEquip.png");
        if (owned == nullptr) return;
        const CCSize frame = getSelectedFrame()->getContentSize();
        owned->setAnchorPoint(CCPointZero);
        // With a zero anchor, the mark's lower-left corner sits at the selected frame's centre.
        owned->setPosition(CCPoint(frame.width / 2, frame.height / 2));
        owned->setOpacity(0);
        owned->runAction(CCFadeTo::createWithDurationOpacity(kOwnedFadeSeconds, 255));
        addChildAtZWithTag(owned, kPortraitRadioShopIconMarkZ, kBadgeTag);
        return;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%i", amount);
    // The owned mark and the badge share kBadgeTag. When the tag is taken, only an existing amount
    // label is given the new number.
    if (getChildByTag(kBadgeTag) != nullptr) {
        CCNode* label = getChildByTag(kAmountTag);
        if (label != nullptr && label->asLabelProtocol() != nullptr)
            label->asLabelProtocol()->setString(text);
        return;
    }
    CCSprite* badge = CCSprite::createWithSpriteFrameName("KV_Fond_Nb_Item.png");
    if (badge == nullptr) return;
    const CCSize frame = getNormalFrame()->getContentSize();
    const CCSize size = badge->getContentSize();
    // The badge's centre is inset a quarter of its size from the frame's top-right corner. A 40×40
    // badge on a 100×120 frame is centred at (90, 110) and overhangs each edge by 10.
    const CCPoint corner(frame.width - size.width * 0.25f, frame.height - size.height * 0.25f);
    badge->setAnchorPoint(CCPoint(0.5f, 0.5f));
    badge->setPosition(corner);
    addChildAtZWithTag(badge, kPortraitRadioShopIconMarkZ, kBadgeTag);
    // The label shares the badge's centre, one z above it.
    CCLabelTTF* label = CCLabelTTF::createWithString(text, HUD_FONT->c_str(), kAmountFontSize);
    label->setAnchorPoint(CCPoint(0.5f, 0.5f));
    label->setPosition(corner);
    addChildAtZWithTag(label, kAmountZ, kAmountTag);
}

void KVPortraitRadioShopIcon::onConsumableBought(CCNotification* notification) {
    // The kept name is trimmed first, so "x_shop.png" compares as "x" with the bought name. An
    // object that is not a string changes nothing.
    setPictureName(withoutAll(m_pictureName != nullptr ? m_pictureName->c_str() : "", "_shop.png"));
    CCString* bought = notification != nullptr ? kvdata::asString(notification->getObject()) : nullptr;
    if (bought != nullptr && m_pictureName != nullptr &&
        std::string(bought->c_str()) == m_pictureName->c_str())
        refreshAmount();
}
