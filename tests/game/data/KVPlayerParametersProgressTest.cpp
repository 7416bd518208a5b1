/*
 * Exercises the progress side of the KVPlayerParameters singleton: mission and chapter records,
 * the three per-mission star locks and their notifications, turn scores, creature records and
 * level-up costs, transferred helmets, pearls, consumables, powerups, treasures and help cases.
 * Each test takes the shared instance, calls setters, then checks either the getters or the raw
 * text stored in the profile dictionaries through kvdata helpers, so stored key names such as
 * "status_played", "max_star", "turn_score" and "pearl_amount" are pinned too. Notifications are
 * caught by a NotificationRecorder, which only sees the event names it was told to observe before
 * the calls.
 */
#include "GameDataFixture.h"

#include "game/app/KVGlobalNames.h"

using kvdata::Dict;
using kvengine::CCString;
using kvtest::GameDataTest;
using kvtest::NotificationRecorder;

// Playing a mission twice posts one notification whose object is the mission name, a mission
// missing from the chapter posts nothing, and the record keeps status_played as the text "1".
TEST_F(GameDataTest, MissionPlayedIsAnnouncedOnce) {
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    NotificationRecorder recorder;
    recorder.observe(EVENT_MISSION_SET_STATUS_PLAYED);
    profile->setMissionPlayed("M1a", "C1");
    profile->setMissionPlayed("M1a", "C1");
    profile->setMissionPlayed("Nowhere", "C1");
    EXPECT_EQ(recorder.objectsOf("EVENT_MISSION_SET_STATUS_PLAYED"), std::vector<std::string>{"M1a"});
    EXPECT_EQ(kvdata::textAt(profile->getMissionRecord("M1a", "C1"), "status_played"), "1");
}

// A lock value of 1 keeps a star locked and posts nothing; 0 earns it and posts the matching event
// with the chapter name as the object; an unknown mission is ignored.
TEST_F(GameDataTest, StarSettersAnnounceOnlyEarnedStars) {
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    NotificationRecorder recorder;
    for (CCString* name :
         {EVENT_STAR_SPEED_UNLOCKED, EVENT_STAR_SURVIVAL_UNLOCKED, EVENT_STAR_HIDDEN_UNLOCKED})
        recorder.observe(name);
    profile->setMissionSpeedLock("M1a", "C1", 1);
    profile->setMissionSurvivalLock("M1a", "C1", 1);
    profile->setMissionHiddenLock("M1a", "C1", 1);
    // Locking with 1 on a fresh record announces nothing at all.
    EXPECT_TRUE(recorder.posts.empty());
    EXPECT_EQ(profile->getMissionSpeedLock("M1a", "C1"), 1);

    profile->setMissionSpeedLock("M1a", "C1", 0);
    profile->setMissionSurvivalLock("M1a", "C1", 0);
    profile->setMissionHiddenLock("M1a", "C1", 0);
    // Unknown mission: no second hidden-star post appears below.
    profile->setMissionHiddenLock("Nowhere", "C1", 0);
    EXPECT_EQ(recorder.objectsOf("EVENT_STAR_SPEED_UNLOCKED"), std::vector<std::string>{"C1"});
    EXPECT_EQ(recorder.objectsOf("EVENT_STAR_SURVIVAL_UNLOCKED"), std::vector<std::string>{"C1"});
    EXPECT_EQ(recorder.objectsOf("EVENT_STAR_HIDDEN_UNLOCKED"), std::vector<std::string>{"C1"});
    EXPECT_EQ(profile->getMissionHiddenLock("M1a", "C1"), 0);
}

