/*
 * Builds a paged grid of portrait icons from a dictionary of entries, and later re-applies their
 * looks. createWithEntries fixes the kind and the remove handler. build then stores the handler,
 * target and entries, orders the keys with listOrder, makes each icon through a factory chosen by
 * kind, places it with slotPoint in a fresh page menu, and records the entry and page counts. Only
 * after that does it add tabs, arrows and empty-list labels. m_kind decides the page size, the
 * layout, the icon type and which steps run. refreshPortraits finds icons again by build's tags,
 * which are 20 plus their list position.
 */
#include "game/menu/KVPortraitItem.h"

#include <algorithm>
#include <utility>

#include "engine/base/CCLocalizationManager.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/sprites/CCSprite.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVPlayerParameters.h"
#include "game/hud/KVLabelWithShadow.h"
#include "game/menu/KVMenuManager.h"
#include "game/menu/KVPortraitListOwner.h"
#include "game/menu/KVPortraitRadioIcon.h"
#include "game/menu/KVPortraitRadioShopIcon.h"
#include "game/menu/KVPortraitSimpleIcon.h"
#include "game/menu/KVScreenGrid.h"
#include "game/menu/KVShopCounter.h"

using namespace kvengine;
using kvdata::Dict;

namespace {

constexpr int kIconZ = 1;
constexpr int kPageMenuZ = 2;
constexpr int kSimplePageMenuZ = 1;
constexpr int kPortraitItemLabelZ = 1;
constexpr float kNothingFontSize = 20;
constexpr float kComeBackFontSize = 16;
// A consumable numbered past this is a broken entry, not a list position: the gaps before it
// would fill thousands of empty pages.
constexpr int kHighestConsumableNumber = 999;
const char* const kRemoveHelmetPicture = "KV_IconeRemoveHelmet.png";

// Gives "" when no creature is selected, so callers can build strings and search them without a
// null check.
std::string selectedKelvoName() {
    CCString* name = KVMenuManager::getInstance()->getSelectedKelvoName();
    return name != nullptr ? name->c_str() : "";
}

// The helmet the selected creature wears ("" for none).
std::string wornHelmet() {
    // An empty result is what makes addRemoveHelmetIcon show the remove icon's selected frame.
    return kvdata::textAt(KVPlayerParameters::getInstance()->getKelvoRecord(selectedKelvoName()),
                          "helmet_name");
}

} // namespace

KVPortraitItemMenu* KVPortraitItemMenu::create() {
    // Passes no items and a count of 0, so the menu starts empty and the list fills it.
    return ccCreate<KVPortraitItemMenu>(&KVPortraitItemMenu::initWithItemList, nullptr, 0);
}

// ---- icon factories ----

KVPortraitIcon* KVPortraitItem::createPortraitIcon(CCString* baseName, int lockStatus, bool selected,
                                                   CCObject* target, SEL_MenuHandler selector) {
    // A null name is taken as "", which then becomes "_frontend_01.png" below.
    const std::string base = baseName != nullptr ? baseName->c_str() : "";
    // The remove-helmet name is already a full frame name, so it is used unsuffixed; any other
    // name gets the suffix, e.g. "X" -> "X_frontend_01.png".
    const std::string framedPicture = base == kRemoveHelmetPicture ? base : base + "_frontend_01.png";
    switch (lockStatus) {
    case kLockStatusUnlocked:
        return KVPortraitRadioIcon::createWithName(kvdata::newString(framedPicture), false, selected, true,
                                                   target, selector);
    case kLockStatusLocked:
        // A locked item gets the hidden picture, a null target and a null selector, so tapping it
        // calls nothing.
        return KVPortraitRadioIcon::createWithName(kvdata::newString("KV_hiddenLarge.png"), false, selected,
                                                   false, nullptr, nullptr);
    case kLockStatusInShop:
        // Unlike status 0, this case adds the suffix even to the remove-helmet name.
        return KVPortraitRadioIcon::createWithName(kvdata::newString(base + "_frontend_01.png"), true,
                                                   selected, true, target, selector);
    default:
        logDebugMessage("portrait list: no icon for lock status %d of \"%s\"", lockStatus, base.c_str());
        // build and refreshPortraits skip a null icon, so an unknown status simply leaves no icon.
        return nullptr;
    }
}

