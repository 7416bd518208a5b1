/*
 * Builds the shop's detail panel for one entry of the game data and holds the resources it needs
 * while it lives. initWithEntry dispatches on the category to buildConsumable, buildHelmet or
 * buildCreature. Each of these looks the entry up in the store catalogue through
 * KVKelvosOFXDelegate and keeps the result with setCatalogueItem, then adds the picture, the
 * title, the description or stats, and a price button whose selector is one of the purchase
 * handlers. paidWithMoney on that catalogue item decides between the price button and a disabled
 * unavailable button, whose touches touchBegan catches. Sheets loaded for helmets and creatures
 * are recorded in m_loadedSheets, so cleanupBeforeDelete unloads exactly those.
 */
#include "game/shop/KVShopInfoItem.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/actions/CCAnimate.h"
#include "engine/actions/CCRepeat.h"
#include "engine/actions/CCRotateTo.h"
#include "engine/base/CCLocalizationManager.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/files/CCFileUtils.h"
#include "engine/files/CCResourceIndex.h"
#include "engine/input/CCTouch.h"
#include "engine/input/CCTouchDispatcher.h"
#include "engine/nodes/CCMenu.h"
#include "engine/nodes/CCMenuItemFont.h"
#include "engine/sprites/CCAnimation.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "engine/textures/CCTextureCache.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVGameParameters.h"
#include "game/data/KVGameSetup.h"
#include "game/data/KVPlayerParameters.h"
#include "game/hud/KVLabelFit.h"
#include "game/hud/KVLabelWithShadow.h"
#include "game/menu/KVButton.h"
#include "game/menu/KVButtonItem.h"
#include "game/menu/KVDoubleTapHint.h"
#include "game/menu/KVLocalizedFormat.h"
#include "game/menu/KVShopCounter.h"
#include "game/screens/KVStatTableStyle.h"
#include "game/shop/KVKelvosOFXDelegate.h"
#include "game/shop/KVShopInfoItemLayout.h"

using namespace kvengine;
using kvdata::Dict;
using namespace kvshoplayout;

