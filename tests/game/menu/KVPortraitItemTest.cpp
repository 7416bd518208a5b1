// Portrait lists: grid points, list order, page counts and turns, the equipment list's looks, class
// tabs, tab markers, the automatic first choice and a screenshot of each kind.
#include "game/menu/KVPortraitItem.h"

#include "MenuFixture.h"
#include "PortraitTestSupport.h"

#include "engine/base/CCArray.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScene.h"
#include "engine/nodes/CCLayer.h"
#include "engine/nodes/CCMenuItemSprite.h"
#include "engine/sprites/CCSprite.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVDataAccess.h"
#include "game/data/KVPlayerParameters.h"
#include "game/menu/KVButtonItem.h"
#include "game/menu/KVMenuManager.h"
#include "game/menu/KVPortraitIcon.h"
#include "game/menu/KVPortraitListOwner.h"
#include "game/menu/KVStateMenu.h"
#include "support/TestFiles.h"

using namespace kvengine;
using kvdata::Dict;
using portraittest::childrenShowing;
using portraittest::showsFrame;

namespace {

// Eight helmet picture names from the helmet sheet loaded in set-up. portraitItemEntries cycles
// through them with i % 8, so entry e09 gets "diving_goggles".
const char* const kPortraitItemHelmets[] = {"coral_crown",  "diving_goggles", "pearl_tiara", "pirate_hat",
                                            "seaweed_band", "shell_helm",     "snorkel",     "straw_hat"};

// A screen view that owns lists: records the chosen entries and answers the first-build flag.
class FakeView : public CCLayer, public KVPortraitListOwner {
public:
    // Lists ask their owner whether this is the first build. The automatic-first-choice test flips
    // this flag to pick between the remembered entry and the first one.
    bool isOnFirstPortraitBuild() const override { return firstBuild; }
    // A list icon's handler receives the icon as sender. The icon's user object holds the entry
    // key, and that key is what gets recorded.
    void onChosen(CCObject* sender) {
        CCString* key = kvdata::asString(static_cast<CCNode*>(sender)->getUserObject());
        // A user object that is not a string is recorded as an empty key, so a wrong icon still
        // shows up in the comparison.
        chosen.push_back(key != nullptr ? key->c_str() : "");
    }
    // Counts taps that reach the remove handler. Only the equipment list's remove-helmet icon is
    // expected to call it.
    void onRemoved(CCObject*) { ++removed; }
    bool firstBuild = false;
    std::vector<std::string> chosen;
    int removed = 0;
};

// The equipment screen's character card.
class FakeCard : public CCNode, public KVChosenHelmetIconHolder {
public:
    // The equipment list hands the icon of the helmet marked selected to the node tagged
    // kCharacterCardTag under the owner. The card keeps it so the test can compare pointers.
    void setChosenHelmetIcon(KVPortraitIcon* icon) override { chosenIcon = icon; }
    KVPortraitIcon* chosenIcon = nullptr;
};

// Builds one list entry. status_locked 3 hides the entry from the equipment list, and 1 or 2 keep
// it shown without the new-helmet mark. status_selected 1 marks the entry the screen has recorded
// as chosen.
Dict* portraitItemEntry(int number, const char* sprite, const char* cls = "Frigate", int status = 0,
                        int selected = 0) {
    Dict* e = kvdata::newDict();
    kvdata::setInt(e, "item_number", number);
    kvdata::setText(e, "sprite_name", sprite);
    kvdata::setText(e, "Class", cls);
    kvdata::setInt(e, "status_locked", status);
    kvdata::setInt(e, "status_selected", selected);
    return e;
}

// n entries "e00".."e<n-1>" numbered from 0, pictures taken from the helmets in turn.
Dict* portraitItemEntries(int n, const char* cls = "Frigate") {
    Dict* all = kvdata::newDict();
    for (int i = 0; i < n; ++i) {
        char key[16];
        // Two-digit keys keep key order equal to number order up to 99 entries, since some list
        // kinds order by key.
        std::snprintf(key, sizeof key, "e%02d", i);
        all->setObject(portraitItemEntry(i, kPortraitItemHelmets[i % 8], cls), key);
    }
    return all;
}

// Returns "" for a null icon or a missing key, so comparisons fail with a readable vector instead
// of a crash.
std::string keyOf(CCNode* icon) {
    CCString* key = icon != nullptr ? kvdata::asString(icon->getUserObject()) : nullptr;
    return key != nullptr ? key->c_str() : "";
}

class PortraitItemTest : public menutest::MenuFixture {
protected:
    // The base set-up may skip the test or fail fatally. In that case nothing here may run,
    // because base would not be usable.
    void setUpWithGL() override {
        MenuFixture::setUpWithGL();
        if (IsSkipped() || HasFatalFailure()) return;
        // The helmet pictures: without them every helmet case would fail on a stand-in picture.
        ASSERT_TRUE(portraittest::loadSheet("frontend_helmet_ss"))
            << "the resource folder lacks the helmet sheet";
        // The view starts with one reference from new. After addChild retains it, release leaves
        // base as its only owner, so it goes away with the scene.
        view = new FakeView();
        EXPECT_TRUE(view->init());
        base->addChild(view);
        view->release();
    }
    void tearDownWithGL() override {
        // wideScreen is a static that several tests set. Putting it back keeps a wide layout from
        // leaking into the next test's grid points.
        CCDirector::wideScreen = 0;
        MenuFixture::tearDownWithGL();
    }
    KVPortraitItem* makeList(Dict* all, int kind) {
        // Every list built this way reports choices to onChosen and remove taps to onRemoved on
        // the shared view. Tests read view->chosen and view->removed afterwards.
        KVPortraitItem* list = KVPortraitItem::createWithEntries(
            all, kind, view, menu_selector(FakeView::onChosen), menu_selector(FakeView::onRemoved));
        // Tag 7 and z 3 carry no meaning in these tests. The list must be a child of the view so
        // the tests can remove it again with removeChild(list, true).
        if (list != nullptr) view->addChildAtZWithTag(list, 3, 7);
        return list;
    }
    // The positions of the icons on the shown page, in slot order.
    static std::vector<std::string> shownKeys(KVPortraitItem* list) {
        std::vector<std::string> keys;
        // Scans list positions, not slots, so the keys come out in list order. iconAtPosition
        // gives null for positions off the shown page. The 64-position bound covers every list
        // these tests read this way.
        for (int position = 0; position < 64; ++position)
            if (KVPortraitIcon* icon = list->iconAtPosition(position)) keys.push_back(keyOf(icon));
        return keys;
    }
    // What the arrows are: "" none, "a" active menu, "d" dimmed sprite; right then left.
    static std::string arrows(KVPortraitItem* list) {
        std::string looks;
        CCArray* children = list->getChildren();
        for (unsigned i = 0; children != nullptr && i < children->count(); ++i) {
            auto* child = static_cast<CCNode*>(children->objectAtIndex(i));
            // The list puts both arrows under kArrowTag. They are told apart only by class: a live
            // CCMenu when the page can turn that way, and a plain sprite otherwise.
            if (child->getTag() != KVPortraitItem::kArrowTag) continue;
            looks += child->isKindOf("CCMenu") ? "a" : "d";
            if (!child->isKindOf("CCMenu")) {
                // A dimmed arrow must also be drawn at opacity 100, so an arrow present but not
                // faded fails here.
                EXPECT_EQ(dynamic_cast<CCSprite*>(child)->getOpacity(), 100);
            }
        }
        return looks;
    }
    FakeView* view = nullptr;
};

// Kinds 2 to 5 are, by the screenshot names below, the equipment, creature, helmet and consumable
// lists. Kind 1 only shares the equipment list's rows here.
TEST_F(PortraitItemTest, GridPointsPerKindOnBothWidths) {
    struct Case {
        int kind;
        bool wide;
        float rows[3];
    };
    // The shop's creatures and helmets stand on two rows further apart (a page holds two), the
    // others on the Stuff grid's three.
    const Case cases[] = {
        {2, false, {300, 230, 160}}, {2, true, {268, 198, 128}},  {3, false, {278, 182, 182}},
        {3, true, {246, 150, 150}},  {1, false, {300, 230, 160}}, {4, true, {246, 150, 150}},
        {5, false, {300, 230, 160}}, {5, true, {268, 198, 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + (c.wide ? " wide" : " narrow"));
        CCDirector::wideScreen = c.wide ? 1 : 0;
        // A list with no entries and no owner still builds, which is enough to read its grid
        // points.
        KVPortraitItem* list = KVPortraitItem::createWithEntries(nullptr, c.kind, nullptr, nullptr);
        ASSERT_NE(list, nullptr);
        // The same columns on both windows, each centred: 80 points apart, the windows' middles.
        const float columns[] = {c.wide ? 596.f : 516.f, c.wide ? 667.f : 587.f, c.wide ? 738.f : 658.f};
        for (int slot = 0; slot < 9; ++slot) {
            // slot % 3 picks the column and slot / 3 the row. Slot 5 is therefore column 2 and row
            // 1: x 658 and y 230 for kind 2 on the narrow window.
            EXPECT_FLOAT_EQ(list->slotPoint(slot).x, columns[slot % 3]) << slot;
            EXPECT_FLOAT_EQ(list->slotPoint(slot).y, c.rows[slot / 3]) << slot;
        }
    }
    kvtest::LogLines log;
    // An unknown kind yields no list and a log line naming the kind, checked through the LogLines
    // capture opened just before.
    EXPECT_EQ(KVPortraitItem::createWithEntries(nullptr, 6, nullptr, nullptr), nullptr);
    EXPECT_TRUE(log.contains("kind 6"));
}

TEST_F(PortraitItemTest, ListOrderWithGapsDuplicatesAndBadEntries) {
    Dict* all = kvdata::newDict();
    // Keys and numbers disagree on purpose, so the expected orders show which kinds sort by number
    // and how ties between b and c are settled by key.
    all->setObject(portraitItemEntry(5, "a"), "d");
    all->setObject(portraitItemEntry(2, "a"), "c");
    all->setObject(portraitItemEntry(2, "a"), "b");
    all->setObject(portraitItemEntry(0, "a"), "a");
    all->setObject(kvdata::newString("not an entry"), "junk");
    all->setObject(portraitItemEntry(-1, "a"), "hidden");
    kvtest::LogLines log;
    using Keys = std::vector<std::string>;
    EXPECT_EQ(KVPortraitItem::listOrder(all, 2), (Keys{"a", "b", "c", "d"}));
    EXPECT_EQ(KVPortraitItem::listOrder(all, 4), (Keys{"a", "b", "c", "d"}));
    // Kind 5 gives each number its place and fills the holes with "". a takes place 0. b and c
    // share number 2 and take 2 and 3, and the tie pushes d (number 5) to place 6 after two empty
    // places.
    EXPECT_EQ(KVPortraitItem::listOrder(all, 5), (Keys{"a", "", "b", "c", "", "", "d"}));
    // Only kind 1 keeps the entry numbered -1, and it comes last. Every kind skips the
    // non-dictionary value and logs it.
    EXPECT_EQ(KVPortraitItem::listOrder(all, 1), (Keys{"a", "b", "c", "d", "hidden"}));
    EXPECT_TRUE(log.contains("\"junk\" is not a dictionary"));
    EXPECT_TRUE(log.contains("\"hidden\" has no usable"));
    // A null entry dictionary gives an empty order rather than a failure.
    EXPECT_TRUE(KVPortraitItem::listOrder(nullptr, 3).empty());
    // A consumable numbered far out is left out instead of filling thousands of empty places.
    Dict* far = kvdata::newDict();
    far->setObject(portraitItemEntry(2000000000, "a"), "far");
    // One entry numbered 2,000,000,000 must produce an empty kind-5 order instead of that many
    // empty places.
    EXPECT_TRUE(KVPortraitItem::listOrder(far, 5).empty());

    // Many entries sharing one number: every list kind finishes and shows them all in key order.
    Dict* same = kvdata::newDict();
    // 200 entries all numbered 3, keyed k1000 to k1199 so their key order is fixed.
    for (int i = 0; i < 200; ++i)
        same->setObject(portraitItemEntry(3, "snorkel"), "k" + std::to_string(1000 + i));
    for (int kind : {2, 3, 4, 5}) {
        SCOPED_TRACE(kind);
        KVPortraitItem* list = makeList(same, kind);
        ASSERT_NE(list, nullptr);
        // Kind 5 counts the three empty places 0 to 2 before number 3, so 200 entries make 203.
        // The other kinds count entries only.
        EXPECT_EQ(list->getEntryCount(), kind == 5 ? 203 : 200);
        view->removeChild(list, true);
    }
}

TEST_F(PortraitItemTest, PageCountsAndPageTurnsPerKind) {
    struct Case {
        int kind;
        int entries;
        int pages;          // pageCount
        int firstPageIcons; // icons of page 1 (kind 2: without the remove-helmet icon)
        int lastPageIcons;  // icons once turned to the last page
    };
    // Kind 2 puts the remove-helmet icon in slot 0 of page 1, so page 1 holds 5 entries and later
    // pages 6. With 11 entries that gives 5 then 6. With 12 it gives 5, 6 and 1, so 3 pages, and 5
    // entries alone report 0 pages. Kinds 3 and 4 hold 6 per page. Kind 5 holds 9, so 13 entries
    // give 9 then 4.
    const Case cases[] = {
        {2, 5, 0, 5, 5},  {2, 6, 2, 5, 1},  {2, 7, 2, 5, 2}, {2, 11, 2, 5, 6}, {2, 12, 3, 5, 1},
        {2, 13, 3, 5, 2}, {3, 5, 1, 5, 5},  {3, 6, 1, 6, 6}, {3, 7, 2, 6, 1},  {3, 11, 2, 6, 5},
        {3, 12, 2, 6, 6}, {3, 13, 3, 6, 1}, {4, 6, 1, 6, 6}, {4, 7, 2, 6, 1},  {4, 13, 3, 6, 1},
        {5, 5, 1, 5, 5},  {5, 6, 1, 6, 6},  {5, 7, 1, 7, 7}, {5, 11, 2, 9, 2}, {5, 12, 2, 9, 3},
        {5, 13, 2, 9, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + ", " + std::to_string(c.entries) + " entries");
        menutest::Recorder clicks;
        // Each page turn that actually moves posts this light click event. The recorder counts
        // them to show that turns blocked at either end stay silent.
        clicks.observe(EVENT_BUTTON_VALIDATED_LIGHT);
        KVPortraitItem* list = makeList(portraitItemEntries(c.entries), c.kind);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->getEntryCount(), c.entries);
        EXPECT_EQ(list->getPageCount(), c.pages);
        EXPECT_EQ(list->getCurrentPage(), 1);
        EXPECT_EQ(static_cast<int>(shownKeys(list).size()), c.firstPageIcons);
        // Arrows are read right then left. "ad" on page 1 means the right one is live and the left
        // one dimmed, and a single page shows none at all.
        EXPECT_EQ(arrows(list), std::string(c.pages > 1 ? "ad" : ""));
        list->showPreviousPage(nullptr);
        EXPECT_EQ(list->getCurrentPage(), 1) << "nothing before the first page";
        for (int page = 2; page <= c.pages; ++page)
            list->showNextPage(nullptr);
        // Kind 2 with 5 entries reports 0 pages yet still shows page 1. The floor of 1 makes the
        // expected current page 1 in that case too.
        const int last = std::max(c.pages, 1);
        EXPECT_EQ(list->getCurrentPage(), last);
        EXPECT_EQ(static_cast<int>(shownKeys(list).size()), c.lastPageIcons);
        if (c.pages > 1) {
            EXPECT_EQ(arrows(list), "da");
        }
        list->showNextPage(nullptr);
        EXPECT_EQ(list->getCurrentPage(), last) << "nothing past the last page";
        EXPECT_EQ(clicks.count(EVENT_BUTTON_VALIDATED_LIGHT->c_str()), last - 1) << "a click per turn only";
        // The icons of a page carry the tags of their list positions.
        const int perPage = c.kind == 5 ? 9 : 6;
        // First list position on the last page. For kind 2 it is 6 × last − 7 because page 1 has
        // one entry fewer: last 2 gives 5 and last 3 gives 11. For the other kinds it is perPage ×
        // (last − 1), so a kind-5 page 2 starts at 9.
        const int firstOnLast = c.kind == 2 ? (last == 1 ? 0 : 6 * last - 7) : perPage * (last - 1);
        if (c.lastPageIcons > 0) {
            EXPECT_NE(list->iconAtPosition(firstOnLast), nullptr);
        }
        view->removeChild(list, true);
    }
}

TEST_F(PortraitItemTest, TheEquipmentListFollowsTheHelmetInUse) {
    KVMenuManager::getInstance()->setSelectedKelvoName(kvdata::newString("steev"));
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    // An empty helmet name means the selected creature wears none. The remove-helmet icon should
    // then carry the selected frame.
    profile->setKelvoHelmet("steev", "");
    // A helmet transferred to steev is not new for him, so pirate_hat gets no new-helmet mark even
    // though it is unlocked.
    profile->addTransferredHelmet("pirate_hat", "steev");
    auto* card = new FakeCard();
    // The list finds the card by kCharacterCardTag among its owner's children. It must be in place
    // before the list is built.
    view->addChildAtZWithTag(card, 1, KVPortraitItem::kCharacterCardTag);
    card->release();
    Dict* all = kvdata::newDict();
    all->setObject(portraitItemEntry(0, "coral_crown"), "coral_crown");
    all->setObject(portraitItemEntry(1, "pirate_hat"), "pirate_hat");
    all->setObject(portraitItemEntry(2, "snorkel", "Frigate", 1), "snorkel");
    all->setObject(portraitItemEntry(3, "shell_helm", "Frigate", 2), "shell_helm");
    all->setObject(portraitItemEntry(4, "straw_hat", "Frigate", 3), "straw_hat"); // not shown, not counted
    all->setObject(portraitItemEntry(5, "pearl_tiara"), "pearl_tiara");
    // Selected in the entries and numbered 6, after straw_hat is dropped this entry lands at list
    // position 5. That is the first place on page 2, behind the remove icon and positions 0 to 4.
    all->setObject(portraitItemEntry(6, "seaweed_band", "Frigate", 0, 1), "seaweed_band");
    KVPortraitItem* list = makeList(all, 2);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getEntryCount(), 6);
    // Six entries with the remove icon taking a place give 5 on page 1 and 1 on page 2.
    EXPECT_EQ(list->getPageCount(), 2);
    auto* remove =
        static_cast<KVPortraitIcon*>(list->getPageMenu()->getChildByTag(KVPortraitItem::kRemoveHelmetTag));
    ASSERT_NE(remove, nullptr);
    EXPECT_TRUE(remove->isShowingSelectedFrame()) << "steev wears no helmet";
    // The remove icon sits at slot 0's point, x 516 and y 300 on the narrow window for kind 2.
    EXPECT_FLOAT_EQ(remove->getPosition().x, 516);
    EXPECT_FLOAT_EQ(remove->getPosition().y, 300);
    // Page 1: positions 0-4 in slots 1-5; unlocked helmets not transferred carry the new-helmet mark.
    const std::string keys[] = {"coral_crown", "pirate_hat", "snorkel", "shell_helm", "pearl_tiara"};
    // Only coral_crown and pearl_tiara are marked: status 0 and not transferred. pirate_hat is
    // transferred, and snorkel and shell_helm have status 1 and 2.
    const bool marks[] = {true, false, false, false, true};
    for (int p = 0; p < 5; ++p) {
        SCOPED_TRACE(keys[p]);
        KVPortraitIcon* icon = list->iconAtPosition(p);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(keyOf(icon), keys[p]);
        EXPECT_FALSE(icon->isShowingSelectedFrame());
        EXPECT_EQ(icon->getChildByTag(KVPortraitIcon::kNewHelmetMarkTag) != nullptr, marks[p]);
        // On page 1 every position shifts one slot along because the remove icon holds slot 0.
        EXPECT_FLOAT_EQ(icon->getPosition().x, list->slotPoint(p + 1).x);
        EXPECT_FLOAT_EQ(icon->getPosition().y, list->slotPoint(p + 1).y);
    }
    // The worn-in-the-entries helmet is on page 2 and goes to the card.
    list->showNextPage(nullptr);
    EXPECT_EQ(list->getPageMenu()->getChildByTag(KVPortraitItem::kRemoveHelmetTag), nullptr);
    ASSERT_NE(list->iconAtPosition(5), nullptr);
    // The card gets the very icon object shown on page 2, not a copy. It only receives it once
    // that page is built.
    EXPECT_EQ(card->chosenIcon, list->iconAtPosition(5));
    list->showPreviousPage(nullptr);
    EXPECT_NE(list->getPageMenu()->getChildByTag(KVPortraitItem::kRemoveHelmetTag), nullptr)
        << "page 1 brings the remove-helmet icon back";