KVPortraitIcon* KVPortraitItem::createSimpleIcon(int lockStatus, SEL_MenuHandler selector, CCString* baseName,
                                                 CCObject* target, bool selected) {
    switch (lockStatus) {
    case kLockStatusUnlocked:
        return KVPortraitSimpleIcon::createWithName(baseName, false, selected, true, target, selector);
    case kLockStatusLocked:
        // The locked icon ignores `selected` and passes false; the in-shop icon below is never
        // selected either.
        return KVPortraitSimpleIcon::createWithName(kvdata::newString("LockedChar"), false, false, false,
                                                    nullptr, nullptr);
    case kLockStatusInShop:
        return KVPortraitSimpleIcon::createWithName(baseName, true, false, true, target, selector);
    default:
        logDebugMessage("portrait list: no simple icon for lock status %d", lockStatus);
        return nullptr;
    }
}

void KVPortraitItem::clearHighlights(CCMenuItemSprite* icon) {
    if (icon == nullptr) return;
    icon->removeChildByTag(KVPortraitIcon::kNewMarkTag, true);
    // The hint's actions are stopped before the node is removed with cleanup.
    if (CCNode* hint = icon->getChildByTag(KVPortraitIcon::kHintTag)) {
        hint->stopAllActions();
        icon->removeChild(hint, true);
    }
    // Only a KVPortraitIcon has frames; any other menu item just loses its marks.
    if (!icon->isKindOf("KVPortraitIcon")) return;
    auto* portrait = static_cast<KVPortraitIcon*>(icon);
    // A selected frame with no parent is not the shown image, so the switch happens only when
    // needed.
    if (portrait->getSelectedFrame() != nullptr && portrait->getSelectedFrame()->getParent() == nullptr)
        portrait->showSelectedFrame();
}

// ---- entries and order ----

Dict* KVPortraitItem::filterByClass(CCString* className, Dict* entries) {
    Dict* filtered = kvdata::newDict();
    const std::string wanted = className != nullptr ? className->c_str() : "";
    for (const std::string& key : kvdata::keysOf(entries)) {
        CCObject* entry = entries->objectForKey(key);
        // The non-empty default means an entry lacking "Class" does not match a null or empty
        // `className`, which is compared as "".
        if (kvdata::textAt(kvdata::asDict(entry), "Class", "\x01") == wanted) filtered->setObject(entry, key);
    }
    return filtered;
}

std::vector<std::string> KVPortraitItem::listOrder(Dict* entries, int kind) {
    std::vector<std::string> order;
    std::vector<std::pair<int, std::string>> numbered;
    for (const std::string& key : kvdata::keysOf(entries)) {
        Dict* entry = kvdata::asDict(entries->objectForKey(key));
        if (entry == nullptr) {
            logDebugMessage("portrait list: entry \"%s\" is not a dictionary; left out", key.c_str());
            continue;
        }
        if (kind == kSimple) {
            order.push_back(key);
            continue;
        }
        // A missing number reads as -1 and is left out below, like any negative one.
        const int number = kvdata::intAt(entry, "item_number", -1);
        if (number < 0 || (kind == kShopConsumables && number > kHighestConsumableNumber)) {
            logDebugMessage("portrait list: entry \"%s\" has no usable \"item_number\"; left out",
                            key.c_str());
            continue;
        }
        numbered.emplace_back(number, key);
    }
    // Sorting by (number, key) visits every number once, so duplicates and gaps cannot stall the
    // walk; entries sharing a number follow each other in key order.
    std::sort(numbered.begin(), numbered.end());
    // Worked example for kind 5: numbers 0 "a", 2 "b", 2 "c", 4 "d" give ["a", "", "b", "c", "",
    // "d"]. Kinds 2-4 add no padding and give ["a", "b", "c", "d"].
    int next = 0;
    for (const auto& [number, key] : numbered) {
        if (kind == kShopConsumables) {
            // A number no entry carries keeps its (empty) place in the grid.
            for (; next < number; ++next)
                order.emplace_back();
            // This is an assignment rather than an increment, so a repeated number (the second 2
            // above) adds no extra empty place and does not shift the next padding.
            next = number + 1;
        }
        order.push_back(key);
    }
    return order;
}

// ---- the list ----