namespace {

// An item of the Stuff tab: its name and description inside the dark band the tab draws above the
// counter.
constexpr float kItemTitleTop = kvcounter::kStuffTitleTop;
// The description's box in layout units; the consumable's title is also shrunk to this width so
// both keep to one column.
constexpr float kDescriptionWidth = 240.0f;
constexpr float kDescriptionHeight = 44.0f;

// An item's name over its panel, in every tab, at the size the equipment card names its creature.
constexpr float kItemNameSize = 24.0f;

// Seconds per idle frame, about twelve frames a second.
constexpr float kIdleFrameSeconds = 0.083f;

// A statistic the panel can show: its key in the game data and the text key of its name.
struct StatRow {
    // Game-data key read with kvdata::floatAt on the entry.
    const char* stat;
    // Localisation key of the row's name; textOrKey falls back to the key itself when it has no
    // text.
    const char* labelKey;
};
// A helmet shows the bonuses it really gives, in this order, and no row for a bonus of 0.
constexpr StatRow kHelmetStats[] = {
    {"HP", "HP"},
    {"SP", "SP"},
    {"DMG Melee", "Attack"},
    {"Defense", "Defense"},
    {"DMG AoE", "Kelvo stats: area damage"},
    {"Range AoE", "Kelvo stats: area range"},
    {"DMG Target", "Kelvo stats: shot damage"},
    {"Range Target", "Kelvo stats: shot range"},
    {"Heal", "Kelvo stats: heal"},
    {"Dash Per Turn", "Kelvo stats: dash"},
    {"SP regen", "Kelvo stats: stamina regen"},
    {"Move Power", "Kelvo stats: power"},
    {"Speed", "Kelvo stats: speed"},
    {"Critics", "Kelvo stats: critics"},
    {"Dodge", "Kelvo stats: dodge"},
    {"Push Off Coef Target", "Kelvo stats: Push of coef target"},
    {"Push Off Coef AoE", "Kelvo stats: Push of coef AOE"},
    {"Weight Density", "Kelvo stats: weight"},
};
// A creature shows its four base stats and the strength of its own gift: the flag, in the order
// the pawn controller picks an attack (a distance attack before an area attack).
struct GiftRow {
    // Boolean key of the entry; the first one set, in table order, picks the single gift row.
    const char* flag;
    StatRow row;
};
// Only the first matching gift is shown, so a creature gets at most five rows: the four base stats
// and one gift.
constexpr GiftRow kCreatureGifts[] = {
    {"hasDistanceAttack", {"DMG Target", "Kelvo stats: shot damage"}},
    {"hasAOEAttack", {"DMG AoE", "Kelvo stats: area damage"}},
    {"hasHealingPower", {"Heal", "Kelvo stats: heal"}},
    {"hasDashAbility", {"Dash Per Turn", "Kelvo stats: dash"}},
};

// Replaces every occurrence from left to right. The search resumes after the inserted text, so a
// replacement that contains the searched text is not matched again: "kelvo_ss" becomes
// "kelvo_frontend_ss" once. With an empty `to` it resumes at the same spot, which still finds the
// next match.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// False when `end` is longer than the text, so compare never gets an out-of-range start.
bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A localised text, or the key itself (a label never gets a null text).
CCString* textOrKey(const std::string& key) {
    // A key without a translation yields null here.
    CCString* text = getLocalizedString(key);
    return text != nullptr ? text : kvdata::newString(key);
}

// The localised text of `key` filled with one integer when it takes one, else as it is; null
// without a key.
CCString* withQuantity(CCString* key, int quantity) {
    // Without a key there is nothing to localise; callers then build an empty label.
    if (key == nullptr) return nullptr;
    CCString* message = localizeString(key);
    // The quantity is substituted only when the localised format actually takes one integer; a
    // plain sentence is returned as it is.
    if (const char16_t* wide = message->makeWideString();
        wide != nullptr && kvformat::formatTakes(wide, {quantity}))
        return kvformat::formatLocalized(key->c_str(), {quantity});
    return message;
}

} // namespace

// The panel is autoreleased, so the caller must retain it (for example by adding it as a child)
// before the frame ends.
KVShopInfoItem* KVShopInfoItem::createWithEntry(Dict* entry, int mode, int category) {
    auto* panel = new KVShopInfoItem();
    panel->initWithEntry(entry, mode, category);
    panel->autorelease();
    return panel;
}

// Field initialisers give an unarmed button and category -1 until initWithEntry runs.
KVShopInfoItem::KVShopInfoItem() = default;

void KVShopInfoItem::initWithEntry(Dict* entry, int mode, int category) {
    (void)init();
    m_entry = entry;
    // The panel covers the 480 x 320 area; its children are placed through at(), which maps the
    // fixed layout onto this window.
    setContentSize(CCSize(480, 320));
    m_confirm = false;
    m_category = category;
    // A null entry or any mode but 1 leaves the panel empty, with no catalogue item and no
    // buttons.
    if (entry == nullptr || mode != 1) return;
    // Created only once; it is used as a set of sheet names whose values are empty strings.
    if (m_loadedSheets == nullptr) m_loadedSheets = kvdata::newDict();
    switch (category) {
    case kConsumable:
        buildConsumable();
        break;
    case kHelmet:
        buildHelmet();
        break;
    case kCreature:
        buildCreature();
        break;
    default:
        // An unknown category leaves the panel empty and only logs.
        logDebugMessage("shop panel: no category %d", category);
        break;
    }
}

void KVShopInfoItem::cleanupBeforeDelete() {
    // Every sheet this panel loaded, whether or not the catalogue knows the item.
    for (const std::string& name : kvdata::keysOf(m_loadedSheets))
        unloadSheet(kvdata::newString(name));
    // The panel is removed as an observer here because notifications it observes could otherwise
    // reach it after it is freed.
    CCNotificationCenter::getInstance()->removeObserver(this);
    m_loadedSheets.reset();
    m_entry.reset();
    m_catalogueItem.reset();
    // The base cleanup runs last, after the panel has dropped its own resources.
    KVMenuItem::cleanupBeforeDelete();
}

