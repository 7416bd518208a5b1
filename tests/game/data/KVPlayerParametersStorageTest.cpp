#include "GameDataFixture.h"
#include "SettingsFolder.h"

#include "engine/files/CCFileWriter.h"
#include "engine/files/CCPlistReader.h"

#include <cerrno>
#include <memory>

using kvdata::Dict;
using kvengine::CCString;
using kvtest::GameDataTest;
using kvtest::scrambled;

namespace {

/// The profile as stored in the saved-settings file (read back through the property-list reader).
Dict* storedProfile() {
    Dict* file = kvengine::dictionaryWithContentsOfFile(kvtest::savedSettingsPath().c_str());
    return kvdata::dictAt(file, "playerProfile");
}

/// Same keys and texts, recursively; "" values count as absent (the writer drops them).
bool sameTree(kvengine::CCObject* a, kvengine::CCObject* b, std::string& where) {
    if (kvdata::asString(a) || kvdata::asString(b)) {
        if (kvdata::textOf(a) == kvdata::textOf(b)) return true;
        where += " = '" + kvdata::textOf(a) + "' vs '" + kvdata::textOf(b) + "'";
        return false;
    }
    if (kvdata::Array* listA = kvdata::asArray(a)) {
        kvdata::Array* listB = kvdata::asArray(b);
        if (listB == nullptr || listA->count() != listB->count()) return false;
        for (unsigned i = 0; i < listA->count(); ++i)
            if (!sameTree(listA->objectAtIndex(i), listB->objectAtIndex(i), where)) return false;
        return true;
    }
    Dict* dictA = kvdata::asDict(a);
    Dict* dictB = kvdata::asDict(b);
    if (dictA == nullptr || dictB == nullptr) return false;
    for (Dict* dict : {dictA, dictB}) {
        for (const std::string& key : kvdata::keysOf(dict)) {
            kvengine::CCObject* left = dictA->objectForKey(key);
            kvengine::CCObject* right = dictB->objectForKey(key);
            if (kvdata::textOf(left).empty() && kvdata::textOf(right).empty() &&
                (kvdata::asString(left) || kvdata::asString(right)))
                continue;
            std::string inner = where + "/" + key;
            if (!sameTree(left, right, inner)) {
                where = inner;
                return false;
            }
        }
    }
    return true;
}

// A vfat-like disk for its scope: no hard links and no exchange of two names, so that a folder under
// the settings' name cannot be moved off it without leaving the name empty.
struct VfatLikeSettingsDisk {
    VfatLikeSettingsDisk() {
        kvengine::setFileFaultHook([](kvengine::CCFileStep step, const char*) {
            if (step == kvengine::CCFileStep::Link) return EPERM;
            return step == kvengine::CCFileStep::Exchange ? EINVAL : 0;
        });
    }
    ~VfatLikeSettingsDisk() { kvengine::setFileFaultHook(nullptr); }
};

// A read-only settings folder for its scope: every change to it fails as the system fails it for a
// player (the test may run as root, whom the folder's mode would not stop).
struct ReadOnlySettingsFolder {
    ReadOnlySettingsFolder() {
        kvengine::setFileFaultHook([](kvengine::CCFileStep step, const char*) {
            return step == kvengine::CCFileStep::Write || step == kvengine::CCFileStep::Sync ? 0 : EACCES;
        });
    }
    ~ReadOnlySettingsFolder() { kvengine::setFileFaultHook(nullptr); }
};

} // namespace

