// The shop on the wide window: the tab shown first by where the player came from, the tab entries
// and the class chosen first, the info panel of each category, the two-press purchases with their
// pop-ups and prices, items sold for real money, Back, the hints, and the sheets a panel loads.
#include "game/shop/KVShopScreenView.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "PortraitTestSupport.h"
#include "engine/base/CCLocalizationManager.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScene.h"
#include "engine/labels/CCLabelTTF.h"
#include "engine/nodes/CCMenu.h"
#include "engine/nodes/CCMenuItemFont.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/achievements/KVAchievement.h"
#include "game/achievements/KVAchievementManager.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVGameParameters.h"
#include "game/data/KVGameSetup.h"
#include "game/data/KVPlayerParameters.h"
#include "game/menu/KVButton.h"
#include "game/menu/KVButtonItem.h"
#include "game/menu/KVMenuManager.h"
#include "game/menu/KVPortraitItem.h"
#include "game/menu/KVPortraitRadioShopIcon.h"
#include "game/menu/KVScreenStates.h"
#include "game/screens/KVTroopsScreenView.h"
#include "game/shop/KVKelvosOFXDelegate.h"
#include "game/shop/KVShopInfoItem.h"
#include "game/shop/KVStorePacks.h"

using namespace kvengine;
using kvdata::Dict;

namespace {

// The creatures `offer` writes a lock status for. A name passed to `offer` that is not in this
// list gets no record written, and every listed creature that is not named is set to 1.
const char* const kKelvos[] = {"clint", "jammer", "kapono", "kiwa",  "kiwa0", "kiwa2",
                               "sammo", "steev",  "vahine", "venus", "vesper"};
// The helmets `offer` walks in the same way as the creatures above. Every helmet the tests name
// comes from this list.
const char* const kShopScreenHelmets[] = {"claws_crown", "coconut",     "coral_crown", "diving_goggles",
                                          "nacre_crown", "pearl_tiara", "pirate_hat",  "seaweed_band",
                                          "shell_helm",  "snorkel",     "straw_hat",   "tiki_mask"};

// Gives 0 for a null node or a node with no children array, so loops bounded by it run zero times
// instead of reading through null, and an empty panel counts 0.
unsigned shopScreenChildCount(CCNode* node) {
    return node != nullptr && node->getChildren() != nullptr ? node->getChildren()->count() : 0;
}

// Null becomes the empty string, so a missing localized or class text compares equal to the cases'
// "" instead of failing on a null pointer.
std::string shopScreenTextOf(CCString* text) {
    return text != nullptr ? text->c_str() : "";
}

// The fixture for the shop tests on the wide window. After the base set-up it keeps the menu
// manager and the profile, offers a fixed set of items and gives 5000 pearls, so every test starts
// from the same shop and the same balance.
class ShopTest : public menutest::WideMenuFixture {
protected:
    void setUpWithGL() override {
        WideMenuFixture::setUpWithGL();
        // Stops when the base fixture skipped the test or failed fatally, so nothing below touches
        // an engine that was never set up.
        if (IsSkipped() || HasFatalFailure()) return;
        menu = KVMenuManager::getInstance();
        profile = KVPlayerParameters::getInstance();
        // Offered: the creatures and helmets named, nothing else; 5000 pearls.
        offer({"clint", "sammo"}, {"diving_goggles", "shell_helm", "snorkel"});
        // A fixed starting balance. Tests that need another amount call setPearls again.
        setPearls(5000);
    }
    // Writes 2 for each listed creature and helmet named in the arguments and 1 for every other
    // listed one. A call therefore replaces the whole offer rather than adding to it: offer({},
    // {}) leaves nothing on sale, which several tests use to empty a tab.
    void offer(const std::vector<std::string>& kelvos, const std::vector<std::string>& helmets) {
        // Written straight into the records: the profile's setters allow only a player's moves.
        for (const char* name : kKelvos)
            kvdata::setInt(profile->getKelvoRecord(name), "status_locked",
                           std::find(kelvos.begin(), kelvos.end(), name) != kelvos.end() ? 2 : 1);
        for (const char* name : kShopScreenHelmets)
            kvdata::setInt(profile->getHelmetRecord(name), "status_locked",
                           std::find(helmets.begin(), helmets.end(), name) != helmets.end() ? 2 : 1);
    }
    // Sets the balance to exactly `amount`, whatever it was before. With 1200 pearls,
    // setPearls(600) removes 1200 and then adds 600.
    void setPearls(int amount) {
        profile->removePearls(profile->getPearlAmount());
        profile->addPearls(amount);
    }
    /// The shop entered from `from` (0: straight in).
    KVShopScreenView* openShop(int from) {
        // A nonzero origin is entered and run for a frame first, so the shop records it as where
        // the player came from. The first test checks getEnteredFrom against it.
        if (from != 0) {
            menu->changeState(from);
            frame();
        }
        // Returns the view at once, before any frame has run, through shopView's lookup of the
        // shop slot's scene.
        menu->changeState(KVMenuManager::kShopState);
        return shopView();
    }
    // Returns the first child of the chosen scene whose kind is KVShopScreenView, or null when
    // there is no scene, no children or no such child.
    KVShopScreenView* shopView() {
        CCScene* scene = director->getRunningScene();
        // The director swaps scenes at the next frame; the state holds the new one already.
        KVStateMenu* state = menu->getSlot(KVMenuManager::kShopSlot);
        // Only a state of kind KVScreenState supplies a scene. Otherwise the director's running
        // scene is searched.
        if (state != nullptr && state->isKindOf("KVScreenState"))
            scene = static_cast<KVScreenState*>(state)->getScene();
        if (scene == nullptr || scene->getChildren() == nullptr) return nullptr;
        for (unsigned i = 0; i < scene->getChildren()->count(); ++i) {
            auto* child = static_cast<CCNode*>(scene->getChildren()->objectAtIndex(i));
            if (child->isKindOf("KVShopScreenView")) return static_cast<KVShopScreenView*>(child);
        }
        return nullptr;
    }
    // Null unless the child under kPanelTag exists and is a KVShopInfoItem, so tests may call it
    // after a panel has been removed.
    static KVShopInfoItem* panelOf(KVShopScreenView* view) {
        CCNode* panel = view->getChildByTag(KVShopScreenView::kPanelTag);
        return panel != nullptr && panel->isKindOf("KVShopInfoItem") ? static_cast<KVShopInfoItem*>(panel)
                                                                     : nullptr;
    }
    /// The open tab: the tag of the tab menu whose button is disabled.
    static int openTab(KVShopScreenView* view) {
        // Gives 0 when no tab button is disabled and the tab's tag when exactly one is. It gives
        // -1 once a second disabled button is found. For example, two disabled buttons give -1, so
        // a test expecting a single open tab fails.
        int open = 0;
        for (int tag : {KVShopScreenView::kKelvosTabTag, KVShopScreenView::kHelmetsTabTag,
                        KVShopScreenView::kStuffTabTag}) {
            CCNode* tabMenu = view->getChildByTag(tag);
            // Each tab menu holds its button under tag 1. A missing menu, or a child that is not a
            // CCMenuItem, is skipped.
            auto* item = tabMenu != nullptr ? dynamic_cast<CCMenuItem*>(tabMenu->getChildByTag(1)) : nullptr;
            if (item != nullptr && !item->isEnabled()) open = open == 0 ? tag : -1;
        }
        return open;
    }
    /// What the panel shows: the entry's name ("" without a panel or entry).
    static std::string panelItem(KVShopScreenView* view) {
        KVShopInfoItem* panel = panelOf(view);
        // The result is compared with keys such as "clint" or "snorkel"; the creature sold without
        // a catalogue entry shows that its title is a different text.
        return panel != nullptr ? kvdata::textAt(panel->getEntry(), "sprite_name") : "";
    }
    // The panel's button node is a KVButton that wraps the item carrying the caption and the
    // enabled state. The result is null when the panel shows no button, as for a full consumable
    // or a bought pack.
    static KVButtonItem* buttonOf(KVShopInfoItem* panel) {
        CCNode* button = panel != nullptr ? panel->getChildByTag(KVShopInfoItem::kButtonTag) : nullptr;
        return button != nullptr && button->isKindOf("KVButton") ? static_cast<KVButton*>(button)->getItem()
                                                                 : nullptr;
    }
    // Gives "" for no item or no label text, so a missing button never equals a price caption.
    static std::string captionOf(KVButtonItem* item) {
        const char* text = item != nullptr ? item->getLabelString() : nullptr;
        return text != nullptr ? text : "";
    }
    /// The panel's button pressed, as its target sees it.
    static void press(KVShopInfoItem* panel, void (KVShopInfoItem::*handler)(CCObject*)) {
        (panel->*handler)(buttonOf(panel));
    }
    /// A catalogue entry put into the loaded catalogue.
    static Dict* sell(const char* key, const char* category, const char* identifier, int cost, int quantity,
                      const char* currency = "pearl") {
        // Builds a catalogue entry whose title is its identifier, then stores it under `key` in
        // the loaded catalogue. That is where the panels read prices from: sell(... 500 ...) makes
        // the snorkel button read "500".
        Dict* entry = kvdata::newDict();
        kvdata::setText(entry, "category", category);
        kvdata::setText(entry, "deliverable_identifier", identifier);
        kvdata::setText(entry, "title", identifier);
        kvdata::setInt(entry, "cost", cost);
        kvdata::setInt(entry, "quantity", quantity);
        kvdata::setText(entry, "currency_identifier", currency);
        KVKelvosOFXDelegate::getInstance()->getCatalogue()->setObject(entry, key);
        return entry;
    }
    void setBypass(bool on) {
        kvdata::setText(KVGameSetup::getInstance()->getConfiguration(), "IgnoreOFXForPlists",
                        on ? "YES" : "NO");
    }