KVPortraitItem* KVPortraitItem::createWithEntries(Dict* entries, int kind, CCObject* target,
                                                  SEL_MenuHandler selector, SEL_MenuHandler removeSelector) {
    // Relies on the enum running without gaps from kSimple (1) to kShopConsumables (5).
    if (kind < kSimple || kind > kShopConsumables) {
        logDebugMessage("portrait list: no list of kind %d", kind);
        return nullptr;
    }
    auto* list = new KVPortraitItem();
    list->autorelease();
    // build reads both fields (kind for every step, remove selector for the remove-helmet icon),
    // so they must be set before it runs.
    list->m_kind = kind;
    list->m_removeSelector = removeSelector;
    list->build(selector, target, entries);
    return list;
}

KVPortraitItem::KVPortraitItem() {
    (void)init();
}

void KVPortraitItem::cleanupBeforeDelete() {
    // Children go first, then the class name and entries are dropped through their setters, then
    // the base cleanup runs.
    removeAllChildren(true);
    setCurrentClass(nullptr);
    setEntries(nullptr);
    KVMenuItem::cleanupBeforeDelete();
}

void KVPortraitItem::setEntries(Dict* entries) {
    m_entries = entries;
}

void KVPortraitItem::setCurrentClass(CCString* className) {
    m_currentClass = className;
}

CCMenu* KVPortraitItem::getPageMenu() const {
    // Null when child 100 is missing or is not a CCMenu.
    CCNode* menu = getChildByTag(kPageMenuTag);
    return menu != nullptr && menu->isKindOf("CCMenu") ? static_cast<CCMenu*>(menu) : nullptr;
}

KVPortraitIcon* KVPortraitItem::iconAtPosition(int position) const {
    CCMenu* menu = getPageMenu();
    // Positions that have no icon, such as kind 5 gaps, entries past page 1, or the remove-helmet
    // icon's tag 362, give null.
    CCNode* icon = menu != nullptr ? menu->getChildByTag(kFirstIconTag + position) : nullptr;
    return icon != nullptr && icon->isKindOf("KVPortraitIcon") ? static_cast<KVPortraitIcon*>(icon) : nullptr;
}

int KVPortraitItem::pageSize() const {
    return m_kind == kShopConsumables ? 9 : 6;
}

int KVPortraitItem::pagesFor(int count) const {
    if (m_kind == kEquipHelmets) {
        // Page 1 gives one place to the remove-helmet icon: positions 0-4, then 6 a page.
        const int q = count / 6;
        return q != 0 ? q + 1 : 0;
    }
    // Rounds up: 10 consumables gives (10 + 8) / 9 = 2 pages; 0 entries gives 0.
    return (count + pageSize() - 1) / pageSize();
}

CCPoint KVPortraitItem::slotPoint(int slot) const {
    // Every tile stands whole on the sand counter (see KVShopCounter.h): the shop's creatures and
    // helmets on two rows far enough apart for the "new" mark over a tile, the others on the
    // Stuff grid's rows.
    const bool spaced = m_kind == kShopCreatures || m_kind == kShopHelmets;
    const int lastRow = spaced ? 1 : 2;
    // A negative slot counts as 0, and rows past the last one are clamped onto it. Example: slot 4
    // is column 1 of row 1; for consumables slot 8 is column 2 of row 2.
    const int row = std::min(std::max(slot, 0) / 3, lastRow);
    const float x = kvcounter::kColumnX[std::max(slot, 0) % 3];
    const float y = spaced ? kvcounter::kSpacedRowY[row] : kvcounter::kDenseRowY[row];
    return KVScreenGrid::layoutPoint(x, y);
}

void KVPortraitItem::chooseIcon(KVPortraitIcon* icon) {
    // Makes the same call a tap makes, but only when icon, target and handler are all present.
    if (icon != nullptr && m_target != nullptr && m_selector != nullptr) (m_target->*m_selector)(icon);
}

void KVPortraitItem::addPageIcon(CCMenu* menu, KVPortraitIcon* icon, const std::string& key, int slot,
                                 int position) {
    // The handler and refreshPortraits read this key back from the user object.
    icon->setUserObject(kvdata::newString(key));
    icon->setAnchorPoint(CCPoint(0.5f, 0.5f));
    icon->setPosition(slotPoint(slot));
    // Any icon already holding the position's tag is replaced, so repeated builds and refreshes do
    // not stack icons.
    menu->removeChildByTag(kFirstIconTag + position, true);
    menu->addChildAtZWithTag(icon, kIconZ, kFirstIconTag + position);
}