TEST_F(GameDataTest, TheStarsShownUnderABubbleCountTheStarsEarned) {
    // The world map draws "max_star" stars under a mission's bubble.
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    auto shown = [profile] { return kvdata::textAt(profile->getMissionRecord("M1a", "C1"), "max_star"); };
    EXPECT_EQ(shown(), "0");
    // Each row sets one star lock and gives the max_star text expected afterwards: speed earned
    // gives 1, earning it again keeps 1, survival locked keeps 1, survival earned gives 2, hidden
    // earned gives 3, so max_star counts distinct earned stars rather than calls.
    const struct {
        // A pointer to member lets one row type drive all three setters in the loop below.
        void (KVPlayerParameters::*set)(const std::string&, const std::string&, int);
        int locked;
        const char* stars;
    } steps[] = {{&KVPlayerParameters::setMissionSpeedLock, 0, "1"},
                 {&KVPlayerParameters::setMissionSpeedLock, 0, "1"}, // earned again: still one
                 {&KVPlayerParameters::setMissionSurvivalLock, 1, "1"},
                 {&KVPlayerParameters::setMissionSurvivalLock, 0, "2"},
                 {&KVPlayerParameters::setMissionHiddenLock, 0, "3"}};
    for (const auto& step : steps) {
        (profile->*step.set)("M1a", "C1", step.locked);
        EXPECT_EQ(shown(), step.stars);
    }
    // Stars earned on M1a do not reach M1b's record.
    EXPECT_EQ(kvdata::textAt(profile->getMissionRecord("M1b", "C1"), "max_star"), "0") << "another mission";
}

// Unknown names read as defaults rather than failing: a missing mission reads locked (1), missing
// star locks read -1, an unknown chapter gives a null mission list, and setters on unknown
// chapters are ignored.
TEST_F(GameDataTest, MissionLookupsOfUnknownMissions) {
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    EXPECT_EQ(profile->getMissionLockStatus("Nowhere", "C1"), 1);
    EXPECT_EQ(profile->getMissionHiddenLock("Nowhere", "C1"), -1);
    EXPECT_EQ(profile->getMissionSpeedLock("M1a", "C9"), -1);
    EXPECT_EQ(profile->getMissionSurvivalLock("Nowhere", "C1"), -1);
    EXPECT_EQ(profile->getChapterMissionList("C9"), nullptr);
    profile->setMissionLockStatus("M1b", "C1", 0);
    profile->setChapterCompleted("C1");
    profile->setChapterPlayed("C9"); // absent: ignored
    EXPECT_EQ(profile->getMissionLockStatus("M1b", "C1"), 0);
    EXPECT_EQ(kvdata::textAt(profile->getChapterRecord("C1"), "status_completed"), "1");
}

TEST_F(GameDataTest, TurnScoreKeepsTheBestMargin) {
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    // With 10 turns allowed the score is the best margin so far: 7 used gives 3, 9 gives 1 so 3
    // stays, 5 gives 5, 12 gives -2 so 5 stays.
    const std::pair<int, const char*> turns[] = {{7, "3"}, {9, "3"}, {5, "5"}, {12, "5"}};
    for (const auto& [used, expected] : turns) {
        profile->updateTurnScore("M1a", "C1", used); // "speedStar_number" 10
        EXPECT_EQ(kvdata::textAt(profile->getMissionRecord("M1a", "C1"), "turn_score"), expected) << used;
    }
    // 12 used against 8 allowed is -4, stored as 0.
    profile->updateTurnScore("M1b", "C1", 12); // 8 allowed: a worse margin never goes below 0
    EXPECT_EQ(kvdata::textAt(profile->getMissionRecord("M1b", "C1"), "turn_score"), "0");
}