TEST_F(GameDataTest, FirstStartBuildsTheDefaultProfileFromTheGameData) {
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    Dict* root = profile->getProfile();
    EXPECT_EQ(kvdata::textAt(root, "Version"), "19");
    EXPECT_EQ(kvdata::textAt(root, "pearl_amount"), "0");
    EXPECT_EQ(kvdata::keysOf(kvdata::dictAt(root, "ChapiterSolo")), (std::vector<std::string>{"C1", "C2"}));
    EXPECT_EQ(kvdata::keysOf(profile->getChapterMissionRecords("C1")),
              (std::vector<std::string>{"M1a", "M1b", "M1c"}));
    EXPECT_EQ(profile->getMissionLockStatus("M1a", "C1"), 0);
    EXPECT_EQ(profile->getMissionLockStatus("M2a", "C2"), 1);
    EXPECT_EQ(kvdata::textAt(profile->getMissionRecord("M1b", "C1"), "turn_score"), "0");
    EXPECT_EQ(kvdata::keysOf(kvdata::dictAt(root, "Kelvo")),
              (std::vector<std::string>{"clint", "kiwa", "sammo", "steev", "vahine"}));
    EXPECT_EQ(profile->getKelvoLevel("kiwa"), 3); // "init_level"
    EXPECT_EQ(profile->getKelvoTurnSpeed("clint"), 5);
    EXPECT_EQ(profile->getKelvoLockStatus("clint"), 2);
    EXPECT_EQ(profile->getHelmetLockStatus("iron_helm"), 1);
    EXPECT_EQ(kvdata::keysOf(kvdata::dictAt(root, "Variable")),
              (std::vector<std::string>{"energy_drink", "kraken_call", "pearl", "straw_hat", "sushi_pack"}));
    for (const char* empty : {"Treasure", "Powerup", "UnseenItems", "HelpCase"}) {
        ASSERT_NE(kvdata::dictAt(root, empty), nullptr) << empty;
        EXPECT_EQ(kvdata::dictAt(root, empty)->count(), 0u) << empty;
    }

    // The default squad is chosen in memory only, after the one save of the new profile.
    const std::pair<const char*, int> squad[] = {{"steev", 1}, {"vahine", 2}, {"kiwa", 3}};
    EXPECT_EQ(profile->getSelectedKelvos()->count(), 3u);
    for (const auto& [name, position] : squad) {
        EXPECT_EQ(profile->getKelvoSelectedStatus(name), 1) << name;
        EXPECT_EQ(profile->getKelvoTurnSpeed(name), position) << name;
        EXPECT_EQ(
            kvdata::textAt(kvdata::dictAt(kvdata::dictAt(storedProfile(), "Kelvo"), name), "status_selected"),
            "0")
            << name;
    }
}

TEST_F(GameDataTest, DefaultTroopsSettingSelectsTheDefaultCreatures) {
    std::string setup = kvtest::readText(kvtest::fixturePath("base/gameSetup.plist"));
    setup.replace(setup.find("<key>DefaultTroops</key><integer>0"), 34, "<key>DefaultTroops</key><integer>1");
    kvtest::replaceDataFile("gameSetup.plist", setup);
    Dict* stored = (KVPlayerParameters::getInstance(), storedProfile());
    const std::pair<const char*, const char*> squad[] = {{"steev", "1"}, {"vahine", "2"}, {"kiwa", "3"}};
    for (const auto& [name, position] : squad) {
        Dict* record = kvdata::dictAt(kvdata::dictAt(stored, "Kelvo"), name);
        EXPECT_EQ(kvdata::textAt(record, "status_selected"), "1") << name;
        EXPECT_EQ(kvdata::textAt(record, "turnSpeed"), position) << name; // each has a spawn point
    }
    EXPECT_EQ(kvdata::textAt(kvdata::dictAt(kvdata::dictAt(stored, "Kelvo"), "clint"), "status_selected"),
              "0");
}

TEST_F(GameDataTest, ASavedProfileReloadsEqual) {
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    profile->addPearls(75);
    profile->setMissionPlayed("M1a", "C1");
    profile->setKelvoHelmet("steev", "straw_hat");
    profile->addTransferredHelmet("iron_helm", "vahine");
    profile->addUnseenItem("pirate_hat", "Helmet");
    profile->setHelpCaseValue("aoe", 2);
    ASSERT_TRUE(profile->saveProfile());
    KVGameSetup::getInstance()->setLanguage(0); // what every later start records in a stored profile

    Dict* before = profile->getProfile();
    before->retain();
    kvtest::resetSharedGameObjects();
    KVPlayerParameters* reloaded = KVPlayerParameters::getInstance();
    std::string where;
    EXPECT_EQ(kvtest::readText(kvtest::savedSettingsPath()).find("playerProfile"),
              std::string::npos); // scrambled
    EXPECT_TRUE(sameTree(before, reloaded->getProfile(), where)) << where;
    EXPECT_EQ(reloaded->getPearlAmount(), 75);
    // An empty helmet name comes back empty, which reads as no helmet.
    EXPECT_EQ(kvdata::textAt(reloaded->getKelvoRecord("vahine"), "helmet_name", "<absent>"), "");
    before->release();
}