void KVPortraitItem::addRemoveHelmetIcon(CCMenu* menu) {
    // It is built as an unlocked icon with the exact picture name and the remove handler. It has
    // no user object, and its tag keeps it out of iconAtPosition.
    KVPortraitIcon* remove = createPortraitIcon(kvdata::newString(kRemoveHelmetPicture), kLockStatusUnlocked,
                                                false, m_target, m_removeSelector);
    if (remove == nullptr) return;
    remove->setAnchorPoint(CCPoint(0.5f, 0.5f));
    remove->setPosition(slotPoint(0));
    if (wornHelmet().empty())
        remove->showSelectedFrame();
    else
        remove->showNormalFrame();
    menu->addChildAtZWithTag(remove, kIconZ, kRemoveHelmetTag);
}

void KVPortraitItem::addNewHelmetMark(KVPortraitIcon* icon, const std::string& key, int status, bool inUse,
                                      CCNode* cardOwner) {
    const std::string creature = selectedKelvoName();
    // Creatures whose name contains "quorrel" never get the mark.
    if (creature.find("quorrel") != std::string::npos) return;
    if (status != kLockStatusUnlocked ||
        KVPlayerParameters::getInstance()->isHelmetTransferred(key, creature))
        return;
    CCSprite* mark = CCSprite::createWithSpriteFrameName("KV_IconeNew_Helmets.png");
    if (mark == nullptr) return; // logged by the frame cache
    // The mark's centre sits a quarter of its size in from the normal frame's top-right corner.
    // For example, a 66x71 frame and a 20x20 mark put it at (61, 66).
    const CCSize frame = icon->getNormalFrame()->getContentSize();
    const CCSize size = mark->getContentSize();
    mark->setAnchorPoint(CCPoint(0.5f, 0.5f));
    mark->setPosition(CCPoint(frame.width - size.width * 0.25f, frame.height - size.height * 0.25f));
    icon->addChildAtZWithTag(mark, 1, KVPortraitIcon::kNewHelmetMarkTag);
    if (!inUse || cardOwner == nullptr) return;
    // The card is handed the icon only for the helmet in use, and only when child 9 of the target
    // implements KVChosenHelmetIconHolder.
    if (auto* card = dynamic_cast<KVChosenHelmetIconHolder*>(cardOwner->getChildByTag(kCharacterCardTag)))
        card->setChosenHelmetIcon(icon);
}

KVPortraitIcon* KVPortraitItem::makeShopIcon(Dict* entry) {
    // Example for sprite "X": creatures use "KV_XLarge.png", helmets "X_frontend_01.png",
    // consumables "X_shop.png".
    const std::string sprite = kvdata::textAt(entry, "sprite_name");
    std::string picture;
    if (m_kind == kShopCreatures)
        picture = "KV_" + sprite + "Large.png";
    else if (m_kind == kShopHelmets)
        picture = sprite + "_frontend_01.png";
    else
        picture = sprite + "_shop.png";
    return KVPortraitRadioShopIcon::createWithName(kvdata::newString(picture), m_target, m_selector, m_kind);
}

void KVPortraitItem::placePageMenu(CCMenu* menu) {
    menu->setAnchorPoint(CCPointZero);
    menu->setPosition(CCPointZero);
    // The kind 1 page menu sits one z level lower than the others.
    addChildAtZWithTag(menu, m_kind == kSimple ? kSimplePageMenuZ : kPageMenuZ, kPageMenuTag);
}

