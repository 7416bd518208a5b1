/*
 * Builds the shop screen and runs its tabs. The constructor lays out the background, the three tab
 * menus, the pearl counter and Back, then opens a first tab chosen from where the player came
 * from. Each tab opening rebuilds its entries from the game data and the profile, then swaps the
 * list and panel children found by tag. Portrait taps go through chooseEntry, which marks items
 * seen, shows the panel and refreshes the list. m_enteredFrom is taken once at construction, and
 * m_firstBuild stays true until the enter transition ends, so only the first build follows the
 * remembered selection.
 */
#include "game/shop/KVShopScreenView.h"

#include "engine/base/CCLocalizationManager.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScene.h"
#include "engine/nodes/CCMenu.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVGameParameters.h"
#include "game/data/KVPlayerParameters.h"
#include "game/menu/KVButton.h"
#include "game/menu/KVButtonItem.h"
#include "game/menu/KVDoubleTapHint.h"
#include "game/menu/KVMenuManager.h"
#include "game/menu/KVPearlCountItem.h"
#include "game/menu/KVPortraitItem.h"
#include "game/menu/KVScreenGrid.h"
#include "game/menu/KVShopCounter.h"
#include "game/powerups/KVConsumableManager.h"
#include "game/shop/KVShopInfoItem.h"

using namespace kvengine;
using kvdata::Dict;