TEST_F(GameDataTest, StoredProfilesAreKeptOrRebuiltByVersion) {
    struct Case {
        const char* fixture;
        int pearls;
        bool backup;
    };
    const Case cases[] = {{"version18", 0, true}, {"version19", 250, false}, {"noversion", 40, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        kvtest::resetSharedGameObjects();
        kvtest::fs::remove_all(kvtest::gameDataPaths().dataHome);
        kvtest::installSavedSettings(c.fixture);
        KVPlayerParameters* profile = KVPlayerParameters::getInstance();
        EXPECT_EQ(profile->getPearlAmount(), c.pearls);
        EXPECT_EQ(kvtest::fs::exists(kvtest::savedSettingsPath() + ".v18.bak"), c.backup);
        // Whatever was stored, every part of the profile is there afterwards.
        for (const char* part : {"ChapiterSolo", "MissionSolo", "Kelvo", "Helmet", "Variable", "Treasure",
                                 "Powerup", "UnseenItems", "HelpCase"})
            EXPECT_NE(kvdata::dictAt(profile->getProfile(), part), nullptr) << part;
        EXPECT_NE(profile->getMissionRecord("M1c", "C1"), nullptr);
    }
}

// The copy of an old profile takes a free name: one an earlier upgrade kept stays as it was.
TEST_F(GameDataTest, AnOldProfileIsKeptAsACopyBeforeItIsReplaced) {
    const std::string earlier = "the copy an earlier upgrade kept";
    for (const bool earlierKept : {false, true}) {
        SCOPED_TRACE(earlierKept ? "an earlier copy stands" : "no earlier copy");
        kvtest::resetSharedGameObjects();
        kvtest::fs::remove_all(kvtest::gameDataPaths().dataHome);
        kvtest::installSavedSettings("version18");
        const std::string backup = kvtest::savedSettingsPath() + ".v18.bak";
        if (earlierKept) std::ofstream(backup, std::ios::binary) << earlier;
        logLines.clear();
        KVPlayerParameters::getInstance();
        // The copy holds the old progress (the settings object records the language first).
        const std::string kept = earlierKept ? backup + "-2" : backup;
        Dict* profile = kvdata::dictAt(kvengine::dictionaryWithContentsOfFile(kept.c_str()), "playerProfile");
        EXPECT_EQ(kvdata::textAt(profile, "Version"), "18");
        EXPECT_EQ(kvdata::textAt(profile, "pearl_amount"), "999");
        EXPECT_EQ(kvdata::textAt(storedProfile(), "Version"), "19");
        EXPECT_TRUE(logged(kept));
        if (earlierKept) {
            EXPECT_EQ(kvtest::readText(backup), earlier);
        }
    }
}

TEST_F(GameDataTest, AVersion19ProfileIsKeptAndRefreshed) {
    kvtest::installSavedSettings("version19");
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    EXPECT_EQ(KVGameSetup::getInstance()->getLanguageIndex(), 3); // "DE"
    // The stored records are untouched ...
    EXPECT_EQ(kvdata::textAt(profile->getMissionRecord("M1a", "C1"), "turn_score"), "4");
    EXPECT_EQ(profile->getChapterMissionList("C1")->count(), 1u);
    EXPECT_EQ(profile->getKelvoLockStatus("clint"), 2);
    // ... new missions get records, new locked chapters do not.
    EXPECT_EQ(profile->getMissionLockStatus("M1b", "C1"), 1);
    EXPECT_NE(profile->getMissionRecord("M2a", "C2"), nullptr);
    EXPECT_EQ(profile->getChapterRecord("C2"), nullptr);
    // The stored squad stays: steev alone.
    EXPECT_EQ(kvdata::keysOf(profile->getSelectedKelvos()), std::vector<std::string>{"steev"});
    EXPECT_EQ(kvdata::textOf(kvengine::CCUserDefaults::getInstance()->objectForKey("otherSetting")), "kept");
}

TEST_F(GameDataTest, AProfileWithoutVersionGetsItsMissingParts) {
    kvtest::installSavedSettings("noversion");
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    EXPECT_FALSE(kvdata::hasKey(profile->getProfile(), "Version"));
    EXPECT_EQ(profile->getKelvoLevel("vahine"), 4);
    EXPECT_EQ(profile->getKelvoRecord("steev"), nullptr); // the stored creature table is kept as it is
    EXPECT_EQ(profile->getMissionLockStatus("M1a", "C1"), 0);
    EXPECT_EQ(profile->getConsumableAmount("energy_drink"), 0);
    EXPECT_TRUE(logged("ChapiterSolo"));
    profile->addUnseenItem("pirate_hat", "Helmet"); // no null part left behind
    EXPECT_TRUE(profile->hasUnseenHelmets());
}

// A settings file that does not load at all is kept aside by the settings themselves, and the
// profile leaves it there: its own copy of what stood under the name failed on the settings' hard
// link ("File exists"), and where the last good copy held no profile it copied that copy over the
// damaged file kept aside.
TEST_F(GameDataTest, ASettingsFileThatDoesNotParseIsMovedAsideForAFreshProfile) {
    const std::string path = kvtest::savedSettingsPath();
    for (const bool failsItsCheck : {false, true}) {
        SCOPED_TRACE(failsItsCheck ? "fails its check, its good copy without a profile" : "does not parse");
        kvtest::resetSharedGameObjects();
        kvtest::fs::remove_all(kvtest::gameDataPaths().dataHome);
        if (failsItsCheck) {
            kvengine::CCUserDefaults* defaults = kvengine::CCUserDefaults::getInstance();
            defaults->setStringForKey("language", "fr");
            ASSERT_TRUE(defaults->save());
            defaults->release();
            std::string damaged = kvtest::readText(path);
            damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 8);
            std::ofstream(path, std::ios::binary | std::ios::trunc) << damaged;
        } else {
            kvtest::installSavedSettings("broken");
        }
        const std::string unusable = kvtest::readText(path);
        logLines.clear();

        KVPlayerParameters* profile = KVPlayerParameters::getInstance();
        EXPECT_EQ(kvdata::textAt(profile->getProfile(), "Version"), "19");
        EXPECT_EQ(profile->getPearlAmount(), 0);
        EXPECT_EQ(kvdata::textAt(storedProfile(), "Version"), "19");
        EXPECT_TRUE(kvtest::readText(path + ".bad") == unusable) << "the unusable file, kept aside as it was";
        EXPECT_FALSE(logged("could not keep a copy"));
    }
}