void KVPortraitItem::build(SEL_MenuHandler selector, CCObject* target, Dict* entries) {
    m_selector = selector;
    m_target = target;
    setEntries(entries);
    // The old page menu is removed first, so a rebuild never leaves two children with tag 100.
    removeChildByTag(kPageMenuTag, true);
    KVPortraitItemMenu* menu = KVPortraitItemMenu::create();
    int slot = 0;
    int placed = 0;
    // Slot 0 belongs to the remove icon, so helmet slots run one ahead of their positions
    // (position 0 in slot 1).
    if (m_kind == kEquipHelmets) {
        addRemoveHelmetIcon(menu);
        slot = 1;
    } else {
        // Every kind but 2 shows a banner, consumables their own one.
        showClassBanner(kvdata::newString(m_kind == kShopConsumables ? "KV_FondhautZoneShop.png"
                                                                     : "KV_BT_ClassFrigate.png"),
                        this);
    }
    m_currentPage = 1;
    if (kvdata::countOf(entries) != 0) {
        int count = 0;
        if (m_kind == kSimple || m_kind == kEquipHelmets) {
            for (const std::string& key : listOrder(entries, m_kind)) {
                Dict* entry = kvdata::dictAt(entries, key);
                const int status = kvdata::intAt(entry, "status_locked");
                const bool inUse = kvdata::intAt(entry, "status_selected") == 1;
                CCString* sprite = kvdata::newString(kvdata::textAt(entry, "sprite_name"));
                if (m_kind == kSimple) {
                    // Withdrawn entries and anything past six icons are skipped. count tracks
                    // placed, so kind 1's entry count is the number of icons shown.
                    if (status == kLockStatusWithdrawn || placed >= 6) continue;
                    KVPortraitIcon* icon = createSimpleIcon(status, selector, sprite, target, inUse);
                    if (icon == nullptr) continue;
                    addPageIcon(menu, icon, key, slot++, placed++);
                    count = placed;
                    continue;
                }
                // Statuses outside 0-2 are neither shown nor counted, so they take no position.
                if (status < kLockStatusUnlocked || status > kLockStatusInShop) continue;
                // Only the first five counted helmets get icons on page 1, but every valid helmet
                // is counted so that pagesFor sees the whole list.
                if (count < 5) {
                    if (KVPortraitIcon* icon = createPortraitIcon(sprite, status, inUse, target, selector)) {
                        // The target serves as the card owner only when it is a node.
                        addNewHelmetMark(icon, key, status, inUse,
                                         target != nullptr && target->isKindOf("CCNode")
                                             ? static_cast<CCNode*>(target)
                                             : nullptr);
                        addPageIcon(menu, icon, key, slot++, count);
                        ++placed;
                    }
                }
                ++count;
            }
        } else {
            Dict* shown =
                m_kind == kShopConsumables ? entries : filterByClass(kvdata::newString("Frigate"), entries);
            for (const std::string& key : listOrder(shown, m_kind)) {
                // Every key, a kind 5 gap included, takes a position. Only non-empty keys within
                // the first pageSize() positions get icons. With the list above, count is 6 and
                // icons sit at positions 0, 2, 3 and 5.
                const int p = count++;
                if (key.empty() || p >= pageSize()) continue;
                KVPortraitIcon* icon = makeShopIcon(kvdata::dictAt(shown, key));
                if (icon == nullptr) continue;
                addPageIcon(menu, icon, key, p, p);
                ++placed;
                if (p != 0) continue;
                // Position 0's icon is chosen only when the list already has a parent. The first
                // build from createWithEntries has none, so it chooses nothing; a gap at position
                // 0 also means no choice.
                if (getParent() != nullptr) chooseIcon(icon);
                if (m_kind == kShopConsumables) clearHighlights(icon);
            }
        }
        m_entryCount = count;
        // For kind 5 the page count includes gap positions.
        m_pageCount = pagesFor(count);
    } else {
        m_entryCount = 0;
        m_pageCount = 0;
    }
    if (m_kind == kShopCreatures || m_kind == kShopHelmets) {
        // Only the creature and helmet shops get the fixed screen size and the class tabs.
        setContentSize(CCSize(480, 320));
        addClassTabs();
    }
    placePageMenu(menu);
    if (m_kind != kSimple) refreshPageArrows();
    // The empty-list labels are for shop kinds (3-5) with no icon; otherwise labels left from an
    // earlier build are removed.
    if (placed == 0 && m_kind >= kShopCreatures)
        showEmptyLabels();
    else
        removeEmptyLabels();
}