namespace {

constexpr int kStuffButtonKind = 5;
constexpr int kHelmetsButtonKind = 6;
constexpr int kKelvosButtonKind = 7;
// Z order of the tutorial tap hints, above the list and panel at z 3.
constexpr int kShopScreenViewHintZ = 1010;
// Z order of the "new" marks, above the tab menus at z 2, since the marks are children of the view
// and not of the tabs.
constexpr int kNewMarkZ = 200;
constexpr int kPanelZ = 3;
constexpr int kListZ = 3;
// The "status_locked" value that marks an item on sale; creatures, helmets and the tab hint all
// test for it.
constexpr int kOfferedInShop = 2;
// The class that always wins in bestClass and that the Kelvos and Helmets tabs try first when
// pressed.
const char* const kFrigate = "Frigate";

// The tabs stand above the class bar of the Kelvos and Helmets tabs and the dark band of the Stuff
// tab, with their captions clear of both; the "new" marks on their upper edge. They are one step
// apart, a little more than a tab is wide, the middle one (Helmets) over the middle of the bar and
// the band, which stand centred on the counter's middle.
constexpr float kTabY = 496.5f;
// Kelvos sits one step left of the counter centre, Helmets at the centre and Stuff one step right;
// with the centre at x, that is x - 104.5, x and x + 104.5.
constexpr float kTabStep = 104.5f;
constexpr float kKelvosTabX = kvcounter::kCounterCentreX - kTabStep;

// A fixed position of the 800 x 600 layout on this window.
CCPoint shopScreenViewAt(float x, float y) {
    // Passes the 800 x 600 layout coordinates to KVScreenGrid, which places them on the current
    // window.
    return KVScreenGrid::layoutPoint(x, y);
}

// Returns null when the key has no text, after logging the key; callers pass the null on to the
// label.
CCString* shopScreenViewLocalised(const char* key) {
    CCString* text = CCLocalizationManager::getInstance()->stringForKey(key);
    if (text == nullptr) logDebugMessage("shop: no text for \"%s\"", key);
    return text;
}

// Null when the frame is not in the cache; every caller then skips adding that picture.
CCSprite* spriteOf(const char* frameName) {
    CCSpriteFrame* frame = CCSpriteFrameCache::getInstance()->findSpriteFrameByName(frameName);
    return frame != nullptr ? CCSprite::createWithSpriteFrame(frame) : nullptr;
}

// Maps a null string to "", so callers can compare and test emptiness without null checks.
std::string shopScreenViewTextOf(CCString* text) {
    return text != nullptr ? text->c_str() : "";
}

// Only the screen of the forced step is tested; its item is ignored here.
bool stepPointsAtShop() {
    CCString* screen = nullptr;
    CCString* item = nullptr;
    return KVPlayerParameters::getInstance()->getForcedStepTarget(&screen, &item) &&
           shopScreenViewTextOf(screen) == "shop";
}

// Every key and value of `from` in a new dictionary (the same value objects).
Dict* copyOf(Dict* from) {
    // A new top-level dictionary: setting "status_locked" or "key" on the copy leaves the game
    // data row's own keys untouched.
    Dict* copy = kvdata::newDict();
    for (const std::string& key : kvdata::keysOf(from))
        copy->setObject(from->objectForKey(key), key);
    return copy;
}

// A record without "status_locked" reads -1, so the creature counts as not offered.
bool kelvoOffered(const std::string& name) {
    return kvdata::intAt(KVPlayerParameters::getInstance()->getKelvoRecord(name), "status_locked", -1) ==
           kOfferedInShop;
}

// The creature on sale that the tutorial's step sends the player to recruit; "" when there is none.
std::string stepTargetCreature() {
    CCString* screen = nullptr;
    CCString* item = nullptr;
    if (!KVPlayerParameters::getInstance()->getForcedStepTarget(&screen, &item) ||
        shopScreenViewTextOf(screen) != "shop")
        return "";
    return kelvoOffered(shopScreenViewTextOf(item)) ? shopScreenViewTextOf(item) : "";
}

bool helmetOffered(const std::string& name) {
    return KVPlayerParameters::getInstance()->getHelmetLockStatus(name) == kOfferedInShop;
}

std::string kelvoClass(const std::string& name) {
    return kvdata::textAt(KVGameParameters::getInstance()->getKelvoStats(name), "Class");
}

std::string shopScreenViewHelmetClass(const std::string& name) {
    return kvdata::textAt(KVGameParameters::getInstance()->getHelmetDefinition(name), "Class");
}

// The best class of the offered items of a profile dictionary, `onBest` told each time it changes.
template <typename Offered, typename ClassOf, typename OnBest>
std::string bestClass(Dict* records, Offered offered, ClassOf classOf, OnBest onBest) {
    // found lets the first offered item win even when its class text is empty.
    bool found = false;
    std::string best;
    for (const std::string& name : kvdata::keysOf(records)) {
        if (!offered(name)) continue;
        const std::string candidate = classOf(name);
        // A Frigate replaces the current best every time, so the last Frigate in key order wins.
        // Example: a Destroyer, b Frigate, c Frigate gives a, then b, then c, and onBest is last
        // told "c".
        if (!found || candidate == kFrigate || isClassOutranked(best, candidate)) {
            best = candidate;
            found = true;
            // Called at each replacement, so its last call names the item whose class is returned;
            // with no offered item it is never called and "" is returned.
            onBest(name);
        }
    }
    return best;
}

template <typename Offered, typename ClassOf>
bool hasOfClass(Dict* records, Offered offered, ClassOf classOf, CCString* className) {
    // A null className becomes "", which matches offered items whose class text is empty.
    const std::string wanted = shopScreenViewTextOf(className);
    for (const std::string& name : kvdata::keysOf(records))
        if (offered(name) && classOf(name) == wanted) return true;
    return false;
}

// One category of the player's profile, such as "Helmet" or "Kelvo"; the class lookups walk its
// keys, not the game data tables.
Dict* profileDict(const char* key) {
    return kvdata::dictAt(KVPlayerParameters::getInstance()->getProfile(), key);
}

} // namespace

CCScene* KVShopScreenView::createScene() {
    CCScene* scene = CCScene::create();
    // Autoreleased, and then held by the scene it is added to.
    auto* view = new KVShopScreenView();
    view->autorelease();
    scene->addChildAtZWithTag(view, 0, view->getTag());
    return scene;
}