    // The screen records a choice: the selected frame moves to it, then back to the remove icon.
    kvdata::setInt(kvdata::dictAt(all, "seaweed_band"), "status_selected", 0);
    kvdata::setInt(kvdata::dictAt(all, "coral_crown"), "status_selected", 1);
    list->refreshPortraits(menu_selector(FakeView::onChosen), all, view);
    // refreshPortraits can rebuild page 1's menu, so the remove icon is looked up again instead of
    // reusing the old pointer.
    remove =
        static_cast<KVPortraitIcon*>(list->getPageMenu()->getChildByTag(KVPortraitItem::kRemoveHelmetTag));
    EXPECT_TRUE(list->iconAtPosition(0)->isShowingSelectedFrame());
    EXPECT_FALSE(remove->isShowingSelectedFrame());
    kvdata::setInt(kvdata::dictAt(all, "coral_crown"), "status_selected", 0);
    list->refreshPortraits(menu_selector(FakeView::onChosen), all, view);
    EXPECT_FALSE(list->iconAtPosition(0)->isShowingSelectedFrame());
    // With no entry selected, the frame returns to the remove icon fetched after the first
    // refresh. The second refresh therefore kept that same icon.
    EXPECT_TRUE(remove->isShowingSelectedFrame());
    // A tap on the remove icon calls the remove handler; the helmet icons call the chosen one.
    remove->activate();
    list->iconAtPosition(1)->activate();
    EXPECT_EQ(view->removed, 1);
    EXPECT_EQ(view->chosen, (std::vector<std::string>{"pirate_hat"}));