void KVShopInfoItem::setCatalogueItem(Dict* item) {
    m_catalogueItem = item;
}

bool KVShopInfoItem::paidWithMoney() const {
    // Without a catalogue item the item counts as sold for pearls. Any currency other than "pearl"
    // means real money.
    return m_catalogueItem != nullptr && kvdata::textAt(m_catalogueItem, "currency_identifier") != "pearl";
}

// ---- names ----

std::string KVShopInfoItem::menuSheetName(const std::string& sheetName) {
    // A name that is already in menu form is returned unchanged; otherwise, for example,
    // "kelvo_frontend_ss" would become "kelvo_frontend_frontend_ss".
    if (endsWith(sheetName, "_frontend_ss")) return sheetName;
    std::string name = sheetName;
    replaceAll(name, "_ss", "_frontend_ss");
    return name;
}

// "kelvo_frontend_ss" loses "_ss" and then "_frontend", giving the folder "kelvo". The same folder
// serves both forms of a sheet.
std::string KVShopInfoItem::sheetFolder(const std::string& sheetName) {
    std::string folder = sheetName;
    replaceAll(folder, "_ss", "");
    replaceAll(folder, "_frontend", "");
    return folder;
}

// Values strictly between 0 and 1 are fractions written as percents: 0.25 gives "  25%". Other
// values are rounded whole numbers padded to width 2: 3 gives "   3", and 1.0 gives "   1", not
// "100%".
std::string KVShopInfoItem::statText(float value) {
    char text[64];
    if (value > 0 && value < 1)
        std::snprintf(text, sizeof text, "  %2.0f%%", static_cast<double>(value * 100));
    else
        std::snprintf(text, sizeof text, "  %2.0f", static_cast<double>(value));
    return text;
}

// ---- sheets ----

std::string KVShopInfoItem::framesFile(const std::string& sheetName, const char* extension) const {
    // Under "IgnoreOFXForPlists" sheets sit at the top level, with no folder.
    if (KVGameSetup::getInstance()->getConfigBool("IgnoreOFXForPlists")) return sheetName + extension;
    // For example, "kelvo_ss" and ".plist" give "kelvo/kelvo_ss.plist".
    return sheetFolder(sheetName) + "/" + sheetName + extension;
}

void KVShopInfoItem::loadSheet(CCString* sheetName) {
    // A null name becomes empty, and the next check rejects it.
    const std::string name = sheetName != nullptr ? sheetName->c_str() : "";
    // A sheet already recorded is not added to the frame cache again, so loading twice is
    // harmless.
    if (name.empty() || m_loadedSheets == nullptr || kvdata::hasKey(m_loadedSheets, name)) return;
    const std::string path = CCResourceIndex::getInstance()->pathForFileName(framesFile(name, ".plist"));
    std::error_code error;
    // The file is checked before it is added to the frame cache, so a missing sheet costs only a
    // log line. Passing error_code keeps exists from throwing.
    if (!std::filesystem::exists(fullPathForFile(path.c_str()), error)) {
        logDebugMessage("shop panel: no sprite sheet %s", path.c_str());
        return;
    }
    CCSpriteFrameCache::getInstance()->addSpriteFramesWithFile(path.c_str());
    // A sheet is recorded only after its frames were added, so unloadSheet touches only sheets
    // this panel loaded.
    kvdata::setText(m_loadedSheets, name, "");
}