// Three missions in C1 give a denominator of 9; the numerator counts lock fields that read as
// earned.
TEST_F(GameDataTest, ChapterStarsCountEarnedStars) {
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    EXPECT_EQ(kvdata::textOf(profile->getChapterStarsText(kvdata::newString("C1"))), "0/9");
    Dict* first = profile->getMissionRecord("M1a", "C1");
    kvdata::setText(first, "hidden_locked", "NO"); // earned
    kvdata::setText(first, "speed_locked", "YES"); // locked
    kvdata::setText(first, "surviva_locked", "0"); // earned
    kvdata::setText(profile->getMissionRecord("M1c", "C1"), "speed_locked", "0");
    // M1a gives 2 (hidden "NO" and survival "0", speed "YES" stays locked) and M1c gives 1, so 3
    // of 9; an unknown chapter has no missions, hence 0/0.
    EXPECT_EQ(kvdata::textOf(profile->getChapterStarsText(kvdata::newString("C1"))), "3/9");
    EXPECT_EQ(kvdata::textOf(profile->getChapterStarsText(kvdata::newString("C9"))), "0/0");
}

// An unknown creature reads turn speed -1, level 0 and not selected, and setters on it create no
// record.
TEST_F(GameDataTest, CreatureRecordsAndSquadPositions) {
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    EXPECT_EQ(profile->getKelvoTurnSpeed("clint"), 5);
    EXPECT_EQ(profile->getKelvoTurnSpeed("whale"), -1);
    EXPECT_EQ(profile->getKelvoLevel("whale"), 0);
    EXPECT_EQ(profile->getKelvoSelectedStatus("whale"), 0);
    profile->setKelvoTurnSpeed("whale", 2); // no record: nothing happens
    EXPECT_EQ(profile->getKelvoRecord("whale"), nullptr);

    profile->setKelvoSelectedStatus("clint", 1);
    profile->setKelvoTurnSpeed("clint", 4);
    // Selecting clint adds it to the selected set alongside the squad already chosen.
    EXPECT_EQ(kvdata::keysOf(profile->getSelectedKelvos()),
              (std::vector<std::string>{"clint", "kiwa", "steev", "vahine"}));
    // The selected set holds the creature's own record object, so an edit through either is seen
    // through the other.
    EXPECT_EQ(profile->getSelectedKelvos()->objectForKey("clint"), profile->getKelvoRecord("clint"));
}

TEST_F(GameDataTest, LevelUpCostsFollowTheCostTable) {
    KVPlayerParameters* profile = KVPlayerParameters::getInstance(); // costs 100, 200, 300
    struct Case {
        int level;
        int next;
        int total;
    };
    // A damaged save may give any level: past the table nothing more is owed, and the sum stops
    // at the table's end instead of counting two billion levels.
    const Case cases[] = {{1, 200, 0}, {2, 300, 200}, {3, 0, 500}, {2147483647, 0, 500}, {-3, 0, 0}};
    for (const Case& c : cases) {
        profile->setKelvoLevel("steev", c.level);
        EXPECT_EQ(profile->getNextLevelUpCost("steev"), c.next) << c.level;
        EXPECT_EQ(profile->getTotalLevelUpCost("steev"), c.total) << c.level;
    }
    // An unknown creature owes nothing in total.
    EXPECT_EQ(profile->getTotalLevelUpCost("whale"), 0);
}

// getTransferredHelmets returns the record's own "transferedHelmet" array; a name already present
// is not added again, and an unknown creature yields null and ignores additions.
TEST_F(GameDataTest, TransferredHelmetsAreASet) {
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    kvdata::Array* list = profile->getTransferredHelmets("steev");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 0u);
    EXPECT_EQ(kvdata::arrayAt(profile->getKelvoRecord("steev"), "transferedHelmet"), list);
    EXPECT_EQ(profile->getTransferredHelmets("whale"), nullptr);

    profile->addTransferredHelmet("iron_helm", "vahine");
    profile->addTransferredHelmet("iron_helm", "vahine");
    profile->addTransferredHelmet("straw_hat", "vahine");
    profile->addTransferredHelmet("straw_hat", "whale");
    EXPECT_EQ(profile->getTransferredHelmets("vahine")->count(), 2u);
    EXPECT_TRUE(profile->isHelmetTransferred("iron_helm", "vahine"));
    EXPECT_FALSE(profile->isHelmetTransferred("iron_helm", "steev"));
    EXPECT_FALSE(profile->isHelmetTransferred("iron_helm", "whale"));
}