    // A mystery creature shows no new-helmet mark at all.
    KVMenuManager::getInstance()->setSelectedKelvoName(kvdata::newString("quorrel"));
    view->removeChild(list, true);
    // The entries still have every status_selected at 0 from the refreshes above.
    list = makeList(all, 2);
    for (int p = 0; p < 5; ++p)
        EXPECT_EQ(list->iconAtPosition(p)->getChildByTag(KVPortraitIcon::kNewHelmetMarkTag), nullptr);
}

TEST_F(PortraitItemTest, ClassTabsLooksAndHandlers) {
    Dict* all = kvdata::newDict();
    all->setObject(portraitItemEntry(0, "steev", "Frigate"), "steev");
    all->setObject(portraitItemEntry(1, "clint", "Destroyer"), "clint");
    all->setObject(portraitItemEntry(2, "sammo", "Frigate"), "sammo");
    all->setObject(portraitItemEntry(3, "kiwa", "Destroyer"), "kiwa");
    auto* panel = new CCNode();
    // A details panel under the view, which switching tabs must take away.
    view->addChildAtZWithTag(panel, 1, KVPortraitItem::kDetailsPanelTag);
    panel->release();
    KVPortraitItem* list = makeList(all, 3);
    ASSERT_NE(list, nullptr);
    EXPECT_FLOAT_EQ(list->getContentSize().width, 480);
    // At build no class has been chosen yet, even though the Frigate entries are the ones shown.
    EXPECT_EQ(list->getCurrentClass(), nullptr);
    EXPECT_EQ(shownKeys(list), (std::vector<std::string>{"steev", "sammo"})) << "opens on the Frigate class";
    // The view is passed as owner, yet nothing is chosen at build. Only a tab change or
    // selectClass triggers the automatic choice.
    EXPECT_TRUE(view->chosen.empty()) << "no parent at build: no first choice";
    EXPECT_TRUE(showsFrame(list->getChildByTag(KVPortraitItem::kBannerTag), "KV_BT_ClassFrigate.png"));

    // Switching class clears the details panel, swaps the banner frame, restyles the tabs and
    // chooses the class's first entry.
    list->onDestroyerTab(nullptr);
    EXPECT_EQ(view->getChildByTag(KVPortraitItem::kDetailsPanelTag), nullptr) << "the details panel goes";
    CCNode* banner = list->getChildByTag(KVPortraitItem::kBannerTag);
    EXPECT_TRUE(showsFrame(banner, "KV_BT_ClassDestroyer.png"));
    EXPECT_FLOAT_EQ(banner->getPosition().x, 400) << "centred on the 800-wide window";
    // The class bar and its buttons stand higher than the Stuff tab's band, so that the class
    // names under the buttons stay clear of the panel below; the buttons are one step apart.
    EXPECT_FLOAT_EQ(banner->getPosition().y, 427);
    struct Tab {
        int tag;
        float x;
        bool chosen;
    };
    // The four tab menus are 103 apart at y 429. Tag 12 is the one chosen after onDestroyerTab.
    for (const Tab& tab :
         {Tab{10, 245.5f, false}, Tab{12, 348.5f, true}, Tab{13, 451.5f, false}, Tab{14, 554.5f, false}}) {
        SCOPED_TRACE(tab.tag);
        CCNode* menu = list->getChildByTag(tab.tag);
        ASSERT_NE(menu, nullptr);
        EXPECT_FLOAT_EQ(menu->getPosition().x, tab.x);
        EXPECT_FLOAT_EQ(menu->getPosition().y, 429);
        auto* button = static_cast<KVButtonItem*>(menu->getChildByTag(KVPortraitItem::kTabButtonTag));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getKind(), 10);
        // The chosen tab is disabled and drawn opaque, and the other tabs stay tappable at opacity
        // 150.
        EXPECT_EQ(button->isEnabled(), !tab.chosen);
        EXPECT_EQ(button->getOpacity(), tab.chosen ? 255 : 150);
    }
    EXPECT_STREQ(list->getCurrentClass()->c_str(), "Destroyer");
    EXPECT_EQ(shownKeys(list), (std::vector<std::string>{"clint", "kiwa"}));
    EXPECT_EQ(view->chosen, (std::vector<std::string>{"clint"})) << "the first Destroyer is chosen";
    // On page 1 the icons live in the list's own menu class. The later-pages test expects a plain
    // CCMenu on page 2.
    EXPECT_EQ(list->getPageMenu()->className(), std::string("KVPortraitItemMenu"));

    // A class without entries: the two labels, no icon, no arrows, no details panel.
    auto* again = new CCNode();
    view->addChildAtZWithTag(again, 1, KVPortraitItem::kDetailsPanelTag);
    again->release();
    // selectClass takes a class name that no entry has. The list then shows the empty labels
    // instead of icons.
    KVPortraitItem::selectClass(kvdata::newString("Zodiac"), list);
    EXPECT_TRUE(shownKeys(list).empty());
    EXPECT_NE(list->getChildByTag(KVPortraitItem::kNothingLabelTag), nullptr);
    EXPECT_NE(list->getChildByTag(KVPortraitItem::kComeBackLabelTag), nullptr);
    EXPECT_EQ(arrows(list), "");
    EXPECT_EQ(view->getChildByTag(KVPortraitItem::kDetailsPanelTag), nullptr);
    // Still one choice, steev's earlier "clint", because an empty class leaves nothing to choose.
    EXPECT_EQ(view->chosen.size(), 1u) << "nothing to choose";
    // The next class that places an icon takes the labels away.
    list->onFrigateTab(nullptr);
    EXPECT_EQ(list->getChildByTag(KVPortraitItem::kNothingLabelTag), nullptr);
    EXPECT_EQ(list->getChildByTag(KVPortraitItem::kComeBackLabelTag), nullptr);
    // Returning to Frigates removes both labels and chooses the class's first entry again.
    EXPECT_EQ(view->chosen.back(), "steev");
}