KVShopScreenView::KVShopScreenView() {
    (void)init();
    m_firstBuild = false;
    m_firstBuild = true;
    // Taken before anything is shown, because a pop-up over the shop later changes the manager's
    // previous state.
    m_enteredFrom = KVMenuManager::getInstance()->getPreviousState();
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();

    if (CCSprite* background = spriteOf("KV_Fond.png"))
        addBackgroundPicture(background, background->getTag());
    if (CCSprite* lowerZone = spriteOf("KV_FondBasZoneShop.png")) {
        lowerZone->setPosition(shopScreenViewAt(kvcounter::kCounterCentreX, kvcounter::kCounterCentreY));
        addChildAtZWithTag(lowerZone, 1, lowerZone->getTag());
    }
    // Back, the pearl counter and the tab menus sit at z 2, above the lower zone at z 1.
    KVScreenGrid::addBackButton(this, "Shop_Screen_Back", this,
                                menu_selector(KVShopScreenView::onBackPressed), 2, kBackTag);
    addTabButton("KV_BT_StuffSelect.png", "Shop_Screen_Stuff", kStuffButtonKind,
                 menu_selector(KVShopScreenView::onStuffTabPressed),
                 shopScreenViewAt(kKelvosTabX + 2 * kTabStep, kTabY), kStuffTabTag);
    KVPearlCountItem* pearls = KVPearlCountItem::createLarge();
    KVScreenGrid::placePearlCounter(pearls);
    addChildAtZWithTag(pearls, 2, kPearlCounterTag);
    KVButtonItem* helmetsTab =
        addTabButton("KV_BT_HelmetsSelect.png", "Shop_Screen_Helmets", kHelmetsButtonKind,
                     menu_selector(KVShopScreenView::onHelmetsTabPressed),
                     shopScreenViewAt(kKelvosTabX + kTabStep, kTabY), kHelmetsTabTag);
    // The mark is placed from the tab's world position, so the tab menu must already be a child of
    // the view, which addTabButton has done.
    if (profile->hasUnseenHelmets()) addNewMark(helmetsTab, kHelmetsNewMarkTag);
    KVButtonItem* kelvosTab = addTabButton("KV_BT_KelvosSelect.png", "Shop_Screen_Kelvos", kKelvosButtonKind,
                                           menu_selector(KVShopScreenView::onKelvosTabPressed),
                                           shopScreenViewAt(kKelvosTabX, kTabY), kKelvosTabTag);
    if (profile->hasUnseenKelvos()) addNewMark(kelvosTab, kKelvosNewMarkTag);

    // Both observers stay registered until cleanupBeforeDelete removes them.
    CCNotificationCenter* centre = CCNotificationCenter::getInstance();
    centre->addObserver(this, notification_selector(KVShopScreenView::onPopUpClosed), EVENT_POP_UP_CLOSED);
    centre->addObserver(this, notification_selector(KVShopScreenView::showBackButtonHint),
                        EVENT_TAP_ANIMATION);
    // Last, because it needs the tab menus to exist for selectTabButtons and the tab hint.
    openFirstTab();
}

// The "selected" picture goes at z 1 under the menu at z 2; once selectTabButtons makes the open
// tab's button transparent, this picture shows through. If the button cannot be made, only the
// picture is added and null is returned.
KVButtonItem* KVShopScreenView::addTabButton(const char* selectedFrame, const char* textKey, int kind,
                                             SEL_MenuHandler selector, const CCPoint& position, int tag) {
    if (CCSprite* selected = spriteOf(selectedFrame)) {
        selected->setPosition(position);
        addChildAtZWithTag(selected, 1, selected->getTag());
    }
    KVButtonItem* button =
        KVButtonItem::createWithLabel(shopScreenViewLocalised(textKey), kind, this, selector);
    if (button == nullptr) return nullptr;
    CCMenu* menu = CCMenu::createWithItems(nullptr);
    menu->addChildAtZWithTag(button, 2, kTabButtonTag);
    menu->setContentSize(button->getContentSize());
    // The button sits at the menu's origin, so moving the menu to `position` moves the button with
    // it.
    button->setPosition(CCPoint(0, 0));
    menu->setPosition(position);
    addChildAtZWithTag(menu, 2, tag);
    return button;
}

