// Delivery of bought catalogue entries into the player profile: grants, notifications in order,
// the purchase pop-up, the price, the save; real-money entries and deliveries of nothing refused.
#include "../data/GameDataFixture.h"
#include "game/app/KVGlobalNames.h"

using kvdata::Dict;
using kvengine::CCString;
using kvtest::GameDataTest;

namespace {

// Every expected balance is counted from this start: the consumable case pays 80 and expects 1000
// - 80 = 920, and each delivery of nothing expects exactly kStartPearls back after the reload.
constexpr int kStartPearls = 1000;

// Builds a catalogue entry with the six keys a purchase reads. The defaults make it pearl-priced,
// the only currency accepted in these tests: an entry in "USD", or with no currency at all, is
// refused.
Dict* entryOf(const char* category, const char* identifier, int quantity, int cost,
              const char* title = "A Title", const char* currency = "pearl") {
    Dict* entry = kvdata::newDict();
    kvdata::setText(entry, "category", category);
    kvdata::setText(entry, "deliverable_identifier", identifier);
    kvdata::setText(entry, "title", title);
    kvdata::setInt(entry, "quantity", quantity);
    kvdata::setInt(entry, "cost", cost);
    kvdata::setText(entry, "currency_identifier", currency);
    return entry;
}

class PurchaseDeliveryTest : public GameDataTest {
protected:
    // A fresh profile holding kStartPearls, the notifications of a purchase recorded, and records
    // for the creature and helmet of the jammer pack (locked).
    void startProfile() {
        // Shared objects are reset and the data home removed before the profile is fetched again,
        // so each case starts without the balance, locks or file of the case before it.
        kvtest::resetSharedGameObjects();
        std::error_code ignored;
        kvtest::fs::remove_all(kvtest::gameDataPaths().dataHome, ignored);
        profile = KVPlayerParameters::getInstance();
        // The fresh profile's balance is emptied before adding, so the start is exactly
        // kStartPearls whatever a new profile begins with.
        profile->removePearls(profile->getPearlAmount());
        profile->addPearls(kStartPearls);
        // Status 1 for the jammer and 2 for the coconut helmet are both locks; the jammer pack
        // case expects both at 0 afterwards.
        Dict* jammer = kvdata::newDict();
        kvdata::setInt(jammer, "status_locked", 1);
        kvdata::dictAt(profile->getProfile(), "Kelvo")->setObject(jammer, "jammer");
        Dict* coconut = kvdata::newDict();
        kvdata::setInt(coconut, "status_locked", 2);
        kvdata::dictAt(profile->getProfile(), "Helmet")->setObject(coconut, "coconut");
        // The start is saved so the reload after a purchase reads this state: a delivery of
        // nothing then reads back kStartPearls and the locks set above.
        ASSERT_TRUE(profile->saveProfile());
        // A new recorder per case means postedNames lists only the purchase under test; TearDown
        // or the next call releases it.
        if (recorder != nullptr) recorder->release();
        recorder = new kvtest::NotificationRecorder();
        // Only these seven names are recorded. The expected lists give them in posting order, so a
        // change in the order of delivery fails a case.
        for (CCString* name :
             {EVENT_ACTION, EVENT_KELVO_RECRUITED, SCREEN_MENU_BUY_PACK, SCREEN_MENU_BUY_CONSUMABLE,
              EVENT_PURCHASE_DONE, SCREEN_MENU_BUY_ITEM, SCREEN_MENU_BUY_REAL_MONEY})
            recorder->observe(name);
        // Set to 0 so a case that delivers nothing is told apart by popUpKind 0, whatever an
        // earlier case left.
        KVMenuManager::getInstance()->popUpKind = 0;
    }
    // The recorder is released before the base tear-down and the pointer cleared, so a later
    // startProfile does not release it twice.
    void TearDown() override {
        if (recorder != nullptr) recorder->release();
        recorder = nullptr;
        GameDataTest::TearDown();
    }
    // Each recorded post becomes its name, or "name:object" when it carries an object text, e.g.
    // "EVENT_KELVO_RECRUITED:clint"; the order is the recorder's.
    std::vector<std::string> postedNames() const {
        std::vector<std::string> names;
        for (const auto& [name, object] : recorder->posts)
            names.push_back(object.empty() ? name : name + ":" + object);
        return names;
    }