// On a vfat-like disk a folder under the settings' name stays, and every profile save lands in the
// last good copy alone. Once the player removes the folder, the next start has the pearls earned
// meanwhile and its save puts the settings back under their name: it began a fresh profile without
// a word, whose first save replaced the copy (4,242 and then 5,555 pearls became 0).
TEST_F(GameDataTest, PearlsSavedOnlyInTheCopyWhileAFolderHeldTheSettingsNameAreKept) {
    const std::string path = kvtest::savedSettingsPath();
    KVPlayerParameters::getInstance()->addPearls(4242);
    ASSERT_TRUE(KVPlayerParameters::getInstance()->saveProfile());
    kvtest::resetSharedGameObjects();
    kvtest::fs::remove(path);
    kvtest::writeScrambled(path + "/photo.png", "not the settings");

    {
        VfatLikeSettingsDisk disk;
        KVPlayerParameters* profile = KVPlayerParameters::getInstance();
        EXPECT_EQ(profile->getPearlAmount(), 4242) << "the copy loads while the folder stands";
        profile->addPearls(1313);
        EXPECT_FALSE(profile->saveProfile()) << "the settings' name is taken";
        kvtest::resetSharedGameObjects();
    }
    EXPECT_TRUE(kvtest::fs::is_directory(path));
    kvtest::fs::remove_all(path);
    logLines.clear();

    {
        VfatLikeSettingsDisk disk;
        KVPlayerParameters* profile = KVPlayerParameters::getInstance();
        EXPECT_EQ(profile->getPearlAmount(), 5555);
        EXPECT_TRUE(logged("loaded their last good copy"));
        EXPECT_TRUE(profile->saveProfile());
        kvtest::resetSharedGameObjects();
    }
    EXPECT_EQ(kvdata::intAt(storedProfile(), "pearl_amount"), 5555) << "back under the settings' name";
    EXPECT_EQ(KVPlayerParameters::getInstance()->getPearlAmount(), 5555);
}