void KVShopScreenView::addNewMark(KVButtonItem* tab, int tag) {
    CCSprite* mark = spriteOf("KV_IconeNew.png");
    if (tab == nullptr || mark == nullptr) return;
    // Standing on the tab's top edge: the caption fills the tab, and a mark over its corner would
    // cross its border and cover the caption's end.
    mark->setPosition(
        convertToNodeSpace(tab->convertToWorldSpace(tab->topEdgeMarkPosition(mark->getContentSize()))));
    addChildAtZWithTag(mark, kNewMarkZ, tag);
}

// Choices in order of precedence: the troops screen with a selected creature, the equipment screen
// with a remembered helmet, the item pop-up of kind 1, the tutorial's creature, the best creature
// class, the best helmet class, then Stuff.
void KVShopScreenView::openFirstTab() {
    KVMenuManager* manager = KVMenuManager::getInstance();
    KVGameParameters* data = KVGameParameters::getInstance();
    CCString* kelvo = manager->getSelectedKelvoName();
    CCString* helmet = manager->getSelectedShopItemName();
    if (m_enteredFrom == KVMenuManager::kTroopsState && kelvo != nullptr) {
        showKelvosTab(
            kvdata::newString(kvdata::textAt(data->getKelvoStats(shopScreenViewTextOf(kelvo)), "Class")));
    } else if (m_enteredFrom == KVMenuManager::kEquipmentState && helmet != nullptr) {
        showHelmetsTab(kvdata::newString(
            kvdata::textAt(data->getHelmetDefinition(shopScreenViewTextOf(helmet)), "Class")));
    } else if (m_enteredFrom == KVMenuManager::kItemPopUpState && manager->popUpKind == 1) {
        showStuffTab();
    } else if (const std::string target = stepTargetCreature(); !target.empty()) {
        // The tutorial sent the player here for this creature: the shop opens on it, not on the
        // best class's last one.
        manager->setSelectedKelvoName(kvdata::newString(target));
        showKelvosTab(kvdata::newString(kelvoClass(target)));
    } else if (!shopScreenViewTextOf(firstShopKelvoClass()).empty()) {
        showKelvosTab(firstShopKelvoClass());
    } else if (!shopScreenViewTextOf(firstShopHelmetClass()).empty()) {
        showHelmetsTab(firstShopHelmetClass());
    } else {
        showStuffTab();
    }
}

void KVShopScreenView::cleanupBeforeDelete() {
    // Removed before the base cleanup, so neither notification reaches a view being deleted.
    CCNotificationCenter::getInstance()->removeObserver(this);
    KVScreenView::cleanupBeforeDelete();
}

void KVShopScreenView::onEnterTransitionDidFinish() {
    // From here on, tab openings follow the class rules, no longer the selection remembered when
    // the shop was entered.
    m_firstBuild = false;
    KVScreenView::onEnterTransitionDidFinish();
}

void KVShopScreenView::onPopUpClosed(CCNotification* notification) {
    (void)notification;
    CCNode* counter = getChildByTag(kPearlCounterTag);
    // The child is type-checked before the cast, so a missing counter or another node under that
    // tag is skipped.
    if (counter != nullptr && counter->isKindOf("KVPearlCountItem"))
        static_cast<KVPearlCountItem*>(counter)->startCountUp();
}