TEST_F(PortraitItemTest, PagesOfAChosenClassAndTheShopHelmetKeptHighlighted) {
    Dict* all = portraitItemEntries(7, "Torpedo");
    // The only Frigate entry, numbered 20. The list opens on Frigates, so it alone shows until
    // Torpedo is chosen.
    all->setObject(portraitItemEntry(20, "snorkel", "Frigate"), "zz_frigate");
    // The last shop item chosen. Its icon should keep the selected frame when its page is shown.
    KVMenuManager::getInstance()->setSelectedShopItemName(kvdata::newString("e06"));
    KVPortraitItem* list = makeList(all, 4);
    EXPECT_EQ(shownKeys(list), (std::vector<std::string>{"zz_frigate"}));
    EXPECT_EQ(arrows(list), "");
    KVPortraitItem::selectClass(kvdata::newString("Torpedo"), list);
    // Seven Torpedo entries at 6 per page give 2 pages, and e06 is alone on page 2 at position 6.
    EXPECT_EQ(list->getPageCount(), 2);
    EXPECT_EQ(arrows(list), "ad");
    list->showNextPage(nullptr);
    EXPECT_EQ(shownKeys(list), (std::vector<std::string>{"e06"}));
    EXPECT_TRUE(list->iconAtPosition(6)->isShowingSelectedFrame()) << "the helmet chosen last stays marked";
    EXPECT_EQ(arrows(list), "da");
    EXPECT_EQ(list->getPageMenu()->className(), std::string("CCMenu")) << "later pages live in a plain menu";
}