void KVShopInfoItem::unloadSheet(CCString* sheetName) {
    const std::string name = sheetName != nullptr ? sheetName->c_str() : "";
    // Names this panel never loaded are ignored, which leaves frames loaded by others alone.
    if (m_loadedSheets == nullptr || !kvdata::hasKey(m_loadedSheets, name)) return;
    CCResourceIndex* index = CCResourceIndex::getInstance();
    // The frames and the texture are removed under the same framesFile paths used when loading,
    // the texture being the ".pvr.ccz" beside the plist.
    CCSpriteFrameCache::getInstance()->removeSpriteFramesFromFile(
        index->pathForFileName(framesFile(name, ".plist")).c_str());
    CCTextureCache::getInstance()->removeTextureForKey(
        index->pathForFileName(framesFile(name, ".pvr.ccz")).c_str());
    // The name is forgotten last, so a later loadSheet loads the sheet again.
    m_loadedSheets->removeObjectForKey(name);
}

// ---- pictures and labels ----

CCSprite* KVShopInfoItem::playIdleAnimation(CCString* spriteName, CCNode* parent) {
    const std::string name = spriteName != nullptr ? spriteName->c_str() : "";
    if (name.empty() || parent == nullptr) return nullptr;
    // The number of idle frames is shared by all creatures and comes from the game parameters.
    const int frames = KVGameParameters::getInstance()->getAnimSettingInt("kelvo", "idle");
    // Removing the previous idle sprite lets repeated calls replace the loop instead of stacking
    // sprites.
    parent->removeChildByTag(kIdleTag, true);
    CCSprite* sprite = CCSprite::createWithSpriteFrameName((name + "_idle_01.png").c_str());
    // A missing first frame, usually because the sheet is not loaded, yields null and no child.
    if (sprite == nullptr) return nullptr;
    parent->addChildAtZWithTag(sprite, 2, kIdleTag);
    std::string pattern = name;
    // The name goes into a printf-style frame pattern, so a literal '%' in it is doubled.
    replaceAll(pattern, "%", "%%");
    // Frames 1 to `frames` are named "<name>_idle_01.png", "<name>_idle_02.png" and so on, through
    // "%.2d".
    CCAnimation* animation = CCAnimation::createWithFrameNamePattern((pattern + "_idle_%.2d.png").c_str(), 1,
                                                                     frames, kIdleFrameSeconds);
    sprite->stopAllActions();
    sprite->runAction(
        CCRepeatForever::createWithAction(CCAnimate::createWithAnimationRestore(animation, false)));
    return sprite;
}

void KVShopInfoItem::addBackdrop() {
    // Without the motif frame the panel simply has no backdrop.
    if (CCSprite* motif = CCSprite::createWithSpriteFrameName("KV_MotifPerso.png")) {
        motif->setPosition(at(kvstattable::kPortraitX, kvcounter::kPortraitY));
        addChildAtZWithTag(motif, 2, motif->getTag());
        // One full turn every 10 seconds, repeated forever.
        motif->runAction(CCRepeatForever::createWithAction(CCRotateBy::createWithDurationAngle(10, 360)));
    }
}

void KVShopInfoItem::addTitle(CCString* title) {
    KVLabelWithShadow* label = title != nullptr
                                   ? KVLabelWithShadow::createWithString(title, kProductFont, kItemNameSize)
                                   : KVLabelWithShadow::createWithStdString("", kProductFont, kItemNameSize);
    label->setAnchorPoint(CCPoint(0.5f, 0.5f));
    // On the counter, at the top of the panel it names: under the counter's edge, which parts it
    // from the class names above.
    label->setPosition(at(kvcounter::kItemNameX, kvcounter::kItemNameY));
    // Above the portrait and its glow, which reach up to the name.
    addChildAtZWithTag(label, 3, kTitleTag);
}

void KVShopInfoItem::addUnavailableButton() {
    // The button gets no target or selector and is disabled below, so the menu never reports a
    // press on it.
    KVButton* button = KVButton::createWithText(textOf(textOrKey("Shop_Screen_Unavailable")), 0, 0,
                                                kUnavailableKind, nullptr, nullptr);
    if (button == nullptr) return;
    button->setPosition(at(307, kvcounter::kButtonY));
    addChildAtZWithTag(button, 1, kButtonTag);
    if (KVButtonItem* item = button->getItem()) {
        item->setEnabled(false);
        item->setColor(kDimmed);
        item->setOpacity(kDimmedOpacity);
    }
    // The button takes no press; a touch on it only gets the refusal sound.
    setTouchEnabled(true);
}