// 120 minus 200 is clamped to 0 rather than going negative, and later additions start from 0.
TEST_F(GameDataTest, PearlsNeverGoBelowZero) {
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    profile->addPearls(120);
    profile->removePearls(200);
    EXPECT_EQ(kvdata::textAt(profile->getProfile(), "pearl_amount"), "0");
    profile->addPearls(30);
    EXPECT_EQ(kvdata::textAt(profile->getProfile(), "pearl_amount"), "30");
    EXPECT_EQ(profile->getPearlAmount(), 30);
}

// Reading a consumable the game data lists creates an empty record for it while an unknown name
// creates nothing; useConsumable spends one unit and saves only when stock is there.
TEST_F(GameDataTest, ConsumableStock) {
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    Dict* variable = kvdata::dictAt(profile->getProfile(), "Variable");
    variable->removeObjectForKey("kraken_call");
    EXPECT_EQ(profile->getConsumableAmount("kraken_call"), 0); // known: an empty record is made
    EXPECT_NE(kvdata::dictAt(variable, "kraken_call"), nullptr);
    EXPECT_EQ(profile->getConsumableAmount("rubber_duck"), 0); // unknown: nothing is made
    EXPECT_EQ(kvdata::dictAt(variable, "rubber_duck"), nullptr);

    profile->addConsumable("kraken_call", 3); // a record without "amount"
    EXPECT_EQ(profile->getConsumableAmount("kraken_call"), 3);
    profile->addConsumable("rubber_duck", 1); // granted even when the game data does not know it
    EXPECT_EQ(kvdata::textAt(kvdata::dictAt(variable, "rubber_duck"), "amount"), "1");

    profile->addConsumable("energy_drink", 1);
    // The settings file is removed so that its reappearance shows a save happened.
    kvtest::fs::remove(kvtest::savedSettingsPath());
    EXPECT_TRUE(profile->useConsumable("energy_drink"));
    EXPECT_EQ(profile->getConsumableAmount("energy_drink"), 0);
    EXPECT_TRUE(kvtest::fs::exists(kvtest::savedSettingsPath()));
    kvtest::fs::remove(kvtest::savedSettingsPath());
    // With the stock at 0, and for an unknown name, use fails and no save is written.
    EXPECT_FALSE(profile->useConsumable("energy_drink"));
    EXPECT_FALSE(profile->useConsumable("nothing"));
    EXPECT_FALSE(kvtest::fs::exists(kvtest::savedSettingsPath()));
}

// Powerups and treasures are name-keyed flags in their own profile dictionaries: an empty name is
// never seen and is not recorded as a treasure, marking twice is harmless, and a help case reads 0
// until set.
TEST_F(GameDataTest, PowerupsTreasuresAndHelpCases) {
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    EXPECT_FALSE(profile->isPowerupSeen("sushi"));
    EXPECT_FALSE(profile->isPowerupSeen(""));
    profile->markPowerupSeen("sushi");
    profile->markPowerupSeen("sushi");
    EXPECT_TRUE(profile->isPowerupSeen("sushi"));
    EXPECT_EQ(kvdata::textAt(kvdata::dictAt(profile->getProfile(), "Powerup"), "sushi"), "YES");

    profile->markTreasureFound("");
    EXPECT_EQ(kvdata::dictAt(profile->getProfile(), "Treasure")->count(), 0u);
    profile->markTreasureFound("chest1");
    EXPECT_TRUE(profile->isTreasureFound("chest1"));
    EXPECT_FALSE(profile->isTreasureFound("chest2"));

    EXPECT_EQ(profile->getHelpCaseValue("aoe"), 0);
    profile->setHelpCaseValue("aoe", 3);
    EXPECT_EQ(profile->getHelpCaseValue("aoe"), 3);
}