TEST_F(PortraitItemTest, NewMarkersPerClassAndTheCreatureTabHint) {
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    // Clears every unseen item so only the two added next can raise markers.
    kvdata::dictAt(profile->getProfile(), "UnseenItems")->removeAllObjects();
    profile->addUnseenItem("pearl_tiara", "Helmet"); // a Zodiac helmet
    profile->addUnseenItem("sammo", "Kelvo");        // a Destroyer
    struct Case {
        int kind;
        bool wide;
        int marker;
        CCPoint at;
    };
    // A marker's tag and x match a tab's tag plus 500 and that tab's x plus 44, with y 24 higher.
    // Tag 514 at 598.5 lines up with tag 14's tab at 554.5, and tag 512 at 392.5 with the
    // Destroyer tab at 348.5. On the wide window the marker moves 80 right and 32 down. Kind 5
    // shows none.
    for (const Case& c : {Case{4, false, 514, CCPoint(598.5f, 453)}, Case{4, true, 514, CCPoint(678.5f, 421)},
                          Case{3, false, 512, CCPoint(392.5f, 453)}, Case{5, false, 0, {}}}) {
        SCOPED_TRACE(std::to_string(c.kind) + (c.wide ? " wide" : " narrow"));
        CCDirector::wideScreen = c.wide ? 1 : 0;
        KVPortraitItem* list = makeList(portraitItemEntries(3), c.kind);
        for (int tag : {510, 512, 513, 514}) {
            CCNode* marker = list->getChildByTag(tag);
            // Exactly one marker tag may exist per case. ASSERT stops the case so a missing marker
            // is not dereferenced.
            ASSERT_EQ(marker != nullptr, tag == c.marker) << tag;
            if (marker == nullptr) continue;
            EXPECT_TRUE(showsFrame(marker, "KV_IconeNew.png"));
            EXPECT_FLOAT_EQ(marker->getPosition().x, c.at.x);
            EXPECT_FLOAT_EQ(marker->getPosition().y, c.at.y);
        }
        view->removeChild(list, true);
    }
    // Seen at last: the shop marks the helmet seen and refreshes the markers.
    CCDirector::wideScreen = 0;
    KVPortraitItem* helmets = makeList(portraitItemEntries(3), 4);
    profile->markItemSeen("pearl_tiara", "Helmet");
    // Markers are not updated by themselves. The list must be told to refresh them after the item
    // is marked seen.
    helmets->refreshNewMarkers();
    EXPECT_EQ(helmets->getChildByTag(514), nullptr);

    // The tutorial points the shop at a Frigate creature still to buy: while another class is
    // shown the hint sits on the Frigate tab; on the Frigates the creature's own icon (or its
    // recruit button) carries the one hand, and the tab none.
    portraittest::pointTutorialAt("clint");
    KVPortraitItem* creatures = makeList(portraitItemEntries(3), 3);
    // On the Frigate class the hand belongs to the creature's icon, so the list itself must carry
    // no kHintTag child.
    EXPECT_EQ(creatures->getChildByTag(KVPortraitItem::kHintTag), nullptr) << "a second hand on the Frigates";
    creatures->onDestroyerTab(nullptr);
    CCNode* hint = creatures->getChildByTag(KVPortraitItem::kHintTag);
    ASSERT_NE(hint, nullptr);
    // The hint sits 14 right of and 14.5 above the first tab's point (245.5, 429). Its z of 1010
    // draws it over the tabs.
    EXPECT_FLOAT_EQ(hint->getPosition().x, 259.5f);
    EXPECT_FLOAT_EQ(hint->getPosition().y, 443.5f);
    EXPECT_EQ(hint->getZOrder(), 1010);
    creatures->onFrigateTab(nullptr);
    EXPECT_EQ(creatures->getChildByTag(KVPortraitItem::kHintTag), nullptr);
    // A creature the game does not know gives no hint.
    portraittest::pointTutorialAt("nobody");
    creatures->onDestroyerTab(nullptr);
    EXPECT_EQ(creatures->getChildByTag(KVPortraitItem::kHintTag), nullptr);
}