TEST_F(GameDataTest, ASettingsFileWithoutAUsableProfileIsKeptAsideBeforeAFreshOne) {
    const std::string stored = kvtest::readText(kvtest::fixturePath("profiles/version19.plist"));
    const std::string key = "<key>playerProfile</key>";
    const size_t at = stored.find(key);
    ASSERT_NE(at, std::string::npos);
    std::string flipped = stored;
    flipped[at + key.size() - 7] ^= 0x08; // one bit of the key name: "playerProfilm"
    std::string text = stored;
    text.replace(at, key.size(), key + "<string>250</string><key>unused</key>");
    std::string list = stored;
    list.replace(at, key.size(), key + "<array/><key>unused</key>");
    struct Case {
        const char* what;
        std::string file; // "" for no file at all
        const char* why;
        bool earlierKept; // a file an earlier start kept aside stands under ".bad"
    } cases[] = {
        {"one flipped bit in the key", flipped, "no \"playerProfile\" entry", false},
        {"the entry is a text", text, "not a dictionary", false},
        {"the entry is an array", list, "not a dictionary", false},
        {"one flipped bit in the key, an earlier file kept aside", flipped, "no \"playerProfile\" entry",
         true},
        {"first start", "", nullptr, false},
    };
    const std::string earlier = "the only record of an earlier damaged save";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kvtest::resetSharedGameObjects();
        kvtest::fs::remove_all(kvtest::gameDataPaths().dataHome);
        if (!c.file.empty()) kvtest::writeScrambled(kvtest::savedSettingsPath(), c.file);
        if (c.earlierKept) std::ofstream(kvtest::savedSettingsPath() + ".bad", std::ios::binary) << earlier;
        const std::string before = kvtest::readText(kvtest::savedSettingsPath());
        logLines.clear();

        KVPlayerParameters* profile = KVPlayerParameters::getInstance();
        EXPECT_EQ(profile->getPearlAmount(), 0);
        EXPECT_EQ(kvdata::textAt(storedProfile(), "Version"), "19"); // the fresh profile is saved
        const std::string aside = kvtest::savedSettingsPath() + (c.earlierKept ? ".bad-2" : ".bad");
        if (c.why == nullptr) {
            EXPECT_FALSE(kvtest::fs::exists(aside));
            EXPECT_FALSE(logged(".bad"));
            continue;
        }
        // The old progress survives byte for byte beside the new file, and the log says why and where.
        EXPECT_EQ(kvtest::readText(aside), before);
        EXPECT_TRUE(logged(c.why));
        EXPECT_TRUE(logged(aside));
        EXPECT_TRUE(profile->saveProfile());
        EXPECT_EQ(kvtest::readText(aside), before);
        if (c.earlierKept) {
            EXPECT_EQ(kvtest::readText(kvtest::savedSettingsPath() + ".bad"), earlier);
        }
    }
}

TEST_F(GameDataTest, ResetSettingReplacesOnlyForANonZeroNumber) {
    for (const char* value : {"1", "YES"}) {
        SCOPED_TRACE(value);
        kvtest::resetSharedGameObjects();
        std::string setup = kvtest::readText(kvtest::fixturePath("base/gameSetup.plist"));
        const std::string key = "<key>ResetPlayerProfile</key><integer>0</integer>";
        setup.replace(setup.find(key), key.size(),
                      std::string("<key>ResetPlayerProfile</key><string>") + value + "</string>");
        kvtest::replaceDataFile("gameSetup.plist", setup);
        kvtest::installSavedSettings("version19");
        EXPECT_EQ(KVPlayerParameters::getInstance()->getPearlAmount(), std::string(value) == "1" ? 0 : 250);
    }
}