void KVShopScreenView::showBackButtonHint(CCNotification* notification) {
    (void)notification;
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    const bool clintLocked = profile->getKelvoLockStatus("clint") != 0;
    const bool sammoLocked = profile->getKelvoLockStatus("sammo") != 0;
    // The hint needs both creatures' lock status to be 0.
    if (clintLocked || sammoLocked) return;
    CCNode* back = getChildByTag(kBackTag);
    if (back == nullptr || !back->isKindOf("KVButton")) return;
    KVButtonItem* item = static_cast<KVButton*>(back)->getItem();
    // The hint is added at most once, since an existing child with kBackHintTag stops it.
    if (item == nullptr || item->getChildByTag(kBackHintTag) != nullptr) return;
    if (CCSprite* hint = createDoubleTapHint()) {
        const CCSize size = item->getContentSize();
        // Half the width and three quarters of the height of the item; for a 100 x 40 item that is
        // (50, 30).
        hint->setPosition(CCPoint(size.width * 0.5f, size.height * 0.75f));
        item->addChildAtZWithTag(hint, kShopScreenViewHintZ, kBackHintTag);
    }
}

void KVShopScreenView::onBackPressed(CCObject* sender) {
    (void)sender;
    // Where the shop was entered from, not the record's previous state: a purchase pop-up shown
    // over the shop changes that.
    KVMenuManager::getInstance()->changeState(m_enteredFrom == KVMenuManager::kEquipmentState
                                                  ? KVMenuManager::kEquipmentState
                                                  : KVMenuManager::kTroopsState);
}

// ---- entries ----

Dict* KVShopScreenView::buildShopConsumableEntries() {
    // Every consumable of the game data is listed, whether the player has it unlocked or not; only
    // the profile's lock status is copied in.
    Dict* result = kvdata::newDict();
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    Dict* table = KVGameParameters::getInstance()->getConsumables();
    for (const std::string& name : kvdata::keysOf(table)) {
        Dict* row = kvdata::dictAt(table, name);
        if (row == nullptr) continue;
        Dict* entry = copyOf(row);
        kvdata::setInt(entry, "status_locked",
                       kvdata::intAt(profile->getConsumableRecord(name), "status_locked"));
        entry->setObject(kvdata::newString(name), "key");
        result->setObject(entry, name);
    }
    return result;
}

// Only offered helmets get here, so their status is set to 2 directly.
Dict* KVShopScreenView::buildShopHelmetEntries() {
    Dict* result = kvdata::newDict();
    Dict* table = KVGameParameters::getInstance()->getHelmets();
    for (const std::string& name : kvdata::keysOf(table)) {
        Dict* row = kvdata::dictAt(table, name);
        if (row == nullptr || !helmetOffered(name)) continue;
        Dict* entry = copyOf(row);
        kvdata::setInt(entry, "status_locked", kOfferedInShop);
        entry->setObject(kvdata::newString(name), "key");
        result->setObject(entry, name);
    }
    return result;
}

// Creature entries get no "key" field, unlike the consumable and helmet entries.
Dict* KVShopScreenView::buildShopKelvoEntries() {
    Dict* result = kvdata::newDict();
    KVGameParameters* data = KVGameParameters::getInstance();
    Dict* table = data->getKelvoStatsTable();
    for (const std::string& name : kvdata::keysOf(table)) {
        Dict* row = kvdata::dictAt(table, name);
        if (row == nullptr || !kelvoOffered(name)) continue;
        Dict* entry = copyOf(row);
        const int level = kvdata::intAt(entry, "init_level");
        // Levels below 2, or a missing "init_level", leave the base stats as they are.
        if (level >= 2) data->applyLevelUps(entry, level);
        kvdata::setInt(entry, "status_locked", kOfferedInShop);
        result->setObject(entry, name);
    }
    return result;
}

Dict* KVShopScreenView::findCatalogueEntry(CCString* name, Dict* entries) {
    return name != nullptr ? kvdata::dictAt(entries, name->c_str()) : nullptr;
}

// Entries lacking "item_number" are skipped, not treated as number 0.
Dict* KVShopScreenView::findFirstConsumableEntry(Dict* entries) {
    for (const std::string& key : kvdata::keysOf(entries)) {
        Dict* entry = kvdata::dictAt(entries, key);
        if (entry != nullptr && kvdata::hasKey(entry, "item_number") &&
            kvdata::intAt(entry, "item_number") == 0)
            return entry;
    }
    return nullptr;
}

