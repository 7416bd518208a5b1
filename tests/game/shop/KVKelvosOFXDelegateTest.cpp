/*
 * Checks the store singleton against the catalogue and profile that the GameDataTest fixture
 * installs. It covers the finders that look an entry up as a creature, a helmet, a consumable or
 * any item; the copies they return; titles taken from the language table; the default consumable
 * records; and what pearls, grants and syncing write to the profile. Each test asks
 * KVKelvosOFXDelegate::getInstance() for the store, so the missing-catalogue test removes
 * OfflineStore.plist before asking. The sync test resets the shared objects itself, so that it
 * builds the store twice, under two versions of gameSetup.plist.
 */
#include "../data/GameDataFixture.h"

using kvdata::Dict;
using kvengine::CCString;
using kvtest::GameDataTest;

TEST_F(GameDataTest, FindersMatchCategoryAndDeliverable) {
    KVKelvosOFXDelegate* store = KVKelvosOFXDelegate::getInstance();
    struct Case {
        const char* finder;
        const char* identifier;
        const char* title; // null: not found
    };
    const Case cases[] = {
        {"kelvo", "clint", "Clint"},
        {"kelvo", "com.kv.clint", nullptr},     // creatures never match on the product id
        {"helmet", "iron_helm", "Iron Helm A"}, // the first product id in order wins
        {"helmet", "pirate_hat", "Pirate Hat"},
        {"helmet", "clint", nullptr},
        {"consumable", "kraken_call", "Kraken"},
        {"consumable", "com.kv.sushi", "Sushi Pack"}, // consumables also match their product id
        {"consumable", "straw_hat", "Straw Pack"},
        {"item", "straw_hat", "Straw Pack"}, // a consumable before a helmet
        {"item", "pirate_hat", "Pirate Hat"},
        {"item", "whale", nullptr},
    };
    for (const Case& c : cases) {
        const std::string finder = c.finder;
        // The finder is chosen by name, and any name not listed, here "consumable", falls through
        // to findConsumableItem.
        Dict* entry = finder == "kelvo"    ? store->findKelvoItem(c.identifier)
                      : finder == "helmet" ? store->findHelmetItem(c.identifier)
                      : finder == "item"   ? store->findItem(c.identifier)
                                           : store->findConsumableItem(c.identifier);
        // Both ways fail: an entry where the case expects none, or none where it expects a title.
        EXPECT_EQ(entry == nullptr, c.title == nullptr) << c.finder << " " << c.identifier;
        if (entry != nullptr && c.title != nullptr) {
            EXPECT_EQ(kvdata::textAt(entry, "title"), c.title) << c.identifier;
        }
    }
    EXPECT_TRUE(store->isKelvoItem(kvdata::newString("clint")));
    EXPECT_FALSE(store->isKelvoItem(kvdata::newString("pirate_hat")));
    EXPECT_FALSE(store->isKelvoItem(nullptr));
}

TEST_F(GameDataTest, FoundEntriesAreCopiesSharingTheCatalogueValues) {
    KVKelvosOFXDelegate* store = KVKelvosOFXDelegate::getInstance();
    Dict* entry = store->findKelvoItem("clint");
    Dict* original = kvdata::dictAt(store->getCatalogue(), "com.kv.clint");
    // The found entry is a different dictionary from the catalogue's, but its values are the same
    // objects, and removing a key from the copy leaves the catalogue entry whole.
    EXPECT_NE(entry, original);
    EXPECT_EQ(entry->objectForKey("title"), original->objectForKey("title"));
    entry->removeObjectForKey("title");
    EXPECT_EQ(kvdata::textAt(original, "title"), "Clint");
}

TEST_F(GameDataTest, ItemTitlesPreferThePlayersLanguageToTheCatalogue) {
    KVKelvosOFXDelegate* store = KVKelvosOFXDelegate::getInstance();
    KVGameSetup::getInstance(); // loads the English table, which knows "kraken_call"
    // The catalogue names "kraken_call" "Kraken", in English whatever the player reads: the
    // language's own name wins, also when the item is asked for by its product identifier.
    EXPECT_EQ(kvdata::textOf(store->itemTitle("kraken_call")), "Call of the Kraken");
    EXPECT_EQ(kvdata::textOf(store->itemTitle("com.kv.kraken")), "Call of the Kraken");
    // Without a text of its own, the catalogue's title.
    EXPECT_EQ(kvdata::textOf(store->itemTitle("pirate_hat")), "Pirate Hat");
    EXPECT_EQ(kvdata::textOf(store->itemTitle("whale")), "");
    // With the kraken entry's deliverable identifier removed, "kraken_call" still gets the
    // language table's title.
    kvdata::dictAt(store->getCatalogue(), "com.kv.kraken")->removeObjectForKey("deliverable_identifier");
    EXPECT_EQ(kvdata::textOf(store->itemTitle("kraken_call")), "Call of the Kraken");
    // An entry without a title is named like an unknown item, never by a null text.
    kvdata::dictAt(store->getCatalogue(), "com.kv.pirate")->removeObjectForKey("title");
    ASSERT_NE(store->itemTitle("pirate_hat"), nullptr);
    EXPECT_EQ(kvdata::textOf(store->itemTitle("pirate_hat")), "");
}