TEST_F(PortraitItemTest, AutomaticFirstChoiceFollowsWhereTheShopWasOpenedFrom) {
    KVMenuManager* manager = KVMenuManager::getInstance();
    manager->setSelectedKelvoName(kvdata::newString("e02"));
    manager->setSelectedShopItemName(kvdata::newString("e04"));
    struct Case {
        int kind;
        bool firstBuild;
        int previous;
        const char* chosen;
    };
    // Kind 3 picks the selected creature only on a first build with previous id 11. Kind 4 picks
    // the selected shop item only with previous id 15. Every other case falls back to the first
    // entry, e00.
    for (const Case& c : {Case{3, true, 11, "e02"}, Case{3, false, 11, "e00"}, Case{3, true, 15, "e00"},
                          Case{4, true, 15, "e04"}, Case{4, true, 11, "e00"}}) {
        SCOPED_TRACE(std::to_string(c.kind) + " from " + std::to_string(c.previous));
        view->chosen.clear();
        view->firstBuild = c.firstBuild;
        // The previous state id is read from the menu manager's state record when the class is
        // selected.
        manager->getStateRecord()->setPreviousId(c.previous);
        KVPortraitItem* list = makeList(portraitItemEntries(8), c.kind);
        // The choice happens on selectClass, so each case calls it after building.
        KVPortraitItem::selectClass(kvdata::newString("Frigate"), list);
        EXPECT_EQ(view->chosen, (std::vector<std::string>{c.chosen}));
        view->removeChild(list, true);
    }
    // Wanted but not on page 1: nothing is chosen.
    view->chosen.clear();
    view->firstBuild = true;
    manager->getStateRecord()->setPreviousId(11);
    // e07 sits at position 7, on page 2 of a 6-per-page list. Not even the e00 fallback is chosen
    // then.
    manager->setSelectedKelvoName(kvdata::newString("e07"));
    KVPortraitItem::selectClass(kvdata::newString("Frigate"), makeList(portraitItemEntries(8), 3));
    EXPECT_TRUE(view->chosen.empty());
}