bool KVShopScreenView::hasShopHelmetOfClass(CCString* className) {
    return hasOfClass(profileDict("Helmet"), helmetOffered, shopScreenViewHelmetClass, className);
}

bool KVShopScreenView::hasShopKelvoOfClass(CCString* className) {
    return hasOfClass(profileDict("Kelvo"), kelvoOffered, kelvoClass, className);
}

CCString* KVShopScreenView::firstShopHelmetClass() {
    // Its onBest does nothing, so reading the helmet class leaves every menu manager selection as
    // it was.
    return kvdata::newString(bestClass(profileDict("Helmet"), helmetOffered, shopScreenViewHelmetClass,
                                       [](const std::string&) {}));
}

CCString* KVShopScreenView::firstShopKelvoClass() {
    return kvdata::newString(
        bestClass(profileDict("Kelvo"), kelvoOffered, kelvoClass, [](const std::string& name) {
            KVMenuManager::getInstance()->setSelectedKelvoName(kvdata::newString(name));
        }));
}

// ---- tabs ----

KVPortraitItem* KVShopScreenView::getList() const {
    CCNode* list = getChildByTag(kListTag);
    // Null unless the child under kListTag is a KVPortraitItem.
    return list != nullptr && list->isKindOf("KVPortraitItem") ? static_cast<KVPortraitItem*>(list) : nullptr;
}

void KVShopScreenView::selectTabButtons(Tab open) {
    const std::pair<int, Tab> tabs[] = {
        {kKelvosTabTag, kKelvos}, {kHelmetsTabTag, kHelmets}, {kStuffTabTag, kStuff}};
    for (const auto& [tag, tab] : tabs) {
        CCNode* menu = getChildByTag(tag);
        CCNode* button = menu != nullptr ? menu->getChildByTag(kTabButtonTag) : nullptr;
        if (button == nullptr || !button->isKindOf("KVButtonItem")) continue;
        auto* item = static_cast<KVButtonItem*>(button);
        // The open tab's button is disabled and made fully transparent, so its selected picture
        // shows through; the other two are enabled and opaque.
        item->setEnabled(tab != open);
        item->setOpacity(tab != open ? 255 : 0);
    }
}

void KVShopScreenView::replaceTabHint(bool mayPoint) {
    // Any old hint is removed first, so at most one tab hint exists at a time.
    if (CCNode* old = getChildByTag(kTabHintTag)) {
        old->stopAllActions();
        removeChild(old, true);
    }
    if (!mayPoint || !stepPointsAtShop()) return;
    CCNode* menu = getChildByTag(kKelvosTabTag);
    CCNode* button = menu != nullptr ? menu->getChildByTag(kTabButtonTag) : nullptr;
    if (button == nullptr) return;
    if (CCSprite* hint = createDoubleTapHint()) {
        const CCSize size = button->getContentSize();
        const CCPoint base = menu->getPosition();
        // A quarter of the way across and halfway up the Kelvos tab button; a 100 x 50 button at
        // (300, 496.5) puts it at (325, 521.5).
        hint->setPosition(CCPoint(base.x + 0.25f * size.width, base.y + 0.5f * size.height));
        addChildAtZWithTag(hint, kShopScreenViewHintZ, kTabHintTag);
    }
}

// When the new list cannot be made, no list is left and getList returns null.
void KVShopScreenView::replaceList(Dict* entries, int kind, SEL_MenuHandler handler) {
    removeChildByTag(kListTag, true);
    if (KVPortraitItem* list = KVPortraitItem::createWithEntries(entries, kind, this, handler)) {
        list->setAnchorPoint(CCPoint(0, 0));
        list->setPosition(CCPoint(0, 0));
        addChildAtZWithTag(list, kListZ, kListTag);
    }
}