    KVPlayerParameters* profile = nullptr;
    kvtest::NotificationRecorder* recorder = nullptr;
};

// Each entry goes through completePurchase on a fresh, saved profile. The checks cover the
// notifications, the pop-up, the log and the profile as reloaded.
TEST_F(PurchaseDeliveryTest, EachCategoryAndPackIsDeliveredOnceWithItsPopUpAndPrice) {
    struct Case {
        const char* name;
        Dict* entry;
        std::vector<std::string> posts;
        int pearls;    // balance afterwards, also after a reload (saved)
        int popUpKind; // 0: no pop-up
        const char* popUpText;
        std::vector<std::pair<std::string, int>> consumables;
        std::vector<std::pair<std::string, int>> kelvoStatus; // creature: lock status afterwards
        std::vector<std::pair<std::string, int>> helmetStatus;
    };
    // The jammer pack ends at 1000 + 5000 - 250 = 5750, so its contents add 5000 pearls besides
    // its price. The pearl entries add their quantity and take no price (500 gives 1500, 20 gives
    // 1020) and open kind 8. Their text follows the title as written: "Chest of pearls" and "chest
    // of pearls" get different texts.
    const Case cases[] = {
        {"consumable",
         entryOf("consumables", "kraken_call", 3, 80),
         {"EVENT_PURCHASE_DONE", "Menu - Buy - Item"},
         920,
         5,
         "kraken_call",
         {{"kraken_call", 3}},
         {},
         {}},
        {"locked helmet",
         entryOf("helmets", "iron_helm", 1, 100),
         {"EVENT_PURCHASE_DONE", "Menu - Buy - Item"},
         900,
         5,
         "iron_helm",
         {},
         {},
         {{"iron_helm", 0}}},
        {"creature offered in the shop",
         entryOf("kelvos", "clint", 1, 300),
         {"EVENT_KELVO_RECRUITED:clint", "EVENT_PURCHASE_DONE", "Menu - Buy - Item"},
         700,
         5,
         "clint",
         {},
         {{"clint", 0}},
         {}},
        {"jammer pack",
         entryOf("consumables", "jammer_pack", 1, 250),
         {"Menu - Buy - Pack:jammer_pack", "Menu - Buy - Consumable:jammer_pack",
          "EVENT_KELVO_RECRUITED:jammer", "EVENT_PURCHASE_DONE", "Menu - Buy - Item"},
         kStartPearls + 5000 - 250,
         5,
         "jammer_pack",
         {{"shuriken", 10}},
         {{"jammer", 0}},
         {{"coconut", 0}}},
        {"miracle pack",
         entryOf("consumables", "miracle_pack", 1, 90),
         {"Menu - Buy - Pack:miracle_pack", "EVENT_PURCHASE_DONE", "Menu - Buy - Item"},
         910,
         5,
         "miracle_pack",
         {{"miracle_tentacle_final", 15}},
         {},
         {}},
        {"pearls",
         entryOf("consumables", "pearl", 500, 40, "Chest of pearls"),
         {"EVENT_ACTION", "EVENT_PURCHASE_DONE", "Menu - Buy - Real money"},
         1500,
         8,
         "Pop Up PearlsPack2 Bought",
         {},
         {},
         {}},
        {"pearls of another title",
         entryOf("consumables", "pearl", 20, 40, "chest of pearls"),
         {"EVENT_ACTION", "EVENT_PURCHASE_DONE", "Menu - Buy - Real money"},
         1020,
         8,
         "Pop Up Pearls Bought",
         {},
         {},
         {}},
        // Deliveries of nothing: no price, no notification, no pop-up.
        {"helmet already unlocked",
         entryOf("helmets", "straw_hat", 1, 10),
         {},
         kStartPearls,
         0,
         nullptr,
         {},
         {},
         {{"straw_hat", 0}}},
        {"creature already unlocked",
         entryOf("kelvos", "steev", 1, 300),
         {},
         kStartPearls,
         0,
         nullptr,
         {},
         {{"steev", 0}},
         {}},
        {"creature without record",
         entryOf("kelvos", "whale", 1, 300),
         {},
         kStartPearls,
         0,
         nullptr,
         {},
         {},
         {}},
        {"unknown consumable",
         entryOf("consumables", "whale_song", 2, 30),
         {},
         kStartPearls,
         0,
         nullptr,
         {{"whale_song", 0}},
         {},
         {}},
        {"unknown category",
         entryOf("stickers", "kraken_call", 2, 30),
         {},
         kStartPearls,
         0,
         nullptr,
         {{"kraken_call", 0}},
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The entry is held from here to its release at the end of the iteration, across the reset
        // of shared objects and the read of its identifier.
        c.entry->retain();
        startProfile();
        // Cleared so logged() and the scan of logLines see only this purchase's lines.
        logLines.clear();
        // completePurchase returns true for every case here, including deliveries of nothing;
        // false comes back only in the refusals of the later tests.
        EXPECT_TRUE(KVKelvosOFXDelegate::getInstance()->completePurchase(c.entry));
        EXPECT_EQ(postedNames(), c.posts);
        KVMenuManager* menu = KVMenuManager::getInstance();
        EXPECT_EQ(menu->popUpKind, c.popUpKind);
        if (c.popUpText != nullptr) {
            EXPECT_EQ(kvdata::textOf(menu->getPopUpText()), c.popUpText);
        }
        // The "delivers nothing" line is written exactly when no pop-up opens.
        EXPECT_EQ(logged("delivers nothing"), c.popUpKind == 0);
        // The log reaches the player's terminal: a purchase that went right writes nothing there.
        if (c.popUpKind != 0) {
            // A delivery that went right must not name its identifier in any log line; the failure
            // message prints the line that does.
            const std::string item = kvdata::textAt(c.entry, "deliverable_identifier");
            for (const std::string& line : logLines)
                EXPECT_EQ(line.find(item), std::string::npos) << line;
        }

        // What the profile file holds after the purchase.
        kvtest::resetSharedGameObjects();
        // Fetched after the reset, so each expected value is the saved one, e.g. 5750 pearls after
        // the jammer pack.
        profile = KVPlayerParameters::getInstance();
        EXPECT_EQ(profile->getPearlAmount(), c.pearls);
        for (const auto& [name, amount] : c.consumables)
            EXPECT_EQ(profile->getConsumableAmount(name), amount) << name;
        for (const auto& [name, status] : c.kelvoStatus)
            EXPECT_EQ(profile->getKelvoLockStatus(name), status) << name;
        for (const auto& [name, status] : c.helmetStatus)
            EXPECT_EQ(profile->getHelmetLockStatus(name), status) << name;
        // Balances the retain at the top of the loop.
        c.entry->release();
    }
}

// Entries priced in dollars or in no currency, and a null entry, are refused. None of them posts,
// opens a pop-up, takes pearls or grants anything.
TEST_F(PurchaseDeliveryTest, RealMoneyEntriesAreRefusedWithoutChangingAnything) {
    startProfile();
    KVKelvosOFXDelegate* store = KVKelvosOFXDelegate::getInstance();
    // The fixture catalogue sells pearls and the sushi pack for dollars.
    for (const char* identifier : {"com.kv.pearls100", "com.kv.sushi"}) {
        SCOPED_TRACE(identifier);
        // Looked up by catalogue key; the assertion stops the case if the fixture catalogue lacks
        // it.
        Dict* entry = store->findConsumableItem(identifier);
        ASSERT_NE(entry, nullptr);
        logLines.clear();
        EXPECT_FALSE(store->completePurchase(entry));
        EXPECT_TRUE(logged("real money"));
    }
    Dict* noCurrency = entryOf("consumables", "kraken_call", 1, 10);
    // Without its currency key, an otherwise pearl-priced entry is refused like a dollar one.
    noCurrency->removeObjectForKey("currency_identifier");
    EXPECT_FALSE(store->completePurchase(noCurrency));
    EXPECT_FALSE(store->completePurchase(nullptr));
    EXPECT_TRUE(recorder->posts.empty());
    EXPECT_EQ(KVMenuManager::getInstance()->popUpKind, 0);
    EXPECT_EQ(profile->getPearlAmount(), kStartPearls);
    EXPECT_EQ(profile->getConsumableAmount("sushi_pack"), 0);
    EXPECT_EQ(profile->getConsumableAmount("kraken_call"), 0);
    // The same entry bought with pearls goes through.
    EXPECT_TRUE(store->completePurchase(entryOf("consumables", "kraken_call", 1, 10)));
    EXPECT_EQ(profile->getConsumableAmount("kraken_call"), 1);
}

// A tutorial step waiting for clint to be bought in the shop is validated by a delivered purchase;
// a refused one leaves the step list in the profile.
TEST_F(PurchaseDeliveryTest, ADeliveredCreatureValidatesTheShopStepWaitingForItARefusedOneDoesNot) {
    struct Case {
        const char* what;
        const char* currency;
        bool validated;
    };
    for (const Case c :
         {Case{"bought with pearls", "pearl", true}, Case{"priced in dollars", "USD", false}}) {
        SCOPED_TRACE(c.what);
        startProfile();
        // Observed after startProfile, which replaces the recorder with one that does not watch
        // this name.
        recorder->observe(EVENT_STEP_VALIDATED);
        // The tutorial's step: buy clint in the shop.
        Dict* condition = kvdata::newDict();
        // The condition maps the creature's identifier to "buyKelvo" and names the shop screen.
        kvdata::setText(condition, "clint", "buyKelvo");
        kvdata::setText(condition, "screen", "shop");
        Dict* step = kvdata::newDict();
        step->setObject(condition, "condition");
        Dict* steps = kvdata::newDict();
        steps->setObject(step, "step01");
        // The step list must be started before the purchase, or there is nothing to validate.
        ASSERT_TRUE(profile->startForcedSteps(steps));
        EXPECT_EQ(KVKelvosOFXDelegate::getInstance()->completePurchase(
                      entryOf("kelvos", "clint", 1, 300, "Clint", c.currency)),
                  c.validated);
        EXPECT_EQ(recorder->objectsOf("EVENT_STEP_VALIDATED").size(), c.validated ? 1u : 0u);
        // A validated step takes the "forcedSteps" key out of the profile; a refused purchase
        // leaves it.
        EXPECT_EQ(kvdata::hasKey(profile->getProfile(), "forcedSteps"), !c.validated);
    }
}

// What the item pop-up's buttons do: the pop-up goes, then the news.
void closePopUp(kvengine::CCString* news) {
    // The close state is set before the news is posted. Whatever the store opens on the news, such
    // as the purchase pop-up of a held delivery, is the state left afterwards.
    KVMenuManager::getInstance()->changeState(KVMenuManager::kCloseOverlayState);
    kvengine::CCNotificationCenter::getInstance()->postNotification(news);
}

// Runs once with the pop-up closed and once cancelled; both let the held purchase through.
TEST_F(PurchaseDeliveryTest, APurchaseConfirmedOverAnOpenPopUpIsDeliveredOnceWhenThePopUpGoes) {
    for (kvengine::CCString* news : {EVENT_POP_UP_CLOSED, EVENT_POP_UP_CANCELLED}) {
        SCOPED_TRACE(kvdata::textOf(news));
        startProfile();
        KVMenuManager* menu = KVMenuManager::getInstance();
        // Kind 1 stands for the pop-up already open. It is still 1 after the purchase, so no
        // purchase pop-up replaced it.
        menu->popUpKind = 1;
        menu->changeState(KVMenuManager::kItemPopUpState);
        ASSERT_EQ(menu->getCurrentState(), KVMenuManager::kItemPopUpState);
        KVKelvosOFXDelegate* store = KVKelvosOFXDelegate::getInstance();
        // com.kv.kraken costs 80: the balance drops to 920 at once, while the grant waits as the
        // pending item.
        EXPECT_TRUE(store->completePurchase(store->findConsumableItem("com.kv.kraken")));
        // Held: paid for at once, nothing granted and no second pop-up over the open one.
        EXPECT_NE(store->getPendingItem(), nullptr);
        EXPECT_TRUE(postedNames().empty());
        EXPECT_EQ(menu->popUpKind, 1);
        EXPECT_EQ(profile->getPearlAmount(), kStartPearls - 80);
        EXPECT_EQ(profile->getConsumableAmount("kraken_call"), 0);

        // Closing the open pop-up delivers the held item. The pending item clears, the two
        // purchase posts come, and the purchase pop-up (kind 5) opens in its place.
        closePopUp(news);
        EXPECT_EQ(store->getPendingItem(), nullptr);
        EXPECT_EQ(postedNames(), (std::vector<std::string>{"EVENT_PURCHASE_DONE", "Menu - Buy - Item"}));
        EXPECT_EQ(menu->getCurrentState(), KVMenuManager::kItemPopUpState) << "the purchase pop-up";
        EXPECT_EQ(menu->popUpKind, 5);
        EXPECT_EQ(profile->getConsumableAmount("kraken_call"), 1);
        // Closing the purchase pop-up delivers nothing more.
        closePopUp(news);
        EXPECT_EQ(postedNames().size(), 2u);

        // After a reload the balance is still 920 with one kraken_call: the price was taken once
        // and the delivery saved.
        kvtest::resetSharedGameObjects();
        profile = KVPlayerParameters::getInstance();
        EXPECT_EQ(profile->getPearlAmount(), kStartPearls - 80) << "paid once, saved";
        EXPECT_EQ(profile->getConsumableAmount("kraken_call"), 1);
    }
}

TEST_F(PurchaseDeliveryTest, AHeldPurchaseLetGoIsRefundedAndDeliveredAtTheNextWorldMap) {
    startProfile();
    KVMenuManager* menu = KVMenuManager::getInstance();
    KVKelvosOFXDelegate* store = KVKelvosOFXDelegate::getInstance();
    menu->changeState(KVMenuManager::kItemPopUpState);
    EXPECT_TRUE(store->completePurchase(store->findConsumableItem("com.kv.kraken")));
    // Letting go refunds the 80 pearls (back to 1000) and queues "com.kv.kraken" as a pending
    // purchase.
    store->releasePendingItem();
    EXPECT_EQ(store->getPendingItem(), nullptr);
    EXPECT_EQ(profile->getPearlAmount(), kStartPearls) << "the price given back";
    EXPECT_EQ(store->getPendingPurchaseIds(), (std::vector<std::string>{"com.kv.kraken"}));
    // The pop-up the purchase was held for closes; nothing is delivered because the item is no
    // longer held.
    closePopUp(EVENT_POP_UP_CLOSED);
    EXPECT_TRUE(postedNames().empty()) << "no longer waiting for that pop-up";

    // What the world map asks for when it opens.
    store->deliverPendingPurchases();
    EXPECT_EQ(postedNames(), (std::vector<std::string>{"EVENT_PURCHASE_DONE", "Menu - Buy - Item"}));
    EXPECT_EQ(profile->getConsumableAmount("kraken_call"), 1);
    EXPECT_EQ(profile->getPearlAmount(), kStartPearls - 80);
    EXPECT_TRUE(store->getPendingPurchaseIds().empty());
    // A second call finds the queue empty and grants nothing.
    store->deliverPendingPurchases();
    EXPECT_EQ(profile->getConsumableAmount("kraken_call"), 1) << "delivered once";
}

// Queued purchases go one per pop-up closing. An unknown identifier, or one the player can't
// afford, is dropped with a log line, and the next one is tried in the same closing.
TEST_F(PurchaseDeliveryTest, QueuedPurchasesComeOnePopUpAtATimeAndBadOnesAreDroppedWithALogLine) {
    startProfile();
    KVMenuManager* menu = KVMenuManager::getInstance();
    KVKelvosOFXDelegate* store = KVKelvosOFXDelegate::getInstance();
    // A platform store's form of a product identifier, an unknown one, and two catalogue keys.
    for (const char* id : {"com_kv_energy", "com.kv.whale", "com.kv.kraken", "com.kv.pirate"})
        store->queuePendingPurchase(id);
    // A pop-up already open (the world map's message): the queue waits for it, nothing taken.
    menu->popUpKind = 8;
    // With kind 8 open in the item pop-up state, deliverPendingPurchases delivers and charges
    // nothing; all four identifiers stay queued.
    menu->changeState(KVMenuManager::kItemPopUpState);
    store->deliverPendingPurchases();
    EXPECT_TRUE(postedNames().empty());
    EXPECT_EQ(profile->getPearlAmount(), kStartPearls);
    EXPECT_EQ(store->getPendingPurchaseIds().size(), 4u);

    // Closing it delivers the first queued id, "com_kv_energy", as energy_drink at 50 pearls (1000
    // - 50 = 950), and opens its own purchase pop-up.
    closePopUp(EVENT_POP_UP_CLOSED);
    EXPECT_EQ(profile->getConsumableAmount("energy_drink"), 1);
    EXPECT_EQ(menu->getCurrentState(), KVMenuManager::kItemPopUpState) << "its own pop-up";
    // The others wait for the player to close it, unpaid and not held.
    EXPECT_EQ(profile->getConsumableAmount("kraken_call"), 0);
    EXPECT_EQ(store->getPendingItem(), nullptr);
    EXPECT_EQ(store->getPendingPurchaseIds(),
              (std::vector<std::string>{"com.kv.whale", "com.kv.kraken", "com.kv.pirate"}));
    EXPECT_EQ(profile->getPearlAmount(), kStartPearls - 50);

    // A cancel also moves the queue on: "com.kv.whale" is dropped with a log line and
    // "com.kv.kraken" delivered in the same turn, leaving 950 - 80 = 870.
    closePopUp(EVENT_POP_UP_CANCELLED);
    EXPECT_TRUE(logged("\"com.kv.whale\" is not in the catalogue"));
    EXPECT_EQ(profile->getConsumableAmount("kraken_call"), 1);
    EXPECT_EQ(menu->getCurrentState(), KVMenuManager::kItemPopUpState);
    EXPECT_EQ(store->getPendingPurchaseIds(), (std::vector<std::string>{"com.kv.pirate"}));
    EXPECT_EQ(profile->getPearlAmount(), kStartPearls - 50 - 80);

    // The hat costs more than what is left when its turn comes: dropped, nothing taken.
    profile->removePearls(profile->getPearlAmount() - 100);
    // The removal leaves 870 - 770 = 100 pearls. With the log cleared, the line checked next can
    // only be the hat's drop.
    logLines.clear();
    closePopUp(EVENT_POP_UP_CLOSED);
    EXPECT_TRUE(logged("costs more pearls than the player has"));
    EXPECT_EQ(profile->getPearlAmount(), 100);
    EXPECT_TRUE(store->getPendingPurchaseIds().empty());
    // The last entry was dropped, so no purchase pop-up opens and the item pop-up state is left.
    EXPECT_NE(menu->getCurrentState(), KVMenuManager::kItemPopUpState);
    EXPECT_EQ(postedNames().size(), 4u) << "two deliveries of two posts each";

    // Nothing waits any more: a later pop-up closing delivers nothing.
    menu->changeState(KVMenuManager::kItemPopUpState);
    // With the queue empty, reopening and closing posts nothing and takes nothing.
    closePopUp(EVENT_POP_UP_CLOSED);
    EXPECT_EQ(postedNames().size(), 4u);
    EXPECT_EQ(profile->getPearlAmount(), 100);
}

} // namespace

namespace {

// Builds a strings table: a byte order mark, then one "key" = "value"; line per entry, in UTF-16
// in the host's byte order.
std::string stringsFile(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::u16string text = u"\xFEFF";
    for (const auto& [key, value] : entries)
        text += kvengine::utf8ToUtf16("\"" + key + "\" = \"" + value + "\";\n");
    // Each UTF-16 unit is two bytes, hence size() * 2; the empty table is the mark alone, two
    // bytes.
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
}

// Makes the table the current language's (the shared table is emptied first).
void useTable(const std::string& image) {
    // The shared manager is released and fetched again, so the parse starts from an empty table. A
    // key found only in an earlier table, like French "kraken_call_plural", does not carry over.
    kvengine::CCLocalizationManager::getInstance()->release();
    kvengine::CCLocalizationManager::getInstance()->parseStringsData(
        reinterpret_cast<const unsigned char*>(image.data()), static_cast<unsigned>(image.size()));
}

// Neither table has a plural for energy drink, so a three-unit delivery shows its title; the
// power-up text takes a count, then a name.
const std::vector<std::pair<std::string, std::string>> kEnglish = {
    {"Pop Up Kelvo Bought", "%s joins your team!"},
    {"Pop Up Helmet Bought", "You got the %s (%s)."},
    {"Pop Up Consumable Bought", "You got a %s."},
    {"Pop Up Power Up Bought", "You got %d %s."},
    {"Pop Up Kelvo Unlocked", "%s can join you!"},
    {"Pop Up Helmet Unlocked", "%s (%s) is in the shop!"},
    {"Pop Up Consumable Gained", "You found a %s!"},
    {"Pop Up Kelvo Locked", "%s is not ready yet."},
    {"Pop Up Helmet Locked", "%s stays locked."},
    {"Pop_Up_MiraclePack_Bought", "Miracles!"},
    {"kraken_call_name", "Kraken Call"},
    {"Frigate", "Frigate"},
};

// A French table with two faulty translations: one takes a number where a name goes, one takes a
// name too many.
const std::vector<std::pair<std::string, std::string>> kFrench = {
    {"Pop Up Kelvo Bought", "%s rejoint ton équipe !"},
    {"Pop Up Helmet Bought", "Tu as le %s (%s)."},
    {"Pop Up Consumable Bought", "Tu as un %s."},
    {"Pop Up Power Up Bought", "Tu as %d %s."},
    {"Pop Up Kelvo Unlocked", "%s peut te rejoindre !"},
    {"Pop Up Helmet Unlocked", "%s (%s) est en boutique !"},
    {"Pop Up Consumable Gained", "Tu trouves %s %s !"},
    {"Pop Up Kelvo Locked", "%d est encore bloqué."},
    {"Pop Up Helmet Locked", "%s reste bloqué."},
    {"Pop_Up_MiraclePack_Bought", "Miracles !"},
    {"kraken_call_name", "Appel du Kraken"},
    {"kraken_call_plural", "Appels du Kraken"},
    {"Frigate", "Frégate"},
};

} // namespace

TEST_F(PurchaseDeliveryTest, ItemMessagesByCategoryInEnglishAndFrench) {
    // The English table is also written as a resource file; the last checks replace it with an
    // empty one.
    kvtest::writeScrambled(kvtest::gameDataPaths().resources + "/English.lproj/localizable.strings",
                           stringsFile(kEnglish));
    KVKelvosOFXDelegate* store = KVKelvosOFXDelegate::getInstance();
    Dict* catalogue = store->getCatalogue();
    // Three units make the message carry the count: "You got 3 Energy Drink.".
    kvdata::setInt(kvdata::dictAt(catalogue, "com.kv.energy"), "quantity", 3);
    // The miracle pack's bought message is the pack's own text rather than a formatted one.
    Dict* miracle = entryOf("consumables", "miracle_pack", 1, 10, "Miracle Pack");
    catalogue->setObject(miracle, "com.kv.miracle");
    // The power-up entry "rainbow" gets the generic "Item bought!" in both languages.
    catalogue->setObject(entryOf("powerups", "rainbow", 1, 10), "com.kv.rainbow");

    enum Builder { Bought, Unlocked, Locked };
    struct Case {
        Builder builder;
        const char* identifier;
        const char* english;
        const char* french;
    };
    // A French text whose formats don't match falls back to the English format with the French
    // table's names. "Tu trouves %s %s !" wants two names, so kraken_call's unlocked text is "You
    // found a Appel du Kraken!". "%d est encore bloqué." wants a number, so clint's locked text
    // stays English.
    const Case cases[] = {
        {Bought, "clint", "Clint joins your team!", "Clint rejoint ton équipe !"},
        {Bought, "pirate_hat", "You got the Pirate Hat (Frigate).", "Tu as le Pirate Hat (Frégate)."},
        {Bought, "kraken_call", "You got a Kraken Call.", "Tu as un Appel du Kraken."},
        // Three units: the plural text, or the title where the table has none.
        {Bought, "energy_drink", "You got 3 Energy Drink.", "Tu as 3 Energy Drink."},
        {Bought, "miracle_pack", "Miracles!", "Miracles !"},
        {Bought, "rainbow", "Item bought!", "Item bought!"},
        {Bought, "whale", "Item bought!", "Item bought!"},
        {Unlocked, "clint", "Clint can join you!", "Clint peut te rejoindre !"},
        {Unlocked, "pirate_hat", "Pirate Hat (Frigate) is in the shop!",
         "Pirate Hat (Frégate) est en boutique !"},
        {Unlocked, "kraken_call", "You found a Kraken Call!", "You found a Appel du Kraken!"},
        {Unlocked, "whale", "Item Unlocked!", "Item Unlocked!"},
        {Locked, "clint", "Clint is not ready yet.", "Clint is not ready yet."},
        {Locked, "pirate_hat", "Pirate Hat stays locked.", "Pirate Hat reste bloqué."},
        {Locked, "kraken_call", "Item Locked!", "Item Locked!"},
    };
    for (const bool french : {false, true}) {
        // The table is swapped before each pass, so the English pass sees no French key.
        useTable(stringsFile(french ? kFrench : kEnglish));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(french ? "French " : "English ") + c.identifier);
            CCString* id = kvdata::newString(c.identifier);
            // The assertion below stops the case before text is read from a null result.
            CCString* text = c.builder == Bought     ? store->boughtItemMessage(id)
                             : c.builder == Unlocked ? store->unlockedItemMessage(id)
                                                     : store->lockedItemMessage(id);
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(kvdata::textOf(text), french ? c.french : c.english);
        }
    }
    // The mismatched French "Pop Up Kelvo Locked" is reported in the log by its key.
    EXPECT_TRUE(logged("\"Pop Up Kelvo Locked\" does not take"));
    // A text missing from the tables gives the generic text, never no text at all.
    useTable(stringsFile({}));
    // With an empty table, even the miracle pack's own text falls back to "Item bought!".
    EXPECT_EQ(kvdata::textOf(store->boughtItemMessage(kvdata::newString("miracle_pack"))), "Item bought!");
    kvtest::writeScrambled(kvtest::gameDataPaths().resources + "/English.lproj/localizable.strings",
                           stringsFile({}));
    // With the English resource file emptied too, clint's message is still the generic text, and a
    // null identifier gets the same.
    EXPECT_EQ(kvdata::textOf(store->boughtItemMessage(kvdata::newString("clint"))), "Item bought!");
    EXPECT_EQ(kvdata::textOf(store->boughtItemMessage(nullptr)), "Item bought!");
}