void KVPortraitItem::showEmptyLabels() {
    // Removing first keeps repeated calls from stacking labels.
    removeEmptyLabels();
    KVLabelWithShadow* nothing = KVLabelWithShadow::createWithString(
        localizeString(kvdata::newString("Shop_NothingToDisplay")), PRODUCT_FONT_NAME, kNothingFontSize);
    nothing->setAnchorPoint(CCPoint(0.5f, 0.5f));
    nothing->setPosition(KVScreenGrid::layoutPoint(kvcounter::kCounterCentreX, kvcounter::kEmptyMessageY));
    addChildAtZWithTag(nothing, kPortraitItemLabelZ, kNothingLabelTag);
    KVLabelWithShadow* later = KVLabelWithShadow::createWithString(
        localizeString(kvdata::newString("Shop_ComeBackLater")), PRODUCT_FONT_NAME, kComeBackFontSize);
    later->setAnchorPoint(CCPoint(0.5f, 0.5f));
    // The second label sits two label heights below the first.
    later->setPosition(
        CCPoint(nothing->getPosition().x, nothing->getPosition().y - 2 * nothing->getContentSize().height));
    addChildAtZWithTag(later, kPortraitItemLabelZ, kComeBackLabelTag);
}

void KVPortraitItem::removeEmptyLabels() {
    removeChildByTag(kNothingLabelTag, true);
    removeChildByTag(kComeBackLabelTag, true);
}

void KVPortraitItem::refreshPortraits(SEL_MenuHandler selector, Dict* entries, CCObject* target) {
    CCMenu* menu = getPageMenu();
    // Without a page menu or entries, nothing is refreshed.
    if (menu == nullptr || entries == nullptr) return;
    // Positions are counted the way build counts them (valid statuses only), so position k matches
    // tag 20 + k. Helmets beyond page 1 have no icon here and are skipped; the handler and target
    // are not used for this kind.
    if (m_kind == kEquipHelmets) {
        bool anySelected = false;
        int position = 0;
        for (const std::string& key : listOrder(entries, m_kind)) {
            Dict* entry = kvdata::dictAt(entries, key);
            const int status = kvdata::intAt(entry, "status_locked");
            if (status < kLockStatusUnlocked || status > kLockStatusInShop) continue;
            const bool inUse = kvdata::intAt(entry, "status_selected") == 1;
            anySelected = anySelected || inUse;
            if (KVPortraitIcon* icon = iconAtPosition(position)) {
                if (inUse)
                    icon->showSelectedFrame();
                else
                    icon->showNormalFrame();
            }
            ++position;
        }
        // The remove icon looks selected exactly when no helmet entry is in use.
        CCNode* remove = menu->getChildByTag(kRemoveHelmetTag);
        if (remove != nullptr && remove->isKindOf("KVPortraitIcon")) {
            if (anySelected)
                static_cast<KVPortraitIcon*>(remove)->showNormalFrame();
            else
                static_cast<KVPortraitIcon*>(remove)->showSelectedFrame();
        }
        return;
    }
    if (m_kind == kSimple) {
        // The simple icons are made again with the entries' new statuses.
        int placed = 0;
        for (const std::string& key : listOrder(entries, m_kind)) {
            Dict* entry = kvdata::dictAt(entries, key);
            const int status = kvdata::intAt(entry, "status_locked");
            if (status == kLockStatusWithdrawn || placed >= 6) continue;
            KVPortraitIcon* icon =
                createSimpleIcon(status, selector, kvdata::newString(kvdata::textAt(entry, "sprite_name")),
                                 target, kvdata::intAt(entry, "status_selected") == 1);
            if (icon == nullptr) continue;
            // Slots here equal positions, as in build for kind 1. addPageIcon swaps out the old
            // icon at each tag.
            addPageIcon(menu, icon, key, placed, placed);
            ++placed;
        }
        return;
    }
    // Shop lists: every icon of the page back to its normal look, but for an entry marked in use.
    for (int position = 0; position < m_entryCount; ++position) {
        KVPortraitIcon* icon = iconAtPosition(position);
        if (icon == nullptr || !icon->isKindOf("KVPortraitRadioShopIcon")) continue;
        auto* key = kvdata::asString(icon->getUserObject());
        Dict* entry = key != nullptr ? kvdata::dictAt(entries, key->c_str()) : nullptr;
        // An icon whose entry is missing or not marked in use is reset to its normal look.
        if (kvdata::intAt(entry, "status_selected") != 1)
            static_cast<KVPortraitRadioShopIcon*>(icon)->resetLook();
    }
}
