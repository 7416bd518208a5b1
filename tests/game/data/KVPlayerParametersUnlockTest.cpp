/*
 * These tests drive the player-profile singleton through the lock-status setters for creatures and
 * helmets, then check the results through getters, the raw profile dictionaries, the store
 * delegate, notifications and the saved settings file. Status 1 goes to 2 when an item is offered,
 * 0 means owned or recruited, and 3 means withdrawn. The unseen-items list is nested by category
 * and then by class. Catalogue merging compares a stored profile against freshly loaded game data
 * and keeps the statuses already in the profile.
 */
#include "GameDataFixture.h"

#include "game/app/KVGlobalNames.h"

using kvdata::Dict;
using kvengine::CCString;
using kvtest::GameDataTest;
using kvtest::NotificationRecorder;

// Each row checks one transition. Setting 0 recruits from 1, 2 or 3, fires the event and clears
// the helmet. A record at 0 never changes. Only 0 replaces 2, and 3 is not reopened. For example,
// row {2, 1}: the status stays 2 and the item stays unseen, because it was marked unseen
// beforehand.
TEST_F(GameDataTest, CreatureLockTransitions) {
    // from is the stored status, to is the requested one, and result and unseen are the expected
    // outcomes. recruited expects both the event and an emptied helmet_name.
    struct Case {
        int from;
        int to;
        int result;
        bool unseen;
        bool recruited;
    };
    const Case cases[] = {
        {1, 2, 2, true, false},  {1, 0, 0, false, true},  {2, 0, 0, false, true}, {3, 0, 0, false, true},
        {0, 1, 0, false, false}, {0, 2, 0, false, false}, {2, 1, 2, true, false}, {3, 2, 3, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        // Resets between rows so one case's status, unseen entry and helmet never carry over into
        // the next row.
        kvtest::resetSharedGameObjects();
        KVPlayerParameters* profile = KVPlayerParameters::getInstance();
        kvdata::setInt(profile->getKelvoRecord("clint"), "status_locked", c.from);
        // Gives the creature a helmet so that clearing it on recruitment can be observed.
        kvdata::setText(profile->getKelvoRecord("clint"), "helmet_name", "pirate_hat");
        // An offered creature is normally listed as unseen, so rows starting at 2 start that way.
        // This lets 2->0 show the entry being removed and 2->1 show it kept.
        if (c.from == 2) profile->addUnseenItem("clint", "Kelvo");
        NotificationRecorder recorder;
        // Must observe before the setter runs, because the notification is posted during that
        // call.
        recorder.observe(EVENT_KELVO_RECRUITED);
        profile->setKelvoLockStatus("clint", c.to);
        EXPECT_EQ(profile->getKelvoLockStatus("clint"), c.result);
        EXPECT_EQ(profile->isItemUnseen("clint"), c.unseen);
        // The event's object is the creature name, exactly once, and only for recruiting rows.
        EXPECT_EQ(recorder.objectsOf("EVENT_KELVO_RECRUITED"),
                  c.recruited ? std::vector<std::string>{"clint"} : std::vector<std::string>{});
        EXPECT_EQ(kvdata::textAt(profile->getKelvoRecord("clint"), "helmet_name"),
                  c.recruited ? "" : "pirate_hat");
    }
}

// Offering twice and then adding the item explicitly must still leave a single entry, so
// duplicates are skipped at every step.
TEST_F(GameDataTest, OfferingTwiceListsTheItemOnce) {
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    profile->setKelvoLockStatus("sammo", 2);
    profile->setKelvoLockStatus("sammo", 2);
    profile->addUnseenItem("sammo", "Kelvo");
    Dict* unseen = kvdata::dictAt(profile->getProfile(), "UnseenItems");
    // The unseen list is stored as UnseenItems, then category Kelvo, then class Zodiac, as an
    // array of names.
    EXPECT_EQ(kvdata::arrayAt(kvdata::dictAt(unseen, "Kelvo"), "Zodiac")->count(), 1u);
    EXPECT_TRUE(profile->hasUnseenKelvosOfClass("Zodiac"));
    EXPECT_FALSE(profile->hasUnseenKelvosOfClass("Frigate"));
    profile->setKelvoLockStatus("whale", 0); // no record: nothing, no crash
}

// Deleting the file first proves that the save happens during this recruitment call. Recruiting
// also clears the creature's unseen entry.
TEST_F(GameDataTest, RecruitingSavesWhenTheItemWasUnseen) {
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    profile->addUnseenItem("clint", "Kelvo");
    kvtest::fs::remove(kvtest::savedSettingsPath());
    profile->setKelvoLockStatus("clint", 0);
    EXPECT_TRUE(kvtest::fs::exists(kvtest::savedSettingsPath()));
    EXPECT_FALSE(profile->hasUnseenKelvos());
}

TEST_F(GameDataTest, WithdrawingTheOnlySquadMemberCallsAReplacementToTheFirstPlace) {
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    // Deselects all three so that vahine becomes the only squad member.
    for (const char* name : {"steev", "vahine", "kiwa"})
        profile->setKelvoSelectedStatus(name, 0);
    profile->setKelvoSelectedStatus("vahine", 1);
    profile->setKelvoTurnSpeed("vahine", 2);
    // Withdrawing a selected creature deselects it. Because the squad would then be empty, a
    // replacement is selected.
    profile->setKelvoLockStatus("vahine", 3);
    EXPECT_EQ(profile->getKelvoLockStatus("vahine"), 3);
    EXPECT_EQ(profile->getKelvoSelectedStatus("vahine"), 0);
    // "kiwa" is the first unlocked creature by name; it gets a spawn point.
    EXPECT_EQ(kvdata::keysOf(profile->getSelectedKelvos()), std::vector<std::string>{"kiwa"});
    // The replacement gets turn speed 1, not vahine's 2.
    EXPECT_EQ(profile->getKelvoTurnSpeed("kiwa"), 1);
    // Building the team after the replacement puts kiwa at the first spawn point.
    KVGameSetup::getInstance()->buildTeam();
    EXPECT_EQ(kvdata::textOf(KVGameSetup::getInstance()->getTeamSpawnPoints()->objectAtIndex(0)),
              "SpawnPoint1");
}

TEST_F(GameDataTest, WithdrawingAHelmetTakesItOffEveryone) {
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    profile->setKelvoHelmet("steev", "iron_helm");
    profile->addTransferredHelmet("iron_helm", "vahine");
    // Withdrawing clears the helmet from its wearer and drops its transfer to vahine.
    profile->setHelmetLockStatus("iron_helm", 3);
    EXPECT_EQ(profile->getHelmetLockStatus("iron_helm"), 3);
    EXPECT_EQ(kvdata::textAt(profile->getKelvoRecord("steev"), "helmet_name"), "");
    EXPECT_FALSE(profile->isHelmetTransferred("iron_helm", "vahine"));

    // This repeats the check with a second helmet. kiwa's record, which already names straw_hat,
    // is expected to keep it.
    profile->setKelvoHelmet("steev", "straw_hat");
    profile->setHelmetLockStatus("straw_hat", 3);
    EXPECT_EQ(kvdata::textAt(profile->getKelvoRecord("steev"), "helmet_name"), "");
    EXPECT_EQ(kvdata::textAt(profile->getKelvoRecord("kiwa"), "helmet_name"), "straw_hat");
}

TEST_F(GameDataTest, HelmetLockTransitionsAndSeenItems) {
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    // Offering files the helmet as unseen under its class, Destroyer.
    profile->setHelmetLockStatus("iron_helm", 2); // 1 -> 2: offered and unseen
    EXPECT_EQ(profile->getHelmetLockStatus("iron_helm"), 2);
    EXPECT_TRUE(profile->hasUnseenHelmetsOfClass("Destroyer"));
    profile->setHelmetLockStatus("iron_helm", 1); // only 0 replaces 2
    EXPECT_EQ(profile->getHelmetLockStatus("iron_helm"), 2);

    // markItemSeen returns true only when it actually removes an entry. The wrong category and a
    // second call both return false.
    EXPECT_FALSE(profile->markItemSeen("iron_helm", "Kelvo"));
    EXPECT_TRUE(profile->markItemSeen("iron_helm", "Helmet"));
    EXPECT_FALSE(profile->markItemSeen("iron_helm", "Helmet"));
    // The last item of a class removes the class, then the category.
    EXPECT_FALSE(profile->hasUnseenHelmetsOfClass("Destroyer"));
    EXPECT_FALSE(profile->hasUnseenHelmets());
    // An untouched helmet stays at 1.
    EXPECT_EQ(profile->getHelmetLockStatus("crown"), 1);
}

// A creature with no class in the game data cannot be filed by class, so it is logged rather than
// counted.
TEST_F(GameDataTest, UnseenItemsWithoutAClassAreReported) {
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    profile->addUnseenItem("whale", "Kelvo");
    EXPECT_FALSE(profile->hasUnseenKelvos());
    EXPECT_TRUE(logged("whale"));
    profile->addUnseenItem("map", "Chart"); // other categories file under "Error"
    EXPECT_TRUE(profile->isItemUnseen("map"));
}

TEST_F(GameDataTest, CatalogueMergeAddsNewItemsAndKeepsExistingStatuses) {
    // Starts from a stored profile and game data that differ, so merging has additions, removals
    // and kept records to handle.
    kvtest::installSavedSettings("version19");
    kvtest::replaceDataFile("kelvoStats.plist", R"(<plist version="1.0"><dict>
<key>steev</key><dict><key>Class</key><string>Frigate</string><key>status_locked</key><string>0</string><key>sprite_name</key><string>steev</string><key>spritesheet_name</key><string>steev_ss</string></dict>
<key>vahine</key><dict><key>Class</key><string>Destroyer</string><key>status_locked</key><string>0</string><key>sprite_name</key><string>vahine</string><key>spritesheet_name</key><string>vahine_ss</string></dict>
<key>clint</key><dict><key>Class</key><string>Frigate</string><key>status_locked</key><string>2</string><key>sprite_name</key><string>clint</string><key>spritesheet_name</key><string>clint_ss</string></dict>
<key>sammo</key><dict><key>Class</key><string>Zodiac</string><key>status_locked</key><string>2</string><key>sprite_name</key><string>sammo</string><key>spritesheet_name</key><string>sammo_ss</string></dict>
<key>kiwa</key><dict><key>Class</key><string>Torpedo</string><key>status_locked</key><string>0</string><key>sprite_name</key><string>kiwa_art</string><key>spritesheet_name</key><string>kiwa_ss</string></dict>
</dict></plist>)");
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    KVKelvosOFXDelegate* store = KVKelvosOFXDelegate::getInstance();
    // Game data must be loaded before merging, because the merge compares the profile against it.
    KVGameParameters::getInstance()->loadKelvoStatsAndHelmets();
    profile->mergeCatalogueItems();

    // Existing records keep their status: an offered helmet and creature stay on sale.
    EXPECT_EQ(profile->getHelmetLockStatus("pirate_hat"), 2);
    EXPECT_TRUE(profile->isItemUnseen("pirate_hat"));
    EXPECT_EQ(profile->getKelvoLockStatus("clint"), 2);
    // New records take the game data's status; offered ones are unseen.
    EXPECT_EQ(profile->getKelvoLockStatus("sammo"), 2);
    EXPECT_TRUE(profile->hasUnseenKelvosOfClass("Zodiac"));
    EXPECT_EQ(profile->getHelmetLockStatus("iron_helm"), 1);
    EXPECT_EQ(profile->getKelvoRecord("kiwa"), nullptr); // art not named after the creature
    // Gone from the game data: withdrawn and no longer unseen.
    EXPECT_EQ(profile->getKelvoLockStatus("oldfish"), 3);
    // Catalogue items newly on sale: none for sammo (not in the catalogue), iron_helm is locked.
    EXPECT_EQ(store->getOfferedItems()->count(), 0u);
}

TEST_F(GameDataTest, AStoredRecordStillLockedMovesIntoTheShopOnceTheGameDataOffersItFromTheStart) {
    // A profile saved while iron_helm shipped locked, then loaded by a game whose data puts it,
    // and the owned straw hat, in the shop from the start.
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    ASSERT_EQ(profile->getHelmetLockStatus("iron_helm"), 1);
    ASSERT_EQ(profile->getHelmetLockStatus("straw_hat"), 0);
    // Saves first so that the reload reads the stored statuses: 1 for iron_helm and 0 for
    // straw_hat.
    ASSERT_TRUE(profile->saveProfile());
    std::string helmets = kvtest::readText(kvtest::fixturePath("base/helmets.plist"));
    const std::string status = "<key>status_locked</key><string>";
    for (const char* name : {"iron_helm", "straw_hat"}) {
        // Finds the first status key after the item's own key and overwrites the first character
        // of its value with 2. This assumes the value is a single digit.
        const size_t at = helmets.find(status, helmets.find(std::string("<key>") + name + "</key>"));
        ASSERT_NE(at, std::string::npos) << name;
        helmets[at + status.size()] = '2';
    }
    kvtest::replaceDataFile("helmets.plist", helmets);
    // Resetting makes the next getInstance reload from the saved profile and the edited data.
    kvtest::resetSharedGameObjects();
    profile = KVPlayerParameters::getInstance();

    EXPECT_EQ(profile->getHelmetLockStatus("iron_helm"), 2);
    EXPECT_TRUE(profile->isItemUnseen("iron_helm"));
    EXPECT_EQ(profile->getHelmetLockStatus("straw_hat"), 0); // owned stays owned
}

TEST_F(GameDataTest, CatalogueMergeOffersNewCatalogueItems) {
    kvtest::installSavedSettings("version19");
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    KVKelvosOFXDelegate* store = KVKelvosOFXDelegate::getInstance();
    // The profile is fetched before its Helmet dictionary is edited.
    profile->getProfile(); // records for clint and pirate_hat exist; straw_hat exists too
    // Removing the record makes straw_hat new to the profile, so the merge treats it as a new
    // catalogue item and offers it.
    kvdata::dictAt(profile->getProfile(), "Helmet")->removeObjectForKey("straw_hat");
    profile->mergeCatalogueItems();
    ASSERT_EQ(store->getOfferedItems()->count(), 1u);
    EXPECT_EQ(kvdata::textAt(kvdata::asDict(store->getOfferedItems()->objectAtIndex(0)), "title"),
              "Straw Hat");
    // The re-added record takes its status, 0, from the game data.
    EXPECT_EQ(profile->getHelmetLockStatus("straw_hat"), 0);
}