void KVShopInfoItem::registerWithTouchDispatcher() {
    // The panel is registered at the menu's own touch priority, with the swallowing flag set.
    CCTouchDispatcher::getInstance()->addTargetedDelegate(this, CCMenu::kDefaultTouchPriority, true);
}

bool KVShopInfoItem::touchBegan(CCTouch* touch, CCEvent* event) {
    (void)event;
    CCNode* button = getChildByTag(kButtonTag);
    // Only an item sold for real money with its KVButton present claims touches; returning false
    // lets every other touch go on to the menus.
    if (!paidWithMoney() || button == nullptr || !button->isKindOf("KVButton")) return false;
    KVButtonItem* item = static_cast<KVButton*>(button)->getItem();
    if (item == nullptr) return false;
    // The touch is brought into the button item's own space, so the hit test is a plain comparison
    // with 0 and its content size.
    const CCPoint point =
        item->convertToNodeSpace(CCDirector::getInstance()->convertToGL(touch->getLocationInView()));
    const CCSize size = item->getContentSize();
    if (point.x < 0 || point.y < 0 || point.x > size.width || point.y > size.height) return false;
    // The notification carries the item, and returning true claims the touch.
    CCNotificationCenter::getInstance()->postNotification(EVENT_BUTTON_INVALIDATED, item);
    return true;
}

// ---- consumables ----

void KVShopInfoItem::buildConsumable() {
    const std::string name = kvdata::textAt(m_entry, "name");
    // Consumables are looked up by their "name". A missing catalogue item still gets its picture
    // and text, but no button.
    setCatalogueItem(KVKelvosOFXDelegate::getInstance()->findConsumableItem(name));
    if (m_catalogueItem == nullptr)
        logDebugMessage("shop panel: \"%s\" is not in the catalogue", name.c_str());
    const bool money = paidWithMoney();
    const std::string sprite = kvdata::textAt(m_entry, "sprite_name");
    if (CCSprite* picture = CCSprite::createWithSpriteFrameName((sprite + "_full.png").c_str())) {
        picture->setPosition(at(307, kvcounter::kPortraitY));
        addChildAtZWithTag(picture, 2, kPictureTag);
    }
    CCString* textName = kvdata::stringAt(m_entry, "text_name");
    // This is the count one purchase delivers. It is used both in the description and in the bag
    // limit.
    const int quantity = kvdata::intAt(m_catalogueItem, "quantity");
    CCString* title = nullptr;
    CCString* description = nullptr;
    if (money) {
        description = withQuantity(textName, quantity);
        // Both spellings of the pearl fish share the title key "pearlfish_name"; other money items
        // use their name as the localisation key.
        title = name == "Pearl Fish" || name == "pearlfish" ? getLocalizedString("pearlfish_name")
                                                            : localizeString(kvdata::newString(name));
    } else {
        // The item's title, as helmets and creatures have theirs: "<name>_name" is the lower-case
        // form the texts put inside sentences.
        title = KVKelvosOFXDelegate::getInstance()->itemTitle(name);
        if (textOf(title).empty()) title = kvdata::newString("Unknow item");
        // Only power-up packs put the delivered quantity into their description. Other pearl items
        // show their localised text as it is.
        description = kvdata::textAt(m_entry, "Class") == "powerUpPack"
                          ? withQuantity(textName, quantity)
                          : (textName != nullptr ? localizeString(textName) : nullptr);
    }
    KVLabelWithShadow* titleLabel =
        title != nullptr ? KVLabelWithShadow::createWithString(title, kProductFont, kItemNameSize)
                         : KVLabelWithShadow::createWithStdString("", kProductFont, kItemNameSize);
    titleLabel->setAnchorPoint(CCPoint(0.5f, 1));
    // The title hangs from kItemTitleTop by its top edge.
    titleLabel->setPosition(at(306, kItemTitleTop));
    titleLabel->setColor(ccColor3B{255, 255, 0});
    // A long name keeps to the description's column, clear of the item grid beside it.
    KVLabelFit::shrinkToWidth(titleLabel, kDescriptionWidth);
    addChildAtZWithTag(titleLabel, 2, kTitleTag);
    // The description fills the band under the title, in a smaller font where it is long.
    const CCSize box(kDescriptionWidth, kDescriptionHeight);
    // Without a description the empty label keeps the base size 14.
    const float size =
        description != nullptr ? KVLabelFit::sizeToFit(description, kProductFont, 14, box) : 14;
    if (description != nullptr) description->makeWideString();
    KVLabelWithShadow* text =
        description != nullptr
            ? KVLabelWithShadow::createWithStringInBox(description, kProductFont, size, box.width, box.height)
            : KVLabelWithShadow::createWithStdStringInBox("", kProductFont, size, box.width, box.height);
    text->setAnchorPoint(CCPoint(0.5f, 1));
    // The description starts right under the title, so a title shrunk by shrinkToWidth moves it
    // up.
    text->setPosition(at(306, kItemTitleTop - titleLabel->getContentSize().height));
    addChildAtZWithTag(text, 2, kDescriptionTag);

    // Without a catalogue item there is nothing to sell.
    if (m_catalogueItem == nullptr) return;
    if (money) {
        addUnavailableButton();
        return;
    }
    const int maximum = kvdata::intAt(m_entry, "max_amount");
    const int owned = KVPlayerParameters::getInstance()->getConsumableAmount(name);
    // No buy button is added when one more purchase would overflow the bag. For example, with
    // max_amount 10, 8 owned and a quantity of 3, 11 > 10, so no button.
    if (owned + quantity > maximum) return;
    if (KVButton* button =
            KVButton::createWithText(kvdata::textAt(m_catalogueItem, "cost"), 0, 0, kPriceKind, this,
                                     menu_selector(KVShopInfoItem::onBuyConsumablePressed))) {
        button->setPosition(at(307, kvcounter::kButtonY));
        addChildAtZWithTag(button, 1, kButtonTag);
    }
}