    // Both pointers are set in setUpWithGL. The recruiting test reassigns `profile` after it
    // releases the instance.
    KVMenuManager* menu = nullptr;
    KVPlayerParameters* profile = nullptr;
};

// Each case sets the offer, the remembered creature and shop item, and the pop-up kind. It then
// enters the shop from a given state and checks the open tab, the list's class and the panel's
// item.
TEST_F(ShopTest, TheFirstTabFollowsWhereThePlayerCameFrom) {
    struct Case {
        const char* what;
        int from;
        const char* kelvo;  // the menu manager's selected creature (null: none)
        const char* helmet; // its selected shop item
        // Written into the menu manager before entry. The case labelled "lack of pearls" sets 1.
        int popUpKind;
        std::vector<std::string> offeredKelvos;
        std::vector<std::string> offeredHelmets;
        int tab;
        // Read only when the open tab is not the Stuff tab.
        const char* listClass; // "" : no class chosen
        const char* panel;     // the panel's item, "" : no panel
    };
    // A remembered creature or helmet that is on sale opens its tab on that item. One that is not
    // on sale opens the same tab with no class and no panel. The "elsewhere" cases depend only on
    // the offer: creatures, helmets only, or nothing, which ends on tentacle_grip.
    const Case cases[] = {
        {"troops, offered creature",
         11,
         "clint",
         nullptr,
         0,
         {"clint", "sammo"},
         {"snorkel"},
         3,
         "Frigate",
         "clint"},
        {"troops, creature not offered", 11, "steev", nullptr, 0, {"clint", "sammo"}, {}, 3, "", ""},
        {"equipment, offered helmet",
         15,
         "steev",
         "snorkel",
         0,
         {"clint"},
         {"snorkel", "shell_helm"},
         4,
         "Torpedo",
         "snorkel"},
        {"equipment, helmet not offered", 15, "steev", "straw_hat", 0, {"clint"}, {"snorkel"}, 4, "", ""},
        {"equipment, no helmet remembered",
         15,
         "steev",
         nullptr,
         0,
         {},
         {"snorkel", "diving_goggles"},
         4,
         "Frigate",
         "diving_goggles"},
        {"lack of pearls", 24, "clint", nullptr, 1, {"clint", "sammo"}, {"snorkel"}, 5, "", "tentacle_grip"},
        {"elsewhere, creatures",
         9,
         nullptr,
         nullptr,
         0,
         {"clint", "sammo"},
         {"snorkel"},
         3,
         "Frigate",
         "clint"},
        {"elsewhere, helmets only",
         9,
         nullptr,
         nullptr,
         0,
         {},
         {"snorkel", "shell_helm"},
         4,
         "Destroyer",
         "shell_helm"},
        {"elsewhere, nothing offered", 9, nullptr, nullptr, 0, {}, {}, 5, "", "tentacle_grip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        offer(c.offeredKelvos, c.offeredHelmets);
        // For the case entering from kItemPopUpState, the troops screen is made current and run
        // for a frame first; openShop then enters the pop-up state and then the shop.
        if (c.from == KVMenuManager::kItemPopUpState) {
            menu->changeState(KVMenuManager::kTroopsState);
            frame();
        }
        // Null clears the remembered creature, so an earlier case's choice cannot decide this
        // case's tab.
        menu->setSelectedKelvoName(c.kelvo != nullptr ? kvdata::newString(c.kelvo) : nullptr);
        menu->setSelectedShopItemName(c.helmet != nullptr ? kvdata::newString(c.helmet) : nullptr);
        menu->popUpKind = c.popUpKind;
        // The remembered names and the pop-up kind are all in place before openShop runs.
        KVShopScreenView* view = openShop(c.from);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->getEnteredFrom(), c.from);
        EXPECT_EQ(openTab(view), c.tab);
        KVPortraitItem* list = view->getList();
        ASSERT_NE(list, nullptr);
        // The list's class is not checked on the Stuff tab.
        if (c.tab != KVShopScreenView::kStuffTabTag) {
            EXPECT_EQ(shopScreenTextOf(list->getCurrentClass()), c.listClass);
        }
        EXPECT_EQ(panelItem(view), c.panel);
        // One frame lets the director show the shop scene before the state changes away.
        frame();
        menu->changeState(KVMenuManager::kWorldMapState);
        frame();
    }
}

// firstShopKelvoClass returns the best offered class and, as the cases show, also writes the
// chosen creature into the menu manager. The helmet finder and the tab buttons are checked
// afterwards.
TEST_F(ShopTest, TheBestClassOfATabWinsByClassOrderAndTheLastItemOfARank) {
    struct Case {
        std::vector<std::string> kelvos;
        const char* best;
        const char* selected; // the menu manager's creature afterwards
    };
    // Rank order from the cases: Frigate above Destroyer above Torpedo. An empty offer returns ""
    // and leaves the selection at "before".
    const Case cases[] = {
        {{}, "", "before"},
        {{"kiwa", "vahine"}, "Torpedo", "kiwa"}, // a class of no rank never beats Torpedo
        {{"kiwa", "kiwa0"}, "Torpedo", "kiwa0"}, // equal rank: the later one
        {{"kiwa", "sammo"}, "Destroyer", "sammo"},
        {{"sammo", "vesper"}, "Frigate", "vesper"}, // a later Frigate outranks a Destroyer
        {{"clint", "sammo"}, "Frigate", "clint"},   // a Frigate is never outranked
        {{"sammo", "steev"}, "Destroyer", "steev"}, // equal rank: the later one
        {{"clint", "vesper"}, "Frigate", "vesper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.best);
        offer(c.kelvos, {});
        // Reset to "before" for every case, so the empty case shows that the call leaves the
        // selection alone.
        menu->setSelectedKelvoName(kvdata::newString("before"));
        EXPECT_EQ(shopScreenTextOf(KVShopScreenView::firstShopKelvoClass()), c.best);
        EXPECT_EQ(shopScreenTextOf(menu->getSelectedKelvoName()), c.selected);
    }
    // With pearl_tiara, snorkel and shell_helm offered, the best helmet class is Destroyer. A
    // Zodiac helmet is among them and no Frigate one is.
    offer({}, {"pearl_tiara", "snorkel", "shell_helm"});
    EXPECT_EQ(shopScreenTextOf(KVShopScreenView::firstShopHelmetClass()), "Destroyer");
    EXPECT_TRUE(KVShopScreenView::hasShopHelmetOfClass(kvdata::newString("Zodiac")));
    EXPECT_FALSE(KVShopScreenView::hasShopHelmetOfClass(kvdata::newString("Frigate")));
    offer({}, {});
    EXPECT_EQ(shopScreenTextOf(KVShopScreenView::firstShopHelmetClass()), "");

    // The tab buttons: Frigate whenever a Frigate item is offered, else the best class; with
    // nothing offered Frigate and an empty list.
    offer({"clint", "sammo"}, {"pearl_tiara", "snorkel"});
    // Entered from state 9 with both creatures and helmets offered. A frame runs before the tab
    // presses.
    KVShopScreenView* view = openShop(9);
    ASSERT_NE(view, nullptr);
    frame();
    // Torpedo, on snorkel: of the two helmets offered, snorkel's class ranks first and no Frigate
    // helmet is offered.
    view->onHelmetsTabPressed(nullptr);
    EXPECT_EQ(openTab(view), KVShopScreenView::kHelmetsTabTag);
    EXPECT_EQ(shopScreenTextOf(view->getList()->getCurrentClass()), "Torpedo");
    EXPECT_EQ(panelItem(view), "snorkel");
    view->onKelvosTabPressed(nullptr);
    EXPECT_EQ(shopScreenTextOf(view->getList()->getCurrentClass()), "Frigate");
    EXPECT_EQ(panelItem(view), "clint");
    // With nothing offered, pressing Helmets leaves the list on Frigate with zero entries and
    // removes the panel.
    offer({}, {});
    view->onHelmetsTabPressed(nullptr);
    EXPECT_EQ(shopScreenTextOf(view->getList()->getCurrentClass()), "Frigate");
    EXPECT_EQ(view->getList()->getEntryCount(), 0);
    EXPECT_EQ(panelOf(view), nullptr);
}

// The consumable entries cover the whole game-data table whatever the offer. Helmet and creature
// entries cover only what is offered, and creature stats are levelled.
TEST_F(ShopTest, TabEntriesComeFromTheGameDataAndTheProfile) {
    offer({"clint", "kiwa0"}, {"snorkel"});
    Dict* consumables = KVShopScreenView::buildShopConsumableEntries();
    EXPECT_EQ(kvdata::countOf(consumables),
              kvdata::countOf(KVGameParameters::getInstance()->getConsumables()));
    // Sushi's profile record has no status, so its entry carries "0". Each entry also keeps its
    // own name under "key".
    Dict* sushi = kvdata::dictAt(consumables, "sushi");
    EXPECT_EQ(kvdata::textAt(sushi, "status_locked"), "0"); // no status in the profile record
    EXPECT_EQ(kvdata::textAt(sushi, "key"), "sushi");
    // The finder's first consumable is tentacle_grip, the item the shop opens on when nothing else
    // is offered.
    EXPECT_EQ(kvdata::textAt(KVShopScreenView::findFirstConsumableEntry(consumables), "name"),
              "tentacle_grip");

    // Snorkel is the only helmet offered here, and its entry carries the profile's status 2.
    Dict* helmets = KVShopScreenView::buildShopHelmetEntries();
    EXPECT_EQ(kvdata::keysOf(helmets), std::vector<std::string>{"snorkel"});
    EXPECT_EQ(kvdata::textAt(kvdata::dictAt(helmets, "snorkel"), "status_locked"), "2");

    // A creature offered at level 3 shows its level-3 stats; one without "init_level" its own.
    Dict* kelvos = KVShopScreenView::buildShopKelvoEntries();
    // Only the two offered creatures appear, in this key order.
    EXPECT_EQ(kvdata::keysOf(kelvos), (std::vector<std::string>{"clint", "kiwa0"}));
    KVGameParameters* data = KVGameParameters::getInstance();
    Dict* levelled = kvdata::asDict(kvdata::deepCopy(data->getKelvoStats("kiwa0")));
    data->applyLevelUps(levelled, 3);
    // kiwa0's HP equals its stats after applyLevelUps(..., 3). The next line shows that levelling
    // changed HP, so the match is not trivial; clint's entry keeps its base HP.
    EXPECT_FLOAT_EQ(kvdata::floatAt(kvdata::dictAt(kelvos, "kiwa0"), "HP"), kvdata::floatAt(levelled, "HP"));
    EXPECT_NE(kvdata::floatAt(levelled, "HP"), kvdata::floatAt(data->getKelvoStats("kiwa0"), "HP"));
    EXPECT_FLOAT_EQ(kvdata::floatAt(kvdata::dictAt(kelvos, "clint"), "HP"),
                    kvdata::floatAt(data->getKelvoStats("clint"), "HP"));
    // Steev is not offered, so the lookup among the creature entries returns null.
    EXPECT_EQ(KVShopScreenView::findCatalogueEntry(kvdata::newString("steev"), kelvos), nullptr);
}

// Panels built straight from entries, without going through the shop screen.
TEST_F(ShopTest, PanelsShowPricesStatsAndTheBuyButtonByTheirRules) {
    // A fraction below 1 shows as a percentage ("  25%"). Whole numbers get leading spaces ("
    // 1", "  120").
    EXPECT_EQ(KVShopInfoItem::statText(0.25f), "  25%");
    EXPECT_EQ(KVShopInfoItem::statText(0), "   0");
    EXPECT_EQ(KVShopInfoItem::statText(1), "   1");
    EXPECT_EQ(KVShopInfoItem::statText(120), "  120");
    // A sheet name gets "_frontend" before "_ss" unless it already has it. sheetFolder strips both
    // suffixes back to the base name.
    EXPECT_EQ(KVShopInfoItem::menuSheetName("straw_hat_ss"), "straw_hat_frontend_ss");
    EXPECT_EQ(KVShopInfoItem::menuSheetName("straw_hat_frontend_ss"), "straw_hat_frontend_ss");
    EXPECT_EQ(KVShopInfoItem::sheetFolder("straw_hat_frontend_ss"), "straw_hat");
    EXPECT_EQ(KVShopInfoItem::sheetFolder("clint_ss"), "clint");

    // Consumables: the button by the amount owned against "max_amount".
    struct Consumable {
        const char* what;
        const char* maximum; // null: none
        int owned;
        bool button;
    };
    // A catalogue price of 80, so a panel that shows a button reads "80".
    sell("consumables.sushi", "consumables", "sushi", 80, 1);
    // The button appears only with room under max_amount: 4 of 5 shows it and 5 of 5 hides it.
    // With no max_amount there is no button at all.
    for (const Consumable& c : {Consumable{"full", "5", 5, false}, Consumable{"room for one", "5", 4, true},
                                Consumable{"no maximum", nullptr, 0, false}}) {
        SCOPED_TRACE(c.what);
        Dict* entry = kvdata::asDict(
            kvdata::deepCopy(KVGameParameters::getInstance()->getConsumableDefinition("sushi")));
        if (c.maximum != nullptr)
            kvdata::setText(entry, "max_amount", c.maximum);
        else
            entry->removeObjectForKey("max_amount");
        // Adds the difference so the count ends at exactly c.owned. From 2 owned, a case asking
        // for 5 adds 3.
        profile->addConsumable("sushi", c.owned - profile->getConsumableAmount("sushi"));
        KVShopInfoItem* panel = KVShopInfoItem::createWithEntry(entry, 1, KVShopInfoItem::kConsumable);
        EXPECT_EQ(buttonOf(panel) != nullptr, c.button);
        if (c.button) {
            EXPECT_EQ(captionOf(buttonOf(panel)), "80");
        }
    }

    // A pack's description holds the catalogue quantity; an unknown pearl item is "Unknow item".
    Dict* pack = kvdata::asDict(
        kvdata::deepCopy(KVGameParameters::getInstance()->getConsumableDefinition("miracle_pack")));
    KVShopInfoItem* packPanel = KVShopInfoItem::createWithEntry(pack, 1, KVShopInfoItem::kConsumable);
    auto* description = dynamic_cast<CCLabelTTF*>(packPanel->getChildByTag(KVShopInfoItem::kDescriptionTag));
    ASSERT_NE(description, nullptr);
    // The description is found by its tag. A missing label stops the test before the text check.
    EXPECT_NE(std::string(description->getString()).find("15"), std::string::npos)
        << description->getString();

    // Helmets: the catalogue price, or the game data's under "IgnoreOFXForPlists".
    Dict* snorkel =
        kvdata::asDict(kvdata::deepCopy(KVGameParameters::getInstance()->getHelmetDefinition("snorkel")));
    // The game data says 80 and the catalogue 500, so the caption shows which source priced the
    // button.
    kvdata::setInt(snorkel, "cost", 80);
    sell("helmets.snorkel", "helmets", "snorkel", 500, 1);
    EXPECT_EQ(captionOf(buttonOf(KVShopInfoItem::createWithEntry(snorkel, 1, KVShopInfoItem::kHelmet))),
              "500");
    // Under the bypass the same entry shows 80. The bypass is turned off again before the stats
    // checks.
    setBypass(true);
    EXPECT_EQ(captionOf(buttonOf(KVShopInfoItem::createWithEntry(snorkel, 1, KVShopInfoItem::kHelmet))),
              "80");
    setBypass(false);

    // Stats: a helmet lists the bonuses it really gives and nothing else; a creature its base
    // stats and the strength of its own gift.
    struct Stats {
        const char* name;
        int category;
        std::vector<std::string> keys;
    };
    const Stats stats[] = {
        {"coral_crown", KVShopInfoItem::kHelmet, {"DMG AoE", "Range AoE"}},
        {"diving_goggles", KVShopInfoItem::kHelmet, {"DMG Target", "Range Target"}},
        {"snorkel", KVShopInfoItem::kHelmet, {"Dash Per Turn", "Move Power"}},
        {"straw_hat", KVShopInfoItem::kHelmet, {"HP", "Dodge"}},
        {"steev", KVShopInfoItem::kCreature, {"HP", "SP", "DMG Melee", "Defense", "DMG AoE"}},
        {"clint", KVShopInfoItem::kCreature, {"HP", "SP", "DMG Melee", "Defense", "DMG Target"}},
        {"vahine", KVShopInfoItem::kCreature, {"HP", "SP", "DMG Melee", "Defense", "Heal"}},
        {"kiwa", KVShopInfoItem::kCreature, {"HP", "SP", "DMG Melee", "Defense", "Dash Per Turn"}},
    };
    KVGameParameters* parameters = KVGameParameters::getInstance();
    for (const Stats& c : stats) {
        SCOPED_TRACE(c.name);
        // Helmets use their definition and creatures their stats. statRows is told which kind it
        // is given.
        const bool helmet = c.category == KVShopInfoItem::kHelmet;
        Dict* entry = kvdata::asDict(kvdata::deepCopy(helmet ? parameters->getHelmetDefinition(c.name)
                                                             : parameters->getKelvoStats(c.name)));
        ASSERT_NE(entry, nullptr);
        std::vector<std::string> keys;
        // Each row pairs a stat key with a text key, and that text key must have a localized
        // string in the current language.
        for (const auto& row : KVShopInfoItem::statRows(entry, helmet)) {
            keys.emplace_back(row.first);
            EXPECT_NE(getLocalizedString(row.second), nullptr) << "no text for " << row.second;
        }
        // The keys must match in order, such as snorkel's two rows or steev's five.
        EXPECT_EQ(keys, c.keys);
        // The panel writes a value for every row, the game data's value.
        KVShopInfoItem* panel = KVShopInfoItem::createWithEntry(entry, 1, c.category);
        // The values node holds one child per row. The first value, tag 1, must read statText of
        // the entry's first key.
        CCNode* values = panel->getChildByTag(KVShopInfoItem::kStatsValuesTag);
        ASSERT_NE(values, nullptr);
        ASSERT_EQ(shopScreenChildCount(values), c.keys.size());
        auto* first = dynamic_cast<CCMenuItemFont*>(values->getChildByTag(1));
        ASSERT_NE(first, nullptr);
        auto* label = dynamic_cast<CCLabelTTF*>(first->getLabel());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(std::string(label->getString()),
                  KVShopInfoItem::statText(kvdata::floatAt(entry, c.keys[0])));
    }
    // A helmet with more bonuses than rows shows the first five.
    Dict* everything =
        kvdata::asDict(kvdata::deepCopy(KVGameParameters::getInstance()->getHelmetDefinition("snorkel")));
    for (const char* key : {"HP", "SP", "DMG Melee", "Defense", "DMG AoE", "Heal"})
        kvdata::setText(everything, key, "3");
    // Six keys are set to "3" on top of snorkel's own bonuses, yet only kStatRows rows come back.
    EXPECT_EQ(KVShopInfoItem::statRows(everything, true).size(), KVShopInfoItem::kStatRows);

    // A creature the catalogue does not sell: its sprite name "(not on OFX)" and the data's price.
    KVKelvosOFXDelegate::getInstance()->getCatalogue()->removeObjectForKey("kelvos.clint");
    Dict* clint = kvdata::asDict(kvdata::deepCopy(KVGameParameters::getInstance()->getKelvoStats("clint")));
    clint->removeObjectForKey("cost");
    EXPECT_EQ(captionOf(buttonOf(KVShopInfoItem::createWithEntry(clint, 1, KVShopInfoItem::kCreature))),
              "Cost : todo");
    kvdata::setInt(clint, "cost", 640);
    KVShopInfoItem* creaturePanel = KVShopInfoItem::createWithEntry(clint, 1, KVShopInfoItem::kCreature);
    EXPECT_EQ(captionOf(buttonOf(creaturePanel)), "640");
    // The title may be any label among the panel's direct children.
    bool titled = false;
    for (unsigned i = 0; i < shopScreenChildCount(creaturePanel); ++i) {
        auto* label =
            dynamic_cast<CCLabelTTF*>(static_cast<CCNode*>(creaturePanel->getChildren()->objectAtIndex(i)));
        if (label != nullptr && std::string(label->getString()) == "clint (not on OFX)") titled = true;
    }
    EXPECT_TRUE(titled);
    // Bad input: no entry, or a mode other than 1, leaves the panel empty.
    EXPECT_EQ(shopScreenChildCount(KVShopInfoItem::createWithEntry(nullptr, 1, KVShopInfoItem::kHelmet)), 0u);
    EXPECT_EQ(shopScreenChildCount(KVShopInfoItem::createWithEntry(snorkel, 2, KVShopInfoItem::kHelmet)), 0u);
}

// An item's name, yellow over its description, keeps to the description's column in every
// language: a long one ("agarre de tentáculo") ran over the item grid beside the panel.
TEST_F(ShopTest, EveryConsumablesNameKeepsToTheDescriptionsColumn) {
    // Every consumable in the game data, checked in all five languages.
    Dict* consumables = KVGameParameters::getInstance()->getConsumables();
    ASSERT_NE(consumables, nullptr);
    const std::vector<std::string> names = kvdata::keysOf(consumables);
    ASSERT_FALSE(names.empty());
    for (int language = 0; language < 5; ++language) {
        KVGameSetup::getInstance()->setLanguage(language);
        for (const std::string& name : names) {
            SCOPED_TRACE(name + " in language " + std::to_string(language));
            Dict* entry = kvdata::asDict(kvdata::deepCopy(kvdata::dictAt(consumables, name)));
            KVShopInfoItem* panel = KVShopInfoItem::createWithEntry(entry, 1, KVShopInfoItem::kConsumable);
            // The title is picked by colour, red 255 and blue 0. When several labels match, the
            // last one among the children wins.
            CCLabelTTF* title = nullptr;
            for (unsigned i = 0; i < shopScreenChildCount(panel); ++i) {
                auto* label =
                    dynamic_cast<CCLabelTTF*>(static_cast<CCNode*>(panel->getChildren()->objectAtIndex(i)));
                if (label != nullptr && label->getColor().b == 0 && label->getColor().r == 255) title = label;
            }
            ASSERT_NE(title, nullptr);
            auto* description =
                dynamic_cast<CCLabelTTF*>(panel->getChildByTag(KVShopInfoItem::kDescriptionTag));
            ASSERT_NE(description, nullptr);
            // The drawn width, content width times horizontal scale, may exceed the description's
            // width by at most half a point.
            EXPECT_LE(title->getContentSize().width * title->getScaleX(),
                      description->getContentSize().width + 0.5f)
                << title->getString();
        }
    }
    // Sets the language back to 0 so that later tests do not run in the last language set here.
    KVGameSetup::getInstance()->setLanguage(0);
}

// The first press arms the button and the second pays. On success the helmet leaves the tab.
TEST_F(ShopTest, AHelmetTakesTwoPressesLeavesTheTabAndIsPaidAtItsPrice) {
    struct Case {
        const char* what;
        int pearls;
        bool bypass;
        int pearlsAfter;
        int status; // of "snorkel" afterwards
        int popUpKind;
    };
    // 600 pearls minus the 500 catalogue price leaves 100, and the status becomes 0. With 400,
    // below 500, nothing changes and the status stays 2. Under the bypass, 100 minus 80 leaves 20.
    const Case cases[] = {
        {"enough pearls", 600, false, 100, 0, 5},
        {"too few pearls", 400, false, 400, 2, 1},
        {"game-data price", 100, true, 20, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The offer, the catalogue price and the data price are set again for every case, because
        // a successful case unlocked snorkel and changed the balance.
        offer({}, {"snorkel", "shell_helm"});
        sell("helmets.snorkel", "helmets", "snorkel", 500, 1);
        kvdata::setInt(KVGameParameters::getInstance()->getHelmetDefinition("snorkel"), "cost", 80);
        setBypass(c.bypass);
        setPearls(c.pearls);
        // A remembered helmet and entry from 15 open the Helmets tab on snorkel, as in the first
        // test's "equipment, offered helmet" case.
        menu->setSelectedShopItemName(kvdata::newString("snorkel"));
        KVShopScreenView* view = openShop(15);
        ASSERT_NE(view, nullptr);
        frame();
        KVShopInfoItem* panel = panelOf(view);
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(panelItem(view), "snorkel");
        // Cleared so that the value read after the second press is the one that press wrote.
        menu->popUpKind = 0;
        press(panel, &KVShopInfoItem::onBuyHelmetPressed);
        EXPECT_TRUE(panel->isConfirming());
        EXPECT_EQ(captionOf(buttonOf(panel)), "Buy");
        EXPECT_EQ(profile->getPearlAmount(), c.pearls);
        // The second press pays, or is refused when the balance is below the price.
        press(panel, &KVShopInfoItem::onBuyHelmetPressed);
        EXPECT_EQ(profile->getPearlAmount(), c.pearlsAfter);
        EXPECT_EQ(profile->getHelmetLockStatus("snorkel"), c.status);
        EXPECT_EQ(menu->popUpKind, c.popUpKind);
        // Status 0 marks the bought case. The refused case keeps 2.
        if (c.status == 0) {
            // Gone from the tab, which reopens on the next best class.
            EXPECT_FALSE(kvdata::hasKey(view->getList()->getEntries(), "snorkel"));
            EXPECT_EQ(shopScreenTextOf(view->getList()->getCurrentClass()), "Destroyer");
            EXPECT_EQ(panelItem(view), "shell_helm");
        } else {
            // Refused: the same panel, disarmed; a third press arms again.
            EXPECT_EQ(panelOf(view), panel);
            EXPECT_FALSE(panel->isConfirming());
            press(panel, &KVShopInfoItem::onBuyHelmetPressed);
            EXPECT_TRUE(panel->isConfirming());
        }
        frame();
        // Back leads to the equipment screen, the pop-up over the shop notwithstanding.
        view->onBackPressed(nullptr);
        EXPECT_EQ(menu->getCurrentState(), KVMenuManager::kEquipmentState);
        frame();
    }
    setBypass(false);
}

// Recruiting sammo from the troops origin reopens the tab on clint's Frigate class. A second
// recruit, with no catalogue entry, is then checked against a profile fetched anew.
TEST_F(ShopTest, RecruitingTheLastCreatureOfAClassReopensTheTabOnTheNextClassAndIsSaved) {
    offer({"clint", "sammo"}, {});
    setPearls(2000);
    menu->setSelectedKelvoName(kvdata::newString("sammo"));
    KVShopScreenView* view = openShop(11);
    ASSERT_NE(view, nullptr);
    frame();
    KVShopInfoItem* panel = panelOf(view);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panelItem(view), "sammo");
    // Counts EVENT_KELVO_RECRUITED while the presses run.
    menutest::Recorder recorder;
    recorder.observe(EVENT_KELVO_RECRUITED);
    // The first press arms the button and shows "Recruit". The second recruits.
    press(panel, &KVShopInfoItem::onRecruitKelvoPressed);
    EXPECT_EQ(captionOf(buttonOf(panel)), "Recruit");
    press(panel, &KVShopInfoItem::onRecruitKelvoPressed);
    EXPECT_EQ(recorder.count("EVENT_KELVO_RECRUITED"), 1);
    // 2000 minus 1000 leaves 1000, the price the loaded catalogue gives sammo.
    EXPECT_EQ(profile->getPearlAmount(), 1000);
    EXPECT_EQ(shopScreenTextOf(view->getList()->getCurrentClass()), "Frigate");
    EXPECT_EQ(panelItem(view), "clint");
    frame();

    // Without a catalogue entry the creature is unlocked for the data's price, and saved.
    KVKelvosOFXDelegate::getInstance()->getCatalogue()->removeObjectForKey("kelvos.clint");
    // The data price of 300: after the two presses, 1000 minus 300 leaves 700.
    kvdata::setInt(KVGameParameters::getInstance()->getKelvoStats("clint"), "cost", 300);
    view->onKelvosTabPressed(nullptr);
    panel = panelOf(view);
    ASSERT_NE(panel, nullptr);
    press(panel, &KVShopInfoItem::onRecruitKelvoPressed);
    press(panel, &KVShopInfoItem::onRecruitKelvoPressed);
    EXPECT_EQ(profile->getPearlAmount(), 700);
    // With both offered creatures recruited, nothing is left on the tab to show a panel for.
    EXPECT_EQ(panelOf(view), nullptr);
    frame();
    // The instance is released and fetched again. The lock statuses and the 700 pearls must read
    // back, which the test takes as the purchase having been saved.
    profile->release();
    profile = KVPlayerParameters::getInstance();
    EXPECT_EQ(profile->getKelvoLockStatus("clint"), 0);
    EXPECT_EQ(profile->getKelvoLockStatus("sammo"), 0);
    EXPECT_EQ(profile->getPearlAmount(), 700);
}

// Sushi is sold in lots of 5 up to a max_amount of 10.
TEST_F(ShopTest, AConsumableIsBoughtUpToItsMaximumAndItsButtonComesBackWhileThereIsRoom) {
    struct Case {
        const char* what;
        int owned;
        int ownedAtPress; // changed after the panel was built
        int ownedAfter;
        int popUpKind;
        bool buttonAfter;
    };
    // 0 + 5 = 5 leaves room, so the button stays. 5 + 5 = 10 fills the bag and the button goes. In
    // the last case the count jumps from 4 to 9 after the panel is built, and 9 + 5 would pass 10,
    // so the buy is refused with kind 3 and no pearls taken.
    const Case cases[] = {
        {"room for one pack", 0, 0, 5, 5, true},
        {"fills the bag", 5, 5, 10, 5, false},
        {"bag filled meanwhile", 4, 9, 9, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The catalogue sells 5 for 80 pearls.
        sell("consumables.sushi", "consumables", "sushi", 80, 5);
        kvdata::setInt(KVGameParameters::getInstance()->getConsumableDefinition("sushi"), "max_amount", 10);
        profile->addConsumable("sushi", c.owned - profile->getConsumableAmount("sushi"));
        setPearls(1000);
        KVShopScreenView* view = openShop(24);
        ASSERT_NE(view, nullptr);
        frame();
        view->onStuffTabPressed(nullptr);
        // A panel built from the catalogue-matched entry replaces the Stuff tab's panel at z 3
        // under kPanelTag, so both the shop and panelOf see it.
        Dict* entry = KVShopScreenView::findCatalogueEntry(kvdata::newString("sushi"),
                                                           KVShopScreenView::buildShopConsumableEntries());
        auto* panel = KVShopInfoItem::createWithEntry(entry, 1, KVShopInfoItem::kConsumable);
        view->removeChildByTag(KVShopScreenView::kPanelTag, true);
        view->addChildAtZWithTag(panel, 3, KVShopScreenView::kPanelTag);
        ASSERT_NE(buttonOf(panel), nullptr);
        // Moves the count after the panel has decided to show its button. The change is zero in
        // the first two cases.
        profile->addConsumable("sushi", c.ownedAtPress - c.owned);
        menutest::Recorder recorder;
        recorder.observe(SCREEN_MENU_BUY_CONSUMABLE);
        menu->popUpKind = 0;
        // The first press only arms the button, so the count is unchanged.
        press(panel, &KVShopInfoItem::onBuyConsumablePressed);
        EXPECT_EQ(profile->getConsumableAmount("sushi"), c.ownedAtPress);
        press(panel, &KVShopInfoItem::onBuyConsumablePressed);
        EXPECT_EQ(profile->getConsumableAmount("sushi"), c.ownedAfter);
        EXPECT_EQ(menu->popUpKind, c.popUpKind);
        // The "Menu - Buy - Consumable" notification and the charge of 80 (1000 - 80 = 920) come
        // only with kind 5.
        EXPECT_EQ(recorder.count("Menu - Buy - Consumable"), c.popUpKind == 5 ? 1 : 0);
        EXPECT_EQ(profile->getPearlAmount(), c.popUpKind == 5 ? 920 : 1000);
        EXPECT_EQ(buttonOf(panel) != nullptr, c.buttonAfter);
        frame();
        menu->changeState(KVMenuManager::kWorldMapState);
        frame();
    }
}

TEST_F(ShopTest, AnItemSoldForRealMoneyIsShownButNeverSoldNorDelivered) {
    // A price in "EUR" with cost 0 and a quantity of 1000.
    sell("consumables.sushi", "consumables", "sushi", 0, 1000, "EUR");
    setPearls(50);
    // The sushi count is set to 0 so that any delivery would show.
    profile->addConsumable("sushi", -profile->getConsumableAmount("sushi"));
    KVShopScreenView* view = openShop(9);
    ASSERT_NE(view, nullptr);
    frame();
    Dict* entry = KVShopScreenView::findCatalogueEntry(kvdata::newString("sushi"),
                                                       KVShopScreenView::buildShopConsumableEntries());
    auto* panel = KVShopInfoItem::createWithEntry(entry, 1, KVShopInfoItem::kConsumable);
    view->removeChildByTag(KVShopScreenView::kPanelTag, true);
    view->addChildAtZWithTag(panel, 3, KVShopScreenView::kPanelTag);
    frame();
    KVButtonItem* button = buttonOf(panel);
    ASSERT_NE(button, nullptr);
    // The button is shown disabled and dimmed below full opacity.
    EXPECT_EQ(captionOf(button), "Not sold in this edition");
    EXPECT_FALSE(button->isEnabled());
    EXPECT_LT(button->getOpacity(), 255);
    menutest::Recorder recorder;
    recorder.observe(EVENT_BUTTON_INVALIDATED);
    recorder.observe(EVENT_PURCHASE_DONE);
    // Two taps at the button's centre go through the touch path. The two handler calls after them
    // skip it.
    const CCPoint centre = centreOf(panel->getChildByTag(KVShopInfoItem::kButtonTag));
    tap(centre.x, centre.y);
    tap(centre.x, centre.y);
    // Even a press that reached the handler delivers nothing.
    press(panel, &KVShopInfoItem::onBuyConsumablePressed);
    press(panel, &KVShopInfoItem::onBuyConsumablePressed);
    // Two invalidation notifications across the four presses, no purchase, no sushi delivered and
    // the 50 pearls untouched.
    EXPECT_EQ(recorder.count("EVENT_BUTTON_INVALIDATED"), 2);
    EXPECT_EQ(recorder.count("EVENT_PURCHASE_DONE"), 0);
    EXPECT_EQ(profile->getConsumableAmount("sushi"), 0);
    EXPECT_EQ(profile->getPearlAmount(), 50);
}

// Back from each origin, the hint on Back and the Helmets tab's new mark.
TEST_F(ShopTest, BackTheHintsAndTheNewMarks) {
    struct Case {
        int from;
        int back;
    };
    // Back returns to the origin for 11 and for 15. Entered from 9, it leads to 11.
    for (const Case& c : {Case{11, 11}, Case{15, 15}, Case{9, 11}}) {
        SCOPED_TRACE(c.from);
        KVShopScreenView* view = openShop(c.from);
        ASSERT_NE(view, nullptr);
        frame();
        // A pop-up over the shop and closed again.
        menu->popUpKind = 1;
        // A pop-up is opened and closed over the shop before Back is pressed.
        menu->changeState(KVMenuManager::kItemPopUpState);
        menu->changeState(KVMenuManager::kCloseOverlayState);
        view->onBackPressed(nullptr);
        EXPECT_EQ(menu->getCurrentState(), c.back);
        frame();
    }

    // The Back button's hint: only once "clint" and "sammo" are both unlocked, and never twice.
    offer({"clint"}, {});
    // Sammo is unlocked through the profile setter while clint stays on sale.
    profile->setKelvoLockStatus("sammo", 0);
    KVShopScreenView* view = openShop(11);
    ASSERT_NE(view, nullptr);
    // Cast without a check: the Back node must be a KVButton.
    KVButtonItem* back = static_cast<KVButton*>(view->getChildByTag(KVShopScreenView::kBackTag))->getItem();
    // While clint is still locked, the tap-animation notification adds no hint.
    CCNotificationCenter::getInstance()->postNotification(EVENT_TAP_ANIMATION);
    EXPECT_EQ(back->getChildByTag(KVShopScreenView::kBackHintTag), nullptr);
    // After clint is unlocked, two notifications must leave exactly one hint child, so the second
    // adds none.
    profile->setKelvoLockStatus("clint", 0);
    CCNotificationCenter::getInstance()->postNotification(EVENT_TAP_ANIMATION);
    CCNotificationCenter::getInstance()->postNotification(EVENT_TAP_ANIMATION);
    unsigned hints = 0;
    for (unsigned i = 0; i < shopScreenChildCount(back); ++i)
        if (static_cast<CCNode*>(back->getChildren()->objectAtIndex(i))->getTag() ==
            KVShopScreenView::kBackHintTag)
            ++hints;
    EXPECT_EQ(hints, 1u);

    // The Helmets tab's new mark goes once its last unseen helmet is chosen (the shop opens on
    // the creatures here).
    frame();
    // The offer puts clint back on sale, and snorkel is marked unseen so that the Helmets tab
    // carries its mark.
    offer({"clint"}, {"snorkel"});
    profile->addUnseenItem("snorkel", "Helmet");
    view = openShop(9);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->getChildByTag(KVShopScreenView::kHelmetsNewMarkTag), nullptr);
    frame();
    // Opening Helmets chooses snorkel, the only unseen helmet. Both the mark and the profile's
    // unseen flag go.
    view->onHelmetsTabPressed(nullptr);
    EXPECT_EQ(view->getChildByTag(KVShopScreenView::kHelmetsNewMarkTag), nullptr);
    EXPECT_FALSE(profile->hasUnseenHelmets());
}

// Ten rounds of switching tabs and classes. Each panel present holds exactly one loaded sheet, and
// after the shop moves on to Stuff none of the items' idle frames stay cached.
TEST_F(ShopTest, EveryTabAndPanelOpensRepeatedlyAndEverySheetAPanelLoadedIsUnloaded) {
    offer({"clint", "sammo"}, {"diving_goggles", "shell_helm", "snorkel", "pearl_tiara"});
    KVShopScreenView* view = openShop(9);
    ASSERT_NE(view, nullptr);
    frame();
    CCSpriteFrameCache* frames = CCSpriteFrameCache::getInstance();
    for (int round = 0; round < 10; ++round) {
        view->onStuffTabPressed(nullptr);
        view->onHelmetsTabPressed(nullptr);
        for (const char* cls : {"Frigate", "Destroyer", "Torpedo", "Zodiac"}) {
            KVPortraitItem::selectClass(kvdata::newString(cls), view->getList());
            // A class with nothing offered may leave no panel, so only a panel that exists is
            // checked.
            if (KVShopInfoItem* panel = panelOf(view)) {
                EXPECT_EQ(kvdata::countOf(panel->getLoadedSheets()), 1u);
            }
        }
        view->onKelvosTabPressed(nullptr);
        for (const char* cls : {"Frigate", "Destroyer"})
            KVPortraitItem::selectClass(kvdata::newString(cls), view->getList());
        frame();
    }
    view->onStuffTabPressed(nullptr);
    frame();
    // Each offered item's first idle frame must be gone from the frame cache.
    for (const char* item : {"clint", "sammo", "diving_goggles", "shell_helm", "snorkel", "pearl_tiara"})
        EXPECT_FALSE(frames->hasSpriteFrame((std::string(item) + "_idle_01.png").c_str())) << item;
    // A sheet that is not there is refused with a log line and not recorded.
    KVShopInfoItem* panel = panelOf(view);
    ASSERT_NE(panel, nullptr);
    // A sheet name with nothing behind it is not added to the loaded sheets.
    panel->loadSheet(kvdata::newString("nothing_here_ss"));
    EXPECT_FALSE(kvdata::hasKey(panel->getLoadedSheets(), "nothing_here_ss"));
}

TEST_F(ShopTest, ScreenshotsOfEachTab) {
    offer({"clint", "sammo"}, {"snorkel", "shell_helm"});
    KVShopScreenView* view = openShop(9);
    ASSERT_NE(view, nullptr);
    run(0.5f);
    screenshot("shop-kelvos.png");
    view->onHelmetsTabPressed(nullptr);
    run(0.5f);
    screenshot("shop-helmets.png");
    view->onStuffTabPressed(nullptr);
    run(0.5f);
    screenshot("shop-stuff.png");
}

// The shop icon whose entry key is `key`, anywhere under `node`; null when there is none.
KVPortraitRadioShopIcon* shopIconOf(CCNode* node, const std::string& key) {
    // Depth-first, checking each child before its subtree. The icon's user object holds its key as
    // a string, and the first match in child order is returned.
    for (unsigned i = 0; i < shopScreenChildCount(node); ++i) {
        auto* child = static_cast<CCNode*>(node->getChildren()->objectAtIndex(i));
        if (auto* icon = dynamic_cast<KVPortraitRadioShopIcon*>(child))
            if (shopScreenTextOf(kvdata::asString(icon->getUserObject())) == key) return icon;
        if (KVPortraitRadioShopIcon* found = shopIconOf(child, key)) return found;
    }
    return nullptr;
}

// The new player's tutorial sends them to the shop for Clint: the hand must lie on Clint's icon,
// whatever the window's width, not somewhere in the water beside the list.
TEST_F(ShopTest, TheTutorialHandLiesOnTheIconItPointsAt) {
    // Wide first, then narrow. The director's static flag is set before the shop opens in each
    // pass.
    for (int wide : {1, 0}) {
        SCOPED_TRACE(wide != 0 ? "wide" : "narrow");
        CCDirector::wideScreen = wide;
        offer({"clint", "vesper", "sammo"}, {});
        // The test support points the tutorial at clint.
        portraittest::pointTutorialAt("clint");
        KVShopScreenView* view = openShop(9);
        ASSERT_NE(view, nullptr);
        run(0.3f);
        ASSERT_EQ(openTab(view), KVShopScreenView::kKelvosTabTag);
        // The player looks at Vesper first: Clint's icon, no longer chosen, carries the hand.
        KVPortraitRadioShopIcon* vesper = shopIconOf(view, "vesper");
        ASSERT_NE(vesper, nullptr);
        const CCPoint vesperAt = centreOf(vesper);
        // Tapping vesper chooses it. The hand must then be clint's icon's child under kHintTag,
        // and vesper must carry none.
        tap(vesperAt.x, vesperAt.y);
        run(0.3f);
        ASSERT_EQ(panelItem(view), "vesper");
        KVPortraitRadioShopIcon* clint = shopIconOf(view, "clint");
        ASSERT_NE(clint, nullptr);
        auto* hand = dynamic_cast<CCSprite*>(clint->getChildByTag(KVPortraitIcon::kHintTag));
        ASSERT_NE(hand, nullptr);
        EXPECT_EQ(hand->getZOrder(), KVPortraitIcon::kHintZ);
        // At least one action must be running on the hand.
        EXPECT_GT(hand->numberOfRunningActions(), 0u);
        EXPECT_EQ(vesper->getChildByTag(KVPortraitIcon::kHintTag), nullptr);

        // The hand's centre must fall inside clint's icon in window coordinates: the corner comes
        // from convertToWorldSpace and the extent from the content size.
        const CCPoint hintAt = centreOf(hand);
        const CCPoint iconLow = clint->convertToWorldSpace(CCPointZero);
        const CCSize icon = clint->getContentSize();
        EXPECT_GE(hintAt.x, iconLow.x);
        EXPECT_LE(hintAt.x, iconLow.x + icon.width);
        EXPECT_GE(hintAt.y, iconLow.y);
        EXPECT_LE(hintAt.y, iconLow.y + icon.height);
        screenshot(wide != 0 ? "shop-tutorial-hand-wide.png" : "shop-tutorial-hand-narrow.png");
        menu->changeState(KVMenuManager::kWorldMapState);
        frame();
    }
}

// The tutorial's hands on the screen under `node`: sprites showing a frame of the pointing hand.
int handsUnder(CCNode* node) {
    // An invisible node hides its whole subtree, so no hand under it is counted.
    if (node == nullptr || !node->isVisible()) return 0;
    int hands = 0;
    if (auto* sprite = dynamic_cast<CCSprite*>(node)) {
        // Tries the frame names doubletap01.png to doubletap09.png. A name the cache lacks is
        // skipped.
        for (int i = 1; i <= 9; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "doubletap%02d.png", i);
            CCSpriteFrame* hand = CCSpriteFrameCache::getInstance()->findSpriteFrameByName(name);
            if (hand != nullptr && sprite->isFrameDisplayed(hand)) {
                ++hands;
                // A sprite counts once, even if more than one name could match.
                break;
            }
        }
    }
    // Counts recurse through the children, so the total covers the whole subtree.
    for (unsigned i = 0; i < shopScreenChildCount(node); ++i)
        hands += handsUnder(static_cast<CCNode*>(node->getChildren()->objectAtIndex(i)));
    return hands;
}

// The squad tutorial sends the player to recruit Clint: the Shop button of the squad screen opens
// the shop on him, among the other Frigates on sale, with one hand on the screen, on his recruit
// button. Looking at another Frigate moves the hand to Clint's icon; another class, to the
// Frigate tab; another tab, to the Kelvos tab: always one.
TEST_F(ShopTest, TheTutorialsCreatureIsShownFirstUnderOneHand) {
    // Of the three creatures, clint and vesper are Frigates and sammo a Destroyer, by the class
    // cases of the ranking test.
    offer({"clint", "vesper", "sammo"}, {"snorkel"});
    portraittest::pointTutorialAt("clint");
    menu->changeState(KVMenuManager::kTroopsState);
    frame();
    // The Shop button on the troops view is tapped, so the shop opens the way a player reaches it.
    CCNode* troops = runningChild("KVTroopsScreenView");
    CCNode* shopButtonNode =
        troops != nullptr ? troops->getChildByTag(KVTroopsScreenView::kShopTag) : nullptr;
    ASSERT_NE(shopButtonNode, nullptr) << "no Shop button on the squad screen";
    const CCPoint shopButton = centreOf(shopButtonNode);
    tap(shopButton.x, shopButton.y);
    frame();
    // Found through the shop slot, since the director may not have swapped scenes yet.
    KVShopScreenView* view = shopView();
    ASSERT_NE(view, nullptr);
    run(0.3f);
    ASSERT_EQ(openTab(view), KVShopScreenView::kKelvosTabTag);
    EXPECT_EQ(panelItem(view), "clint") << "the shop opened on another creature";
    // One hand in the whole shop view, and it lies under the recruit button.
    EXPECT_EQ(handsUnder(view), 1);
    KVButtonItem* recruit = buttonOf(panelOf(view));
    ASSERT_NE(recruit, nullptr);
    EXPECT_EQ(handsUnder(recruit), 1) << "the hand is not on the recruit button";

    struct Look {
        const char* what;
        std::function<void()> act;
        std::function<CCNode*()> handOn;
    };
    // An ASSERT inside this lambda returns only from the lambda. The test goes on and fails at the
    // hand checks that follow.
    auto tapNode = [this](CCNode* node) {
        ASSERT_NE(node, nullptr);
        const CCPoint at = centreOf(node);
        tap(at.x, at.y);
        run(0.3f);
    };
    // After each act the shop must hold exactly one hand, under the node handOn returns: clint's
    // icon, the list, or the tab hint.
    const Look looks[] = {
        {"another Frigate chosen", [&] { tapNode(shopIconOf(view, "vesper")); },
         [&]() -> CCNode* { return shopIconOf(view, "clint"); }},
        {"the Destroyers shown",
         [&] {
             view->getList()->onDestroyerTab(nullptr);
             run(0.3f);
         },
         [&]() -> CCNode* { return view->getList(); }},
        {"the Helmets tab open",
         [&] {
             view->onHelmetsTabPressed(nullptr);
             run(0.3f);
         },
         [&]() -> CCNode* { return view->getChildByTag(KVShopScreenView::kTabHintTag); }},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.what);
        look.act();
        EXPECT_EQ(handsUnder(view), 1);
        EXPECT_EQ(handsUnder(look.handOn()), 1);
    }
    // Leaves for the world map so the shop is not left open.
    menu->changeState(KVMenuManager::kWorldMapState);
    frame();
}