TEST_F(GameDataTest, NewMissionsOfTheGameDataJoinAnExistingProfile) {
    kvtest::installSavedSettings("version19");
    std::string chapters = kvtest::readText(kvtest::fixturePath("base/chapiterSolo.plist"));
    chapters.replace(chapters.find("<string>M1c</string>"), 20, "<string>M1c</string><string>M1d</string>");
    // C2 opens in the game data: existing profiles get its record.
    const std::string locked = "<string>M2a</string></array><key>status_locked</key><string>1</string>";
    chapters.replace(chapters.find(locked), locked.size(),
                     "<string>M2a</string></array><key>status_locked</key><string>0</string>");
    kvtest::replaceDataFile("chapiterSolo.plist", chapters);
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    Dict* record = profile->getMissionRecord("M1d", "C1");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(kvdata::textAt(record, "status_locked"), "2");
    EXPECT_EQ(kvdata::textAt(record, "turn_score"), "0");
    EXPECT_EQ(kvdata::textAt(profile->getMissionRecord("M1a", "C1"), "turn_score"), "4");
    EXPECT_EQ(kvdata::textAt(profile->getChapterRecord("C2"), "status_locked"), "0");
    EXPECT_EQ(profile->getChapterMissionList("C1")->count(), 1u); // an existing chapter keeps its list
}

TEST_F(GameDataTest, MissionsMovedToAnotherChapterKeepTheirProgress) {
    // The game data folds chapter C1 into a new chapter "All"; C2 stays. The stored progress of
    // C1's missions follows them, a mission the profile never held starts afresh, and the records
    // of a chapter that still exists are not taken.
    kvtest::installSavedSettings("version19");
    std::string chapters = kvtest::readText(kvtest::fixturePath("base/chapiterSolo.plist"));
    chapters.replace(chapters.find("<key>C1</key>"), 13, "<key>All</key>");
    chapters.replace(chapters.find("<string>M1c</string>"), 20, "<string>M1c</string><string>M1d</string>");
    kvtest::replaceDataFile("chapiterSolo.plist", chapters);
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    EXPECT_EQ(kvdata::textAt(profile->getMissionRecord("M1a", "All"), "turn_score"), "4");
    EXPECT_EQ(profile->getMissionLockStatus("M1a", "All"), 0);
    EXPECT_EQ(profile->getMissionRecord("M1a", "C1"), nullptr) << "the record is moved, not copied";
    ASSERT_NE(profile->getMissionRecord("M1d", "All"), nullptr);
    EXPECT_EQ(kvdata::textAt(profile->getMissionRecord("M1d", "All"), "turn_score"), "0");
    EXPECT_NE(profile->getMissionRecord("M2a", "C2"), nullptr);
    EXPECT_TRUE(logged("moved out of the chapter C1"));
    // Saved that way: a restart finds the progress under the new chapter.
    ASSERT_TRUE(profile->saveProfile());
    EXPECT_EQ(
        kvdata::textAt(
            kvdata::dictAt(kvdata::dictAt(kvdata::dictAt(storedProfile(), "MissionSolo"), "All"), "M1a"),
            "turn_score"),
        "4");
}