// ---- helmets and creatures ----

std::vector<std::pair<const char*, const char*>> KVShopInfoItem::statRows(Dict* entry, bool helmet) {
    std::vector<std::pair<const char*, const char*>> rows;
    if (helmet) {
        // Helmet rows keep the table's order and leave out every stat that reads 0.
        for (const StatRow& row : kHelmetStats)
            if (kvdata::floatAt(entry, row.stat) != 0.0f) rows.emplace_back(row.stat, row.labelKey);
        if (rows.size() > kStatRows) {
            logDebugMessage("shop panel: the helmet \"%s\" gives %u bonuses, the panel shows the first %u",
                            kvdata::textAt(entry, "sprite_name").c_str(), static_cast<unsigned>(rows.size()),
                            static_cast<unsigned>(kStatRows));
            // Rows beyond the fifth are dropped after being logged, because the table has only
            // kStatRows row positions.
            rows.resize(kStatRows);
        }
        return rows;
    }
    // Every creature gets these four rows, whatever its values.
    rows = {{"HP", "HP"}, {"SP", "SP"}, {"DMG Melee", "Attack"}, {"Defense", "Defense"}};
    for (const GiftRow& gift : kCreatureGifts)
        if (kvdata::boolAt(entry, gift.flag)) {
            rows.emplace_back(gift.row.stat, gift.row.labelKey);
            return rows;
        }
    logDebugMessage("shop panel: the creature \"%s\" has no gift to show",
                    kvdata::textAt(entry, "sprite_name").c_str());
    return rows;
}

// buildStats indexes kRowY by the row number; since statRows never returns more than kStatRows
// rows, this keeps the index inside the table.
static_assert(KVShopInfoItem::kStatRows == kvstattable::kRows, "the panel's rows are the table's");