// Creatures and their packs as the shipped data sells them.

// The achievements still pending.
std::set<std::string> pendingAchievements() {
    // The class names of the achievements the manager still lists, kept in a set so that before
    // and after can be differenced.
    std::set<std::string> names;
    auto* list = KVAchievementManager::getInstance()->getAchievements();
    for (unsigned i = 0; i < list->count(); ++i)
        names.insert(list->objectAtIndex(i)->className());
    return names;
}

// Each creature the store sells is recruited from 10000 pearls, then its price and the achievement
// it completes are checked.
TEST_F(ShopTest, EveryCreatureOnSaleIsRecruitedForItsPriceAndEarnsItsRecruitAchievement) {
    // The achievement each recruit completes; the others complete none.
    const std::map<std::string, std::string> achievements = {{"sammo", "KVAchievementTheUntouchable"},
                                                             {"clint", "KVAchievementTheUnforgiven"},
                                                             {"kapono", "KVAchievementTheWeird"},
                                                             {"vesper", "KVAchievementTheProud"},
                                                             {"venus", "KVAchievementTheKinky"}};
    KVKelvosOFXDelegate* store = KVKelvosOFXDelegate::getInstance();
    int sold = 0;
    // Walks every creature in the game data's stats table and skips those the store has no item
    // for.
    for (const std::string& name : kvdata::keysOf(KVGameParameters::getInstance()->getKelvoStatsTable())) {
        Dict* item = store->findKelvoItem(name);
        if (item == nullptr) continue;
        // The finder's copy is autoreleased: its price is read now.
        const std::string cost = kvdata::textAt(item, "cost");
        SCOPED_TRACE(name);
        ++sold;
        offer({name}, {});
        setPearls(10000);
        // The manager is released at the end of every pass, and this fetch comes before the
        // pending set is read.
        KVAchievementManager::getInstance();
        const std::set<std::string> before = pendingAchievements();
        menu->setSelectedKelvoName(kvdata::newString(name));
        KVShopScreenView* view = openShop(11);
        ASSERT_NE(view, nullptr);
        frame();
        KVShopInfoItem* panel = panelOf(view);
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(panelItem(view), name);
        // The button shows the store's cost text exactly as stored.
        EXPECT_EQ(captionOf(buttonOf(panel)), cost);
        menutest::Recorder recorder;
        recorder.observe(EVENT_KELVO_RECRUITED);
        press(panel, &KVShopInfoItem::onRecruitKelvoPressed);
        press(panel, &KVShopInfoItem::onRecruitKelvoPressed);
        EXPECT_EQ(recorder.count("EVENT_KELVO_RECRUITED"), 1);
        EXPECT_EQ(profile->getKelvoLockStatus(name), 0);
        // 10000 minus the cost parsed from that text.
        EXPECT_EQ(profile->getPearlAmount(), 10000 - std::atoi(cost.c_str()));
        std::set<std::string> completed;
        const std::set<std::string> after = pendingAchievements();
        // The completed set holds the achievements pending before and gone after. It must be
        // exactly the mapped one, or empty.
        std::set_difference(before.begin(), before.end(), after.begin(), after.end(),
                            std::inserter(completed, completed.end()));
        const auto expected = achievements.find(name);
        EXPECT_EQ(completed, expected == achievements.end() ? std::set<std::string>()
                                                            : std::set<std::string>{expected->second});
        frame();
        menu->changeState(KVMenuManager::kWorldMapState);
        frame();
        KVAchievementManager::getInstance()->release();
    }
    // At least six creatures must be on sale in the loaded data.
    EXPECT_GE(sold, 6);
}