TEST_F(GameDataTest, AChapterTheGameDataOpensIsOpenedInAProfileThatHeldItLocked) {
    // The profile holds C2 locked, as it was when the profile was made; the game data now ships it
    // open. C1, open in both, and its progress stay as they are.
    std::string profileText = kvtest::readText(kvtest::fixturePath("profiles/version19.plist"));
    const std::string chapterOne = "<key>ChapiterSolo</key><dict>";
    profileText.replace(profileText.find(chapterOne), chapterOne.size(),
                        chapterOne + "<key>C2</key><dict><key>status_played</key><string>0</string>"
                                     "<key>status_locked</key><string>1</string><key>mission_list</key>"
                                     "<array><string>M2a</string></array></dict>");
    kvtest::writeScrambled(kvtest::savedSettingsPath(), profileText);
    std::string chapters = kvtest::readText(kvtest::fixturePath("base/chapiterSolo.plist"));
    const std::string locked = "<string>M2a</string></array><key>status_locked</key><string>1</string>";
    chapters.replace(chapters.find(locked), locked.size(),
                     "<string>M2a</string></array><key>status_locked</key><string>0</string>");
    kvtest::replaceDataFile("chapiterSolo.plist", chapters);
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    EXPECT_EQ(kvdata::textAt(profile->getChapterRecord("C2"), "status_locked"), "0");
    EXPECT_EQ(kvdata::textAt(profile->getChapterRecord("C1"), "status_locked"), "0");
    EXPECT_EQ(kvdata::textAt(profile->getMissionRecord("M1a", "C1"), "turn_score"), "4");
}

TEST_F(GameDataTest, VolumesDefaultAndAreStoredOnFirstRead) {
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    EXPECT_FLOAT_EQ(profile->getSfxVolume(), 0.75f);
    EXPECT_EQ(kvdata::textAt(profile->getProfile(), "SFX_Volume"), "0.750000");
    EXPECT_FLOAT_EQ(profile->getMusicVolume(), 1.0f);
    profile->setMusicVolume(0.5f);
    EXPECT_FLOAT_EQ(profile->getMusicVolume(), 0.5f);
    EXPECT_TRUE(profile->setFavoriteAchievementsManager(2)); // creates "achievementsManager"
    EXPECT_EQ(kvdata::textAt(kvdata::dictAt(storedProfile(), "achievementsManager"), "favoriteManager"), "2");
}

TEST_F(GameDataTest, AHandEditedProfileWithWrongKindsOfValuesIsSurvived) {
    kvtest::installSavedSettings("wrongtypes");
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    EXPECT_TRUE(logged("Kelvo")); // rebuilt from the game data
    EXPECT_EQ(profile->getKelvoLockStatus("steev"), 0);
    EXPECT_EQ(profile->getPearlAmount(), 0);
    profile->addPearls(5);
    EXPECT_EQ(profile->getPearlAmount(), 5);
    EXPECT_EQ(profile->getChapterMissionList("C1"), nullptr);
    EXPECT_EQ(kvdata::textOf(profile->getChapterStarsText(kvdata::newString("C1"))), "0/0");
    EXPECT_NE(profile->getMissionRecord("M1a", "C1"), nullptr); // the damaged chapter is rebuilt
    profile->setMissionPlayed("M1a", "C1");
    EXPECT_FALSE(profile->hasUnseenHelmetsOfClass("Frigate"));
    EXPECT_FALSE(profile->markItemSeen("pirate_hat", "Helmet"));
    EXPECT_FALSE(profile->isItemUnseen("pirate_hat"));
    EXPECT_FALSE(profile->processForcedSteps("shop", true));
    EXPECT_EQ(profile->getForcedStepConditionType(), "");
    profile->dropFirstForcedStep();
    EXPECT_TRUE(profile->saveProfile());
}