void KVShopInfoItem::buildStats(bool helmet) {
    const std::vector<std::pair<const char*, const char*>> rows = statRows(m_entry, helmet);

    // The table the equipment card also draws: names and figures in one size and ink, on the sand
    // band between its upper edge and the button, from the portrait's glow to the list.
    CCMenu* values = CCMenu::createWithItems(nullptr);
    // The font name and size are static settings of CCMenuItemFont. They are set here, before any
    // item is created, so the figures and the names below both use them.
    CCMenuItemFont::setFontName(kvstattable::kFont);
    CCMenuItemFont::setFontSize(kvstattable::kSize);
    for (size_t i = 0; i < rows.size(); ++i) {
        const float value = kvdata::floatAt(m_entry, rows[i].first);
        CCMenuItemFont* item = CCMenuItemFont::createWithString(kvdata::newString(statText(value)));
        item->setColor(kvstattable::kInk);
        item->setAnchorPoint(CCPoint(1, 0.5f));
        // Figures are right-aligned on one edge, so numbers of different widths line up.
        item->setPosition(at(kvstattable::kFigureRight, kvstattable::kRowY[i]));
        // Figure items are tagged by row, starting at 1.
        values->addChildAtZWithTag(item, 1, static_cast<int>(i) + 1);
    }
    CCMenu* labels = CCMenu::createWithItems(nullptr);
    for (size_t i = 0; i < rows.size(); ++i) {
        CCMenuItemFont* item = CCMenuItemFont::createWithString(textOrKey(rows[i].second));
        item->setColor(kvstattable::kInk);
        item->setAnchorPoint(CCPoint(0, 0.5f));
        // Names are left-aligned at kNameX, opposite the figures.
        item->setPosition(at(kvstattable::kNameX, kvstattable::kRowY[i]));
        // Every name of the five languages fits its column at the table's size (the texts' tests
        // measure them): one that does not is logged, and shrunk rather than drawn over its figure.
        KVLabelFit::shrinkToWidth(item, kvstattable::kNameColumn);
        labels->addChild(item);
    }
    // Both menus sit at the origin, so their items' layout positions are panel coordinates.
    values->setPosition(CCPoint(0, 0));
    labels->setPosition(CCPoint(0, 0));
    // The labels menu takes kPictureTag, the tag the consumable panel gives its picture.
    addChildAtZWithTag(labels, 2, kPictureTag);
    addChildAtZWithTag(values, 2, kStatsValuesTag);
}

void KVShopInfoItem::buildHelmet() {
    const std::string sprite = kvdata::textAt(m_entry, "sprite_name");
    // Helmets are looked up by sprite name, not by their display name.
    setCatalogueItem(KVKelvosOFXDelegate::getInstance()->findHelmetItem(sprite));
    // Helmets use the menu form of their sheet.
    const std::string sheet = menuSheetName(kvdata::textAt(m_entry, "spritesheet_name"));
    if (!sheet.empty()) loadSheet(kvdata::newString(sheet));
    addBackdrop();
    // A helmet shows its first idle frame as a still picture, unlike the creature's animated loop.
    if (CCSprite* picture = CCSprite::createWithSpriteFrameName((sprite + "_idle_01.png").c_str())) {
        picture->setPosition(at(kvstattable::kPortraitX, kvcounter::kPortraitY));
        addChildAtZWithTag(picture, 2, kHelmetPictureTag);
    }
    buildStats(true);
    const std::string identifier =
        m_catalogueItem != nullptr ? kvdata::textAt(m_catalogueItem, "deliverable_identifier") : sprite;
    addTitle(KVKelvosOFXDelegate::getInstance()->itemTitle(identifier));
    if (paidWithMoney()) {
        addUnavailableButton();
        return;
    }
    const bool bypass = KVGameSetup::getInstance()->getConfigBool("IgnoreOFXForPlists");
    char price[32];
    std::snprintf(price, sizeof price, "%i", kvdata::intAt(m_entry, "cost"));
    // The catalogue's price text is shown as it is. Under "IgnoreOFXForPlists", or without a
    // catalogue item, the game data's integer cost is printed instead, matching the price the
    // purchase code charges.
    const std::string text =
        m_catalogueItem != nullptr && !bypass ? kvdata::textAt(m_catalogueItem, "cost") : price;
    if (KVButton* button = KVButton::createWithText(text, 0, 0, kPriceKind, this,
                                                    menu_selector(KVShopInfoItem::onBuyHelmetPressed))) {
        button->setPosition(at(297, kvcounter::kButtonY));
        addChildAtZWithTag(button, 1, kButtonTag);
    }
}