// Each creature's pack is looked up as "<creature>_pack" in the pack table, then by its identifier
// in the store, and bought on the Stuff tab.
TEST_F(ShopTest, EveryCreaturePackIsBoughtOnceInTheStuffTabAndGrantsItsCreatureHelmetAndGifts) {
    int packs = 0;
    for (const std::string& name : kvdata::keysOf(KVGameParameters::getInstance()->getKelvoStatsTable())) {
        const kvstore::PackRow* pack = kvstore::findPack(name + "_pack");
        Dict* item = pack != nullptr
                         ? KVKelvosOFXDelegate::getInstance()->findConsumableItem(pack->identifier)
                         : nullptr;
        // Creatures with no pack, or whose pack the store lacks, are skipped.
        if (item == nullptr) continue;
        const std::string cost = kvdata::textAt(item, "cost");
        SCOPED_TRACE(pack->identifier);
        ++packs;
        offer({name}, {});
        setPearls(10000);
        // The gift's count before the purchase, so it can be checked to grow by the pack's count.
        const int giftBefore = profile->getConsumableAmount(pack->consumable);
        KVShopScreenView* view = openShop(24);
        ASSERT_NE(view, nullptr);
        frame();
        view->onStuffTabPressed(nullptr);
        Dict* entry = KVShopScreenView::findCatalogueEntry(kvdata::newString(pack->identifier),
                                                           KVShopScreenView::buildShopConsumableEntries());
        ASSERT_NE(entry, nullptr);
        // The panel is swapped in under kPanelTag as in the consumable test.
        auto* panel = KVShopInfoItem::createWithEntry(entry, 1, KVShopInfoItem::kConsumable);
        view->removeChildByTag(KVShopScreenView::kPanelTag, true);
        view->addChildAtZWithTag(panel, 3, KVShopScreenView::kPanelTag);
        ASSERT_NE(buttonOf(panel), nullptr);
        EXPECT_EQ(captionOf(buttonOf(panel)), cost);
        menutest::Recorder recorder;
        recorder.observe(EVENT_KELVO_RECRUITED);
        // Records both the recruit event and the pack-purchase notification, which the shop posts
        // as "Menu - Buy - Pack".
        recorder.observe(SCREEN_MENU_BUY_PACK);
        menu->popUpKind = 0;
        press(panel, &KVShopInfoItem::onBuyConsumablePressed);
        press(panel, &KVShopInfoItem::onBuyConsumablePressed);
        EXPECT_EQ(recorder.count("Menu - Buy - Pack"), 1);
        EXPECT_EQ(recorder.count("EVENT_KELVO_RECRUITED"), 1);
        EXPECT_EQ(menu->popUpKind, 5);
        EXPECT_EQ(profile->getKelvoLockStatus(name), 0);
        EXPECT_EQ(profile->getHelmetLockStatus(pack->helmet), 0);
        EXPECT_EQ(profile->getConsumableAmount(pack->consumable), giftBefore + pack->consumableCount);
        // The cost is paid and the pack's pearls come back. For example, a cost of 600 and a pack
        // holding 100 pearls give 10000 - 600 + 100 = 9500.
        EXPECT_EQ(profile->getPearlAmount(), 10000 - std::atoi(cost.c_str()) + pack->pearls);
        // A pack is bought once: its button is gone.
        EXPECT_EQ(buttonOf(panel), nullptr);
        frame();
        menu->changeState(KVMenuManager::kWorldMapState);
        frame();
    }
    // Exactly four packs are found in the loaded data.
    EXPECT_EQ(packs, 4);
}

} // namespace