TEST_F(PortraitItemTest, TheConsumableListMarksItsFirstAndItsChosenItem) {
    // The consumable list reads the last chosen consumable from the manager's pop-up text.
    KVMenuManager::getInstance()->setPopUpText(kvdata::newString("e10"));
    KVPortraitItem* list = makeList(portraitItemEntries(13), 5);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(showsFrame(list->getChildByTag(KVPortraitItem::kBannerTag), "KV_FondhautZoneShop.png"));
    // The first consumable carries the selected frame without any call to the view's handler.
    EXPECT_TRUE(list->iconAtPosition(0)->isShowingSelectedFrame()) << "the first consumable is marked";
    EXPECT_FALSE(list->iconAtPosition(1)->isShowingSelectedFrame());
    EXPECT_TRUE(view->chosen.empty());
    // selectItemTwelve acts only while list position 12 is shown. Page 2 holds positions 9 to 12,
    // so the call first does nothing, then chooses e12 after the turn.
    list->selectItemTwelve();
    EXPECT_TRUE(view->chosen.empty()) << "position 12 is not shown on page 1";
    list->showNextPage(nullptr);
    EXPECT_TRUE(list->iconAtPosition(10)->isShowingSelectedFrame()) << "the consumable chosen last";
    list->selectItemTwelve();
    EXPECT_EQ(view->chosen, (std::vector<std::string>{"e12"}));
    // The shop records a choice: the page returns to its normal looks.
    list->refreshPortraits(menu_selector(FakeView::onChosen), list->getEntries(), view);
    EXPECT_FALSE(list->iconAtPosition(10)->isShowingSelectedFrame());
    // A gap in the numbers leaves its place empty.
    Dict* gapped = portraitItemEntries(4);
    gapped->removeObjectForKey("e01");
    view->removeChild(list, true);
    list = makeList(gapped, 5);
    EXPECT_EQ(list->iconAtPosition(1), nullptr);
    EXPECT_FLOAT_EQ(list->iconAtPosition(2)->getPosition().x, list->slotPoint(2).x);
}