void KVShopScreenView::showPanel(Dict* entry, int category) {
    removeChildByTag(kPanelTag, true);
    KVShopInfoItem* panel = KVShopInfoItem::createWithEntry(entry, 1, category);
    panel->setAnchorPoint(CCPoint(0, 0));
    panel->setPosition(CCPoint(0, 0));
    addChildAtZWithTag(panel, kPanelZ, kPanelTag);
}

void KVShopScreenView::showStuffTab() {
    selectTabButtons(kStuff);
    Dict* entries = buildShopConsumableEntries();
    removeChildByTag(kListTag, true);
    replaceTabHint(true);
    replaceList(entries, KVPortraitItem::kShopConsumables, menu_selector(KVShopScreenView::onStuffSelected));
    // The panel shows the first consumable numbered 0, or a null entry when there is none.
    showPanel(findFirstConsumableEntry(entries), KVShopInfoItem::kConsumable);
}

void KVShopScreenView::showHelmetsTab(CCString* className) {
    selectTabButtons(kHelmets);
    removeChildByTag(kPanelTag, true);
    replaceTabHint(true);
    replaceList(buildShopHelmetEntries(), KVPortraitItem::kShopHelmets,
                menu_selector(KVShopScreenView::onHelmetSelected));
    KVPortraitItem* list = getList();
    // Only on the first build, when entered from equipment, does the remembered helmet decide the
    // class, and `className` is then ignored.
    if (m_enteredFrom == KVMenuManager::kEquipmentState && m_firstBuild) {
        CCString* helmet = KVMenuManager::getInstance()->getSelectedShopItemName();
        // Without a remembered helmet the class rules choose, as on a later opening.
        if (helmet != nullptr) {
            // An off-sale remembered helmet leaves the list with no class selected.
            if (!helmetOffered(helmet->c_str())) return;
            KVPortraitItem::selectClass(kvdata::newString(shopScreenViewHelmetClass(helmet->c_str())), list);
            return;
        }
    }
    KVPortraitItem::selectClass(className, list);
}

void KVShopScreenView::showKelvosTab(CCString* className) {
    selectTabButtons(kKelvos);
    Dict* entries = buildShopKelvoEntries();
    // Opening the Kelvos tab removes the hint that points at its button, and shows none.
    replaceTabHint(false);
    removeChildByTag(kPanelTag, true);
    replaceList(entries, KVPortraitItem::kShopCreatures, menu_selector(KVShopScreenView::onKelvoSelected));
    KVPortraitItem* list = getList();
    if (m_enteredFrom == KVMenuManager::kTroopsState && m_firstBuild) {
        const std::string kelvo = shopScreenViewTextOf(KVMenuManager::getInstance()->getSelectedKelvoName());
        // As with helmets, a selected creature not on sale leaves the list with no class chosen.
        if (!kelvoOffered(kelvo)) return;
        KVPortraitItem::selectClass(kvdata::newString(kelvoClass(kelvo)), list);
        return;
    }
    // `className` may be "" when no creature is offered.
    KVPortraitItem::selectClass(className, list);
}

void KVShopScreenView::onStuffTabPressed(CCObject* sender) {
    (void)sender;
    showStuffTab();
}

void KVShopScreenView::onHelmetsTabPressed(CCObject* sender) {
    (void)sender;
    // Frigate is tried first; when no offered helmet has that class the best class is used, and
    // when there is none at all Frigate is kept.
    CCString* className = kvdata::newString(kFrigate);
    if (!hasShopHelmetOfClass(className)) {
        CCString* best = firstShopHelmetClass();
        if (!shopScreenViewTextOf(best).empty()) className = best;
    }
    showHelmetsTab(className);
}

void KVShopScreenView::onKelvosTabPressed(CCObject* sender) {
    (void)sender;
    CCString* className = kvdata::newString(kFrigate);
    if (!hasShopKelvoOfClass(className)) {
        CCString* best = firstShopKelvoClass();
        if (!shopScreenViewTextOf(best).empty()) className = best;
    }
    showKelvosTab(className);
}