// While the squad tutorial waits for Clint's recruitment, a hand points at his buy button from its
// corner: the price in the button's middle stays in sight.
TEST_F(ShopTest, TheTutorialHandPointsAtTheBuyButtonWithoutHidingThePrice) {
    // Earlier forced steps are removed before a single step starts whose condition maps clint to
    // "buyKelvo".
    profile->getProfile()->removeObjectForKey("forcedSteps");
    Dict* condition = kvdata::newDict();
    kvdata::setText(condition, "clint", "buyKelvo");
    Dict* step = kvdata::newDict();
    step->setObject(condition, "condition");
    Dict* steps = kvdata::newDict();
    steps->setObject(step, "step01");
    // Started before the panel is built, so the panel creates its hand together with its button.
    profile->startForcedSteps(steps);
    Dict* clint = kvdata::asDict(kvdata::deepCopy(KVGameParameters::getInstance()->getKelvoStats("clint")));
    KVShopInfoItem* panel = KVShopInfoItem::createWithEntry(clint, 1, KVShopInfoItem::kCreature);
    KVButtonItem* button = buttonOf(panel);
    ASSERT_NE(button, nullptr);
    CCNode* hand = button->getChildByTag(KVShopInfoItem::kHintTag);
    ASSERT_NE(hand, nullptr) << "the hand is the button's own, so that it points at it wherever it is";
    const CCSize size = button->getContentSize();
    // The hand is the button's child, so its position is in the button's own coordinates. The tip
    // must lie strictly inside the button's size.
    const CCPoint tip = hand->getPosition();
    EXPECT_TRUE(tip.x > 0 && tip.x < size.width && tip.y > 0 && tip.y < size.height);
    const CCSize drawn = hand->getContentSize();
    // The drawn box's edges come from the anchor: left = tip.x - anchor.x * width and top = tip.y
    // + (1 - anchor.y) * height.
    const float left = tip.x - hand->getAnchorPoint().x * drawn.width;
    const float top = tip.y + (1 - hand->getAnchorPoint().y) * drawn.height;
    // Fails only when the hand both starts left of the middle plus 20 and reaches above the
    // middle. On a 200 by 60 button, a hand whose left edge is at 110 must keep its top at 30 or
    // below.
    EXPECT_FALSE(left < size.width * 0.5f + 20 && top > size.height * 0.5f) << "the hand hides the price";
}