TEST_F(PortraitItemTest, EmptyShopListsShowTheirLabels) {
    for (int kind : {3, 4, 5}) {
        SCOPED_TRACE(kind);
        // An empty dictionary, not null, so each shop kind reaches its empty-list path.
        KVPortraitItem* list = makeList(kvdata::newDict(), kind);
        CCNode* nothing = list->getChildByTag(KVPortraitItem::kNothingLabelTag);
        ASSERT_NE(nothing, nullptr);
        // The labels are centred at x 400 on the 800-wide window. The come-back label is only
        // checked to exist.
        EXPECT_STREQ(nothing->asLabelProtocol()->getString(), "Nothing to display here");
        EXPECT_FLOAT_EQ(nothing->getPosition().x, 400) << "centred on the 800-wide window";
        EXPECT_FLOAT_EQ(nothing->getPosition().y, 254);
        EXPECT_NE(list->getChildByTag(KVPortraitItem::kComeBackLabelTag), nullptr);
        EXPECT_EQ(list->getPageCount(), 0);
        view->removeChild(list, true);
    }
    // The equipment list has no empty labels even with null entries, and page 1 still holds the
    // remove-helmet icon.
    KVPortraitItem* equipment = makeList(nullptr, 2);
    EXPECT_EQ(equipment->getChildByTag(KVPortraitItem::kNothingLabelTag), nullptr);
    EXPECT_NE(equipment->getPageMenu()->getChildByTag(KVPortraitItem::kRemoveHelmetTag), nullptr);
}

TEST_F(PortraitItemTest, ScreenshotOfEachListKind) {
    CCDirector::wideScreen = 1;
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    // Owned counts and an unseen helmet, so the screenshots show counts and a new marker.
    profile->addConsumable("cocktail", 4);
    profile->addConsumable("sushi", 12);
    profile->addUnseenItem("shell_helm", "Helmet");
    KVMenuManager::getInstance()->setSelectedKelvoName(kvdata::newString("steev"));
    profile->setKelvoHelmet("steev", "snorkel");
    Dict* helmets = kvdata::newDict();
    // snorkel is both worn by steev and selected in the entries. Entries 2 and 3 have
    // status_locked 1 and 2.
    for (int i = 0; i < 8; ++i)
        helmets->setObject(portraitItemEntry(i, kPortraitItemHelmets[i], "Frigate",
                                             i == 2 ? 1 : (i == 3 ? 2 : 0),
                                             std::string(kPortraitItemHelmets[i]) == "snorkel" ? 1 : 0),
                           kPortraitItemHelmets[i]);
    Dict* consumables = kvdata::newDict();
    const char* const stuff[] = {"brainwash_medusa", "cocktail", "mighty_kraken", "miracle_tentacle_final",
                                 "shuriken",         "sushi",    "tentacle_grip"};
    for (int i = 0; i < 7; ++i)
        consumables->setObject(portraitItemEntry(i, stuff[i], "powerUpPack"), stuff[i]);
    Dict* creatures = kvdata::newDict();
    const char* const kelvos[] = {"steev", "sammo", "clint", "kiwa", "vahine"};
    const char* const classes[] = {"Frigate", "Frigate", "Destroyer", "Torpedo", "Zodiac"};
    for (int i = 0; i < 5; ++i)
        creatures->setObject(portraitItemEntry(i, kelvos[i], classes[i]), kelvos[i]);
    // The frames between the shots drain the autorelease pool: keep the entries.
    for (Dict* all : {helmets, consumables, creatures})
        all->retain();
    struct Shot {
        int kind;
        Dict* all;
        const char* name;
    };
    for (const Shot& shot :
         {Shot{2, helmets, "portrait_list_equipment.png"}, Shot{3, creatures, "portrait_list_creatures.png"},
          Shot{4, helmets, "portrait_list_helmets.png"},
          Shot{5, consumables, "portrait_list_consumables.png"}}) {
        SCOPED_TRACE(shot.name);
        KVPortraitItem* list = makeList(shot.all, shot.kind);
        ASSERT_NE(list, nullptr);
        // The creature and helmet lists only show a class after selectClass, so the shot is taken
        // on Frigates.
        if (shot.kind == 3 || shot.kind == 4) KVPortraitItem::selectClass(kvdata::newString("Frigate"), list);
        // Half a second of frames lets the list settle before the capture. These frames also empty
        // the autorelease pool.
        run(0.5f);
        screenshot(shot.name);
        view->removeChild(list, true);
    }
    // Balances the retain above once all four shots are taken.
    for (Dict* all : {helmets, consumables, creatures})
        all->release();
}

} // namespace