TEST_F(GameDataTest, DefaultConsumablesHoldOneRecordPerName) {
    KVKelvosOFXDelegate* store = KVKelvosOFXDelegate::getInstance();
    Dict* target = kvdata::newDict();
    Dict* old = kvdata::newDict();
    kvdata::setText(old, "amount", "9");
    target->setObject(old, "energy_drink");
    // The existing energy_drink record is kept under its name, but its amount of 9 is reset to 0,
    // and the other four names are added with amount 0.
    store->fillDefaultConsumables(target);
    EXPECT_EQ(kvdata::keysOf(target),
              (std::vector<std::string>{"energy_drink", "kraken_call", "pearl", "straw_hat", "sushi_pack"}));
    for (const std::string& name : kvdata::keysOf(target))
        EXPECT_EQ(kvdata::textAt(kvdata::dictAt(target, name), "amount"), "0") << name;
    // A null target is accepted without a crash.
    store->fillDefaultConsumables(nullptr);
}

TEST_F(GameDataTest, AMissingCatalogueLeavesOnlyTheGameData) {
    kvtest::fs::remove(kvtest::gameDataPaths().resources + "/data/OfflineStore.plist");
    KVKelvosOFXDelegate* store = KVKelvosOFXDelegate::getInstance();
    EXPECT_TRUE(logged("OfflineStore.plist"));
    EXPECT_EQ(store->findItem("clint"), nullptr);
    Dict* target = kvdata::newDict();
    // With the catalogue this list holds five names; without it, only the three from the game
    // data.
    store->fillDefaultConsumables(target);
    // Without a catalogue nothing says a consumable is sold for money: all three stay.
    EXPECT_EQ(kvdata::keysOf(target),
              (std::vector<std::string>{"energy_drink", "kraken_call", "sushi_pack"}));
}

TEST_F(GameDataTest, PearlsAndGrantsGoToTheProfile) {
    KVKelvosOFXDelegate* store = KVKelvosOFXDelegate::getInstance();
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    store->addPearls(100);
    store->spendPearls(30);
    // The balance is 100 - 30 = 70, so this spend exceeds it; the amount asserted afterwards is 0,
    // not 70.
    store->spendPearls(500);
    EXPECT_EQ(profile->getPearlAmount(), 0);
    store->grantOneItem(kvdata::newString("kraken_call"));
    // A null grant adds nothing, so the kraken_call count stays at 1.
    store->grantOneItem(nullptr);
    EXPECT_EQ(profile->getConsumableAmount("kraken_call"), 1);
    store->deliverPendingPurchases(); // nothing pending on this platform
}

TEST_F(GameDataTest, SyncMergesAndSavesUnlessTheSettingSaysNo) {
    for (const bool ignore : {true, false}) {
        SCOPED_TRACE(ignore ? "ignored" : "merged");
        kvtest::resetSharedGameObjects();
        kvtest::fs::remove_all(kvtest::gameDataPaths().dataHome);
        std::string setup = kvtest::readText(kvtest::fixturePath("base/gameSetup.plist"));
        const std::string key = "<key>IgnoreOFXForPlists</key><string>NO</string>";
        // This relies on the fixture's gameSetup.plist holding the NO entry exactly as written;
        // the entry is rewritten to YES or NO for this pass.
        setup.replace(setup.find(key), key.size(),
                      std::string("<key>IgnoreOFXForPlists</key><string>") + (ignore ? "YES" : "NO") +
                          "</string>");
        kvtest::replaceDataFile("gameSetup.plist", setup);
        kvtest::installSavedSettings("version19");
        KVPlayerParameters* profile = KVPlayerParameters::getInstance();
        KVKelvosOFXDelegate* store = KVKelvosOFXDelegate::getInstance();
        // The straw_hat helmet record is removed, so that its return shows whether the sync merged
        // the catalogue into the profile.
        kvdata::dictAt(profile->getProfile(), "Helmet")->removeObjectForKey("straw_hat");
        const std::string before = kvtest::readText(kvtest::savedSettingsPath());
        store->addOfferedItem(store->findKelvoItem("clint"));
        store->syncCatalogueWithProfile();
        // The offered item queued just before is cleared in both passes, whatever the setting.
        EXPECT_EQ(store->getOfferedItems()->count(), 0u);
        EXPECT_EQ(profile->getHelmetRecord("straw_hat") != nullptr, !ignore);
        // The saved settings file stays byte for byte the same only when the setting says to
        // ignore the store.
        EXPECT_EQ(kvtest::readText(kvtest::savedSettingsPath()) == before, ignore);
    }
}