void KVShopInfoItem::buildCreature() {
    CCString* sprite = kvdata::stringAt(m_entry, "sprite_name");
    const std::string name = sprite != nullptr ? sprite->c_str() : "";
    setCatalogueItem(KVKelvosOFXDelegate::getInstance()->findKelvoItem(name));
    CCString* sheet = kvdata::stringAt(m_entry, "spritesheet_name");
    // The sheet is loaded before playIdleAnimation, because the idle frames come from it.
    if (sheet != nullptr && !textOf(sheet).empty()) loadSheet(sheet);
    addBackdrop();
    if (CCSprite* idle = playIdleAnimation(sprite, this))
        idle->setPosition(at(kvstattable::kPortraitX, kvcounter::kPortraitY));
    buildStats(false);
    const bool bypass = KVGameSetup::getInstance()->getConfigBool("IgnoreOFXForPlists");
    CCString* title = nullptr;
    // The title has three sources: a marker built from the name when the catalogue lacks the
    // creature, the catalogue's own title, or the localised title of its deliverable under
    // "IgnoreOFXForPlists".
    if (m_catalogueItem == nullptr)
        title = kvdata::newString(name + " (not on OFX)");
    else if (!bypass)
        title = kvdata::stringAt(m_catalogueItem, "title");
    else
        title = KVKelvosOFXDelegate::getInstance()->itemTitle(
            kvdata::textAt(m_catalogueItem, "deliverable_identifier"));
    addTitle(title);
    if (paidWithMoney()) {
        addUnavailableButton();
    } else {
        std::string price;
        // The price follows the same choice as the title: the catalogue's text, unless bypassed or
        // absent.
        if (m_catalogueItem != nullptr && !bypass)
            price = kvdata::textAt(m_catalogueItem, "cost");
        else
            price = kvdata::hasKey(m_entry, "cost") ? kvdata::textAt(m_entry, "cost") : "Cost : todo";
        if (KVButton* button = KVButton::createWithText(
                price, 0, 0, kPriceKind, this, menu_selector(KVShopInfoItem::onRecruitKelvoPressed))) {
            button->setPosition(at(297, kvcounter::kButtonY));
            addChildAtZWithTag(button, 1, kButtonTag);
        }
    }
    // The hint appears only for a creature whose name is among the player's forced-step keys.
    const std::vector<std::string> keys = KVPlayerParameters::getInstance()->getForcedStepConditionKeys();
    if (!name.empty() && std::find(keys.begin(), keys.end(), name) != keys.end())
        if (CCSprite* hint = createDoubleTapHint()) {
            // Beside the price, not over it.
            auto* button = dynamic_cast<KVButton*>(getChildByTag(kButtonTag));
            KVButtonItem* item = button != nullptr ? button->getItem() : nullptr;
            // With a button item the hint is pinned to its corner as the item's child, so it moves
            // with the button.
            if (item != nullptr) {
                pointHintAtCorner(hint, item->getContentSize());
                item->addChildAtZWithTag(hint, kHintZ, kHintTag);
            } else {
                // Without a button item, it is placed on the panel 20 units above the button's
                // spot.
                hint->setPosition(at(297, kvcounter::kButtonY + 20));
                addChildAtZWithTag(hint, kHintZ, kHintTag);
            }
        }
}