std::string KVShopScreenView::iconKey(CCObject* icon) {
    auto* node = dynamic_cast<CCNode*>(icon);
    // Non-nodes, nodes without a user object and non-string user objects all give "".
    return node != nullptr ? shopScreenViewTextOf(kvdata::asString(node->getUserObject())) : "";
}

void KVShopScreenView::chooseEntry(CCObject* icon, const ChoiceRules& rules) {
    const std::string name = iconKey(icon);
    KVPortraitItem* list = getList();
    // Marking is done only while the tab still shows its "new" mark; a mark tag of 0 skips this
    // block.
    if (rules.markTag != 0 && getChildByTag(rules.markTag) != nullptr) {
        KVPlayerParameters* profile = KVPlayerParameters::getInstance();
        if (profile->markItemSeen(name, rules.category)) {
            if (list != nullptr) list->refreshNewMarkers();
            // The tab's mark is removed once the profile reports no unseen items of that category.
            if (!(profile->*rules.hasUnseen)()) removeChildByTag(rules.markTag, true);
        }
    }
    // Removed before the key check, so tapping a keyless icon leaves no panel shown.
    removeChildByTag(kPanelTag, true);
    if (name.empty()) return;
    CCString* key = kvdata::newString(name);
    showPanel(findCatalogueEntry(key, rules.entries()), rules.panelCategory);
    KVMenuManager* manager = KVMenuManager::getInstance();
    // The remembered helmet is what showHelmetsTab selects on a first build from the equipment
    // screen.
    if (rules.panelCategory == KVShopInfoItem::kHelmet) manager->setSelectedShopItemName(key);
    // The consumable list keeps the chosen icon highlighted across pages through the pop-up text.
    if (rules.panelCategory == KVShopInfoItem::kConsumable) manager->setPopUpText(key);
    if (list != nullptr) {
        // entries() builds a new dictionary each time it is called, so the list is refreshed from
        // current profile data.
        list->refreshPortraits(rules.handler, rules.entries(), this);
        if (auto* item = dynamic_cast<CCMenuItemSprite*>(icon)) KVPortraitItem::clearHighlights(item);
    }
}

void KVShopScreenView::onHelmetSelected(CCObject* icon) {
    chooseEntry(icon,
                {kHelmetsNewMarkTag, "Helmet", &KVPlayerParameters::hasUnseenHelmets, buildShopHelmetEntries,
                 KVShopInfoItem::kHelmet, menu_selector(KVShopScreenView::onHelmetSelected)});
}

void KVShopScreenView::onKelvoSelected(CCObject* icon) {
    chooseEntry(icon,
                {kKelvosNewMarkTag, "Kelvo", &KVPlayerParameters::hasUnseenKelvos, buildShopKelvoEntries,
                 KVShopInfoItem::kCreature, menu_selector(KVShopScreenView::onKelvoSelected)});
}

void KVShopScreenView::onStuffSelected(CCObject* icon) {
    // A mark tag of 0 skips the seen-marking step, so the null hasUnseen is never called.
    chooseEntry(icon, {0, "", nullptr, buildShopConsumableEntries, KVShopInfoItem::kConsumable,
                       menu_selector(KVShopScreenView::onStuffSelected)});
}

// Starts from the given class and falls back to the best class left only when nothing of it is
// still offered; when nothing is offered at all, the given class is kept.
void KVShopScreenView::refreshHelmetsTab(CCString* className) {
    CCString* kept = className;
    if (!hasShopHelmetOfClass(className)) {
        CCString* best = firstShopHelmetClass();
        if (!shopScreenViewTextOf(best).empty()) kept = best;
    }
    showHelmetsTab(kept);
}

void KVShopScreenView::refreshKelvosTab(CCString* className) {
    CCString* kept = className;
    if (!hasShopKelvoOfClass(className)) {
        CCString* best = firstShopKelvoClass();
        if (!shopScreenViewTextOf(best).empty()) kept = best;
    }
    showKelvosTab(kept);
}