// Every start keeps each profile that stood in the settings folder within reach: it is loaded, or a
// file there still holds it (its pearls tell it apart), and each file without one stands unchanged
// somewhere, what an earlier start kept aside under its own name. The player then earns a pearl and
// saves, and a later start finds the player's data again. Before, a file without a usable profile
// made a fresh one whose save replaced the last good copy that held the player's (4,242 pearls gone
// after the first start); a file that could not be kept aside for want of a free name was saved
// over all the same; and a copy holding another save than the file was replaced by the first save.
TEST_F(GameDataTest, NoFileThatHoldsAProfileIsEverDestroyed) {
    const std::string playersSave = kvtest::playersSaveOf4242Pearls();
    const std::string noProfile = kvtest::settingsWithoutAProfile();
    const std::string textProfile = kvtest::settingsWithATextForTheProfile();
    const std::string version18 =
        scrambled(kvtest::readText(kvtest::fixturePath("profiles/version18.plist")));
    std::string older = kvtest::readText(kvtest::fixturePath("profiles/version18.plist"));
    older.replace(older.find("999"), 3, "1818");
    const std::string olderCopy = scrambled(older);
    const std::string version19 =
        scrambled(kvtest::readText(kvtest::fixturePath("profiles/version19.plist")));

    const struct {
        const char* what;
        std::string file;  // the bytes under the settings' name, "" for none
        std::string copy;  // under ".last-good"
        const char* taken; // an aside name whose every free variant holds an earlier file, or null
        bool readOnly;
        bool reset; // "ResetPlayerProfile" is 1
        int loads;  // the pearls of the profile loaded
        bool saves; // the player's next save is made
        int later;  // the pearls a start after that save loads
    } cases[] = {
        {"no profile in the file, the player's in its copy", noProfile, playersSave, nullptr, false, false,
         4242, true, 4243},
        {"a text for the profile, the player's in the copy", textProfile, playersSave, nullptr, false, false,
         4242, true, 4243},
        {"no profile in the file, an older one of version 18 in the copy", noProfile, olderCopy, nullptr,
         false, false, 0, true, 1},
        {"no profile in the file nor in its copy", noProfile, noProfile, nullptr, false, false, 0, true, 1},
        {"first start", "", "", nullptr, false, false, 0, true, 1},
        {"no profile in the file, the player's in its copy, every .bad name taken", noProfile, playersSave,
         ".bad", false, false, 4242, true, 4243},
        {"no profile in the file, no copy, every .bad name taken", noProfile, "", ".bad", false, false, 0,
         true, 1},
        {"a profile of version 18, every .v18.bak name taken", version18, "", ".v18.bak", false, false, 0,
         true, 0},
        {"a profile of version 18, the player's in the copy", version18, playersSave, nullptr, false, false,
         0, true, 1},
        {"a profile of version 19, the player's in the copy", version19, playersSave, nullptr, false, false,
         250, true, 251},
        {"the reset setting, every .v19.bak name taken", playersSave, playersSave, ".v19.bak", false, true, 0,
         true, 0},
        {"no profile in the file, the player's in its copy, a read-only folder", noProfile, playersSave,
         nullptr, true, false, 4242, false, 4242},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kvtest::resetSharedGameObjects();
        kvtest::installBaseData();
        kvtest::layOutSettingsFolder(c.file, c.copy, c.taken);
        if (c.reset) {
            std::string setup = kvtest::readText(kvtest::fixturePath("base/gameSetup.plist"));
            const std::string off = "<key>ResetPlayerProfile</key><integer>0";
            setup.replace(setup.find(off), off.size(), "<key>ResetPlayerProfile</key><integer>1");
            kvtest::replaceDataFile("gameSetup.plist", setup);
        }
        kvtest::SettingsCensus census; // every profile must stay within reach, every other file as it is
        logLines.clear();

        bool saved = false;
        {
            std::unique_ptr<ReadOnlySettingsFolder> readOnly;
            if (c.readOnly) readOnly = std::make_unique<ReadOnlySettingsFolder>();
            KVPlayerParameters* profile = KVPlayerParameters::getInstance();
            EXPECT_EQ(profile->getPearlAmount(), c.loads) << kvtest::settingsTrail(logLines);
            census.expectWithinReach(profile->getPearlAmount(), kvtest::settingsTrail(logLines));
            profile->addPearls(1);
            saved = profile->saveProfile();
            EXPECT_EQ(saved, c.saves) << kvtest::settingsTrail(logLines);
            kvtest::resetSharedGameObjects();
        }
        // The profile loaded has moved on: the save holds it now, in place of what it was.
        if (saved) census.movedOn(c.loads, c.loads + 1);

        logLines.clear();
        KVPlayerParameters* profile = KVPlayerParameters::getInstance();
        EXPECT_EQ(profile->getPearlAmount(), c.later)
            << "at the later start" << kvtest::settingsTrail(logLines);
        census.expectWithinReach(profile->getPearlAmount(), kvtest::settingsTrail(logLines));
    }
}
