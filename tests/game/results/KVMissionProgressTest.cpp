// What a won mission writes into the profile: M01a and M01b of the Prologue from the built game
// data, with their definitions changed in memory where a case needs other keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ResultsFixture.h"
#include "engine/base/CCMutableArray.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCUserDefaults.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVDataAccess.h"
#include "game/data/KVGameParameters.h"
#include "game/data/KVPlayerParameters.h"
#include "game/results/KVMissionProgress.h"

using namespace kvengine;
using kvdata::Dict;

namespace {

// Tests KVMissionProgress::recordWin, which turns a won mission into profile changes: items
// offered in the shop or withdrawn, the next mission opened, records and found treasures saved,
// and the win event posted. The fixture's win helper builds a Win for the Prologue from the given
// turns and found lists, passes three fresh output lists, and copies them into strings together
// with a count of EVENT_GAME_PLAYER_WIN posts made during the call. Cases edit the live M01a
// definition before winning and then read the profile, some after reloading it to see what was
// stored. The file also covers pearlLoot and the forced-step tutorial that follows M01b.
std::vector<std::string> missionProgressTextsOf(CCMutableArray<CCString*>* list) {
    std::vector<std::string> texts;
    for (CCString* text : *list)
        texts.push_back(text->text);
    return texts;
}

// The list is autoreleased, so callers pass it to win() and never release it; each name is wrapped
// with kvdata::newString.
CCMutableArray<CCString*>* listOf(std::initializer_list<const char*> names) {
    auto* list = new CCMutableArray<CCString*>();
    list->autorelease();
    for (const char* name : names)
        list->addObject(kvdata::newString(name));
    return list;
}

class MissionProgressTest : public resultstest::ResultsFixture {
protected:
    // What one call of win() produced: whether the win was recorded, the texts put in the
    // unlocked, locked and message lists, and how many win events were posted.
    struct Outcome {
        bool recorded = false;
        std::vector<std::string> unlocked, locked, messages;
        int wins = 0;
    };

    /// Records a win of `mission` with what the match found.
    Outcome win(const char* mission, int turns = 3, CCMutableArray<CCString*>* helmets = nullptr,
                CCMutableArray<CCString*>* kelvos = nullptr, CCMutableArray<CCString*>* chests = nullptr) {
        // The recorder starts observing before recordWin runs, so it counts only the events posted
        // by this win.
        menutest::Recorder wins;
        wins.observe(EVENT_GAME_PLAYER_WIN);
        // win() owns these three lists and releases them only after their texts are copied into
        // the Outcome.
        auto* unlocked = new CCMutableArray<CCString*>();
        auto* locked = new CCMutableArray<CCString*>();
        auto* messages = new CCMutableArray<CCString*>();
        // Null helmets, kelvos or chests mean the match found nothing of that kind.
        KVMissionProgress::Win match{mission, "Prologue", turns, helmets, kelvos, chests};
        Outcome outcome;
        outcome.recorded = KVMissionProgress::recordWin(match, {unlocked, locked, messages}, nullptr);
        outcome.unlocked = missionProgressTextsOf(unlocked);
        outcome.locked = missionProgressTextsOf(locked);
        outcome.messages = missionProgressTextsOf(messages);
        outcome.wins = wins.count("EVENT_GAME_PLAYER_WIN");
        unlocked->release();
        locked->release();
        messages->release();
        return outcome;
    }
    // Returns the live dictionary inside the game data, so edits to it shape every later win until
    // KVGameParameters is released.
    static Dict* definition(const char* mission) {
        return KVGameParameters::getInstance()->findMissionDefinition(std::string(mission));
    }
    static KVPlayerParameters* profile() { return KVPlayerParameters::getInstance(); }
    /// The profile as written to disk, read back.
    static void reloadProfile() {
        // Releasing both singletons makes the next profile() call build a new profile, so checks
        // after this see only what was stored.
        KVPlayerParameters::getInstance()->release();
        CCUserDefaults::getInstance()->release();
    }
};

TEST_F(MissionProgressTest, AFirstWinOfM01aPutsItsHelmetInTheShopOpensM01bAndIsSaved) {
    // Preconditions on a fresh profile: the crown is still locked and M01b is not open yet.
    ASSERT_EQ(profile()->getHelmetLockStatus("coral_crown"), kLockStatusLocked);
    ASSERT_NE(profile()->getMissionLockStatus("M01b", "Prologue"), kLockStatusUnlocked);
    // Four turns, and a chests list that names chest_a.
    const Outcome first = win("M01a", 4, nullptr, nullptr, listOf({"chest_a", ""}));
    EXPECT_TRUE(first.recorded);
    EXPECT_EQ(first.unlocked, std::vector<std::string>{"coral_crown"});
    EXPECT_TRUE(first.locked.empty());
    EXPECT_EQ(first.messages, std::vector<std::string>{"M01a victory message"});
    EXPECT_EQ(first.wins, 1);

    reloadProfile();
    KVPlayerParameters* saved = profile();
    EXPECT_EQ(saved->getHelmetLockStatus("coral_crown"), kLockStatusInShop);
    EXPECT_TRUE(saved->hasUnseenHelmets());
    EXPECT_EQ(saved->getMissionLockStatus("M01b", "Prologue"), kLockStatusUnlocked);
    // The last played mission moves on to the mission just opened.
    EXPECT_EQ(saved->getLastPlayedMission(), "M01b");
    Dict* record = saved->getMissionRecord("M01a", "Prologue");
    EXPECT_EQ(kvdata::intAt(record, "status_completed"), 1);
    EXPECT_EQ(kvdata::intAt(record, "status_played"), 1);
    // The expected turn score is 6 minus the turns taken, so 4 turns give 2.
    EXPECT_EQ(kvdata::intAt(record, "turn_score"), 6 - 4);
    EXPECT_EQ(kvdata::intAt(saved->getChapterRecord("Prologue"), "status_played"), 1);
    // The chapter counts as played but not completed, because M01a is not the Prologue's last
    // mission.
    EXPECT_EQ(kvdata::intAt(saved->getChapterRecord("Prologue"), "status_completed"), 0);
    EXPECT_TRUE(saved->isTreasureFound("chest_a"));
}

TEST_F(MissionProgressTest, ASecondWinOnlyOffersWhatTheMatchFoundAndKeepsTheBestTurnScore) {
    // Two turns, so the stored turn score is 6 - 2 = 4.
    win("M01a", 2);
    // Whatever happened since, the second win does not hand the first win's rewards out again.
    profile()->setMissionLockStatus("M01b", "Prologue", kLockStatusInShop);
    // The crown is put back to locked so the check below shows that a repeat win does not offer it
    // again.
    kvdata::setInt(profile()->getHelmetRecord("coral_crown"), "status_locked", kLockStatusLocked);
    profile()->setLastPlayedMission(kvdata::newString("M01a"));
    const Outcome second = win("M01a", 5, listOf({"pirate_hat"}), listOf({"kiwa0"}), listOf({"chest_b"}));
    // Only what this match found is announced, helmets before kelvos.
    EXPECT_EQ(second.unlocked, (std::vector<std::string>{"pirate_hat", "kiwa0"}));
    EXPECT_TRUE(second.messages.empty());
    EXPECT_EQ(profile()->getHelmetLockStatus("coral_crown"), kLockStatusLocked);
    EXPECT_EQ(profile()->getMissionLockStatus("M01b", "Prologue"), kLockStatusInShop);
    EXPECT_EQ(profile()->getLastPlayedMission(), "M01a");
    EXPECT_EQ(profile()->getHelmetLockStatus("pirate_hat"), kLockStatusInShop);
    EXPECT_EQ(profile()->getKelvoLockStatus("kiwa0"), kLockStatusInShop);
    EXPECT_TRUE(profile()->isTreasureFound("chest_b"));
    // The five-turn win would score only 1, so the better 4 from the first win stays.
    EXPECT_EQ(kvdata::intAt(profile()->getMissionRecord("M01a", "Prologue"), "turn_score"), 6 - 2);
    EXPECT_EQ(second.wins, 1);
}

// First wins of M01a whose definition names other items: what is announced, and what the
// profile holds afterwards.
TEST_F(MissionProgressTest, UnlockableAndLockableItemsAreAnnouncedOnceAndOnlyWhenTheirStateChanges) {
    // Each case writes its name/type pairs into M01a's unlockable_items and lockable_items, passes
    // kelvosFound as the match's found kelvos, and expects exactly the unlocked and locked lists
    // given.
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> unlockable;
        std::vector<std::pair<const char*, const char*>> lockable;
        std::vector<const char*> kelvosFound;
        std::vector<std::string> unlocked;
        std::vector<std::string> locked;
    };
    // In the last case pirate_hat and cocktail are withdrawn or skipped without being announced,
    // while clint and straw_hat, which the fresh profile had or sold, are announced.
    const std::vector<Case> cases = {
        {"named twice: the found list finds it in the shop",
         {{"kiwa0", "kelvo"}},
         {},
         {"kiwa0"},
         {"kiwa0"},
         {}},
        {"already unlocked or offered",
         {{"straw_hat", "helmet"}, {"shell_helm", "helmet"}, {"kiwa", "kelvo"}},
         {},
         {},
         {},
         {}},
        {"a consumable below its maximum", {{"cocktail", "consumable"}}, {}, {}, {"cocktail"}, {}},
        {"ascending key order, other types ignored",
         {{"pirate_hat", "helmet"}, {"kiwa2", "kelvo"}, {"coral_crown", "helmet"}, {"reef", "mission"}},
         {},
         {},
         {"coral_crown", "kiwa2", "pirate_hat"},
         {}},
        {"locked for good: only what the player had or could buy is announced",
         {},
         {{"clint", "kelvo"}, {"pirate_hat", "helmet"}, {"straw_hat", "helmet"}, {"cocktail", "consumable"}},
         {},
         {},
         {"clint", "straw_hat"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh profile and fresh game data for each case.
        KVPlayerParameters::getInstance()->release();
        KVGameParameters::getInstance()->release();
        CCUserDefaults::getInstance()->release();
        forgetSavedProfile();
        Dict* m01a = definition("M01a");
        Dict* unlockable = kvdata::newDict();
        for (const auto& [name, type] : c.unlockable)
            kvdata::setText(unlockable, name, type);
        m01a->setObject(unlockable, "unlockable_items");
        Dict* lockable = kvdata::newDict();
        for (const auto& [name, type] : c.lockable)
            kvdata::setText(lockable, name, type);
        m01a->setObject(lockable, "lockable_items");
        auto* found = new CCMutableArray<CCString*>();
        for (const char* name : c.kelvosFound)
            found->addObject(kvdata::newString(name));
        // The cocktail stock before the win, so the grant can be measured as a difference.
        const int cocktails = profile()->getConsumableAmount("cocktail");
        const Outcome outcome = win("M01a", 3, nullptr, found, nullptr);
        found->release();
        EXPECT_EQ(outcome.unlocked, c.unlocked);
        EXPECT_EQ(outcome.locked, c.locked);
        // Every lockable kelvo or helmet ends withdrawn whether or not it was announced;
        // consumables are not checked here.
        for (const auto& [name, type] : c.lockable) {
            const std::string kind = type;
            if (kind == "kelvo") {
                EXPECT_EQ(profile()->getKelvoLockStatus(name), kLockStatusWithdrawn) << name;
            } else if (kind == "helmet") {
                EXPECT_EQ(profile()->getHelmetLockStatus(name), kLockStatusWithdrawn) << name;
            }
        }
        // Only the consumable case announces cocktail, so only there must the stock grow by one.
        const bool grantsCocktail = !c.unlocked.empty() && c.unlocked.front() == "cocktail";
        EXPECT_EQ(profile()->getConsumableAmount("cocktail"), cocktails + (grantsCocktail ? 1 : 0));
    }
}

TEST_F(MissionProgressTest, AConsumableAtItsMaximumIsNeitherGrantedNorAnnounced) {
    Dict* unlockable = kvdata::newDict();
    kvdata::setText(unlockable, "mighty_kraken", "consumable");
    definition("M01a")->setObject(unlockable, "unlockable_items");
    // Adds the difference to reach exactly 2, the amount this test treats as the maximum: a stock
    // of 0 gets +2 and a stock of 3 gets -1.
    profile()->addConsumable("mighty_kraken", 2 - profile()->getConsumableAmount("mighty_kraken"));
    const Outcome outcome = win("M01a");
    EXPECT_TRUE(outcome.unlocked.empty());
    EXPECT_EQ(profile()->getConsumableAmount("mighty_kraken"), 2);
}

TEST_F(MissionProgressTest, NamesTheProfileOrTheGameDataDoesNotKnowAreSkippedWithALogLine) {
    Dict* unlockable = kvdata::newDict();
    // Three names unknown to the data, one real helmet, plus unknown names in the lockable list
    // and in the found lists.
    kvdata::setText(unlockable, "nobody", "kelvo");
    kvdata::setText(unlockable, "no_hat", "helmet");
    kvdata::setText(unlockable, "no_drink", "consumable");
    kvdata::setText(unlockable, "coral_crown", "helmet");
    definition("M01a")->setObject(unlockable, "unlockable_items");
    Dict* lockable = kvdata::newDict();
    kvdata::setText(lockable, "ghost", "kelvo");
    definition("M01a")->setObject(lockable, "lockable_items");
    const Outcome outcome = win("M01a", 3, listOf({"lost_helmet"}), listOf({"stranger"}));
    EXPECT_TRUE(outcome.recorded);
    // The known crown is still granted, so one bad name does not stop the others.
    EXPECT_EQ(outcome.unlocked, std::vector<std::string>{"coral_crown"});
    EXPECT_TRUE(outcome.locked.empty());
    // Each skipped name must appear quoted in the log.
    for (const char* name :
         {"\"nobody\"", "\"no_hat\"", "\"no_drink\"", "\"ghost\"", "\"lost_helmet\"", "\"stranger\""})
        EXPECT_TRUE(logged(name)) << name;
    // Unknown names leave no empty record behind in the profile.
    EXPECT_EQ(profile()->getKelvoRecord("nobody"), nullptr);
    EXPECT_EQ(profile()->getHelmetRecord("no_hat"), nullptr);
    // A mission the profile has no record of is not recorded at all.
    const Outcome unknown = win("M99z");
    EXPECT_FALSE(unknown.recorded);
    EXPECT_EQ(unknown.wins, 0);
    EXPECT_TRUE(logged("\"M99z\""));
}

TEST_F(MissionProgressTest, ForcedStepsKeepTheNextMissionLockedAndTheLastMissionCompletesTheChapter) {
    // One forced step whose condition names the team screen, attached to M01a.
    Dict* steps = kvdata::newDict();
    Dict* step = kvdata::newDict();
    Dict* conditions = kvdata::newDict();
    kvdata::setText(conditions, "screen", "team");
    step->setObject(conditions, "condition");
    steps->setObject(step, "step01");
    definition("M01a")->setObject(steps, "stepsToDoBeforeNextMission");
    // Set beforehand so the check below can show that the win did not move it on.
    profile()->setLastPlayedMission(kvdata::newString("M01a"));
    const int nextLock = profile()->getMissionLockStatus("M01b", "Prologue");
    ASSERT_NE(nextLock, kLockStatusUnlocked);
    win("M01a");
    // While steps remain to be done, M01b keeps whatever lock it had.
    EXPECT_EQ(profile()->getMissionLockStatus("M01b", "Prologue"), nextLock);
    EXPECT_EQ(profile()->getLastPlayedMission(), "M01a");
    EXPECT_NE(profile()->getProfileValue("forcedSteps"), nullptr);
    EXPECT_EQ(kvdata::intAt(profile()->getChapterRecord("Prologue"), "status_completed"), 0);

    // The Prologue's last mission (the end of the campaign): nothing opens, the chapter is completed.
    kvdata::Array* missions = kvdata::arrayAt(
        kvdata::dictAt(KVGameParameters::getInstance()->getChapters(), "Prologue"), "mission_list");
    ASSERT_NE(missions, nullptr);
    // The last entry of the Prologue's mission_list.
    const std::string last = kvdata::textOf(missions, missions->count() - 1);
    const std::string lastPlayed = profile()->getLastPlayedMission();
    win(last.c_str());
    // There is no next mission, so the last played mission stays as it was.
    EXPECT_EQ(profile()->getLastPlayedMission(), lastPlayed);
    EXPECT_EQ(kvdata::intAt(profile()->getChapterRecord("Prologue"), "status_completed"), 1);
    EXPECT_EQ(kvdata::intAt(profile()->getMissionRecord(last, "Prologue"), "status_completed"), 1);
}

TEST_F(MissionProgressTest, APearlfishDoublesTheLoot) {
    // Drains the doubler stock by adding the negative of what the profile holds.
    profile()->addConsumable(KVMissionProgress::kPearlDoubler, -profile()->getConsumableAmount("pearlfish"));
    // With no doubler the loot passes unchanged; with one, 40 becomes 80, and 0 stays 0.
    EXPECT_EQ(KVMissionProgress::pearlLoot(40), 40);
    profile()->addConsumable(KVMissionProgress::kPearlDoubler, 1);
    EXPECT_EQ(KVMissionProgress::pearlLoot(40), 80);
    EXPECT_EQ(KVMissionProgress::pearlLoot(0), 0);
}

} // namespace

namespace {

// Returns an empty screen when the profile has no forced-step target; the item is written only
// when asked for, and a null name becomes empty.
std::string targetScreen(KVPlayerParameters* profile, std::string* item) {
    CCString* screen = nullptr;
    CCString* named = nullptr;
    if (!profile->getForcedStepTarget(&screen, &named)) return "";
    if (item != nullptr) *item = named != nullptr ? named->text : "";
    return screen != nullptr ? screen->text : "";
}

} // namespace

TEST_F(MissionProgressTest, TheShippedSquadTutorialAfterM01bOpensM01cAtOnceAndEndsWithTheSquadInPlace) {
    KVPlayerParameters* player = profile();
    // The tutorial's shop step needs Clint on sale.
    ASSERT_EQ(player->getKelvoLockStatus("clint"), kLockStatusInShop);
    win("M01b");
    EXPECT_NE(player->getMissionLockStatus("M01c", "Prologue"), kLockStatusUnlocked);
    // Anywhere else the sequence waits; the squad screen opens the next mission straight away.
    EXPECT_EQ(targetScreen(player, nullptr), "team");
    // Any screen other than the team screen is refused and leaves M01c locked.
    EXPECT_FALSE(player->processForcedSteps("shop", false));
    EXPECT_NE(player->getMissionLockStatus("M01c", "Prologue"), kLockStatusUnlocked);
    player->processForcedSteps("team", false);
    EXPECT_EQ(player->getMissionLockStatus("M01c", "Prologue"), kLockStatusUnlocked);
    // Then the shop, for Clint.
    std::string item;
    EXPECT_EQ(targetScreen(player, &item), "shop");
    EXPECT_EQ(item, "clint");
    EXPECT_EQ(player->getForcedStepConditionType(), "buyKelvo");
    // Stands in for buying Clint, which lets the shop step pass.
    player->setKelvoLockStatus("clint", kLockStatusUnlocked);
    EXPECT_FALSE(player->processForcedSteps("shop", false));
    // Clint into the free fourth place of the default squad.
    EXPECT_EQ(player->getForcedStepConditionType(), "placeInTeam");
    EXPECT_EQ(targetScreen(player, &item), "team");
    EXPECT_EQ(item, "clint");
    EXPECT_TRUE(player->processForcedSteps("team", false)) << "the squad screen shows the hand";
    // Selecting Clint and giving him turn speed 4 places him in the squad.
    player->setKelvoSelectedStatus("clint", 1);
    player->setKelvoTurnSpeed("clint", 4);
    EXPECT_TRUE(player->processForcedSteps("team", false)) << "the next step waits on the squad screen";
    // Vahine to the last place, swapping with Clint.
    EXPECT_EQ(player->getForcedStepConditionType(), "placeInTeamLastPosition");
    EXPECT_EQ(targetScreen(player, &item), "team");
    EXPECT_EQ(item, "vahine");
    // Vahine takes speed 4 and Clint 2, so the two swap places and Vahine ends last.
    player->setKelvoTurnSpeed("vahine", 4);
    player->setKelvoTurnSpeed("clint", 2);
    EXPECT_FALSE(player->processForcedSteps("team", false));
    EXPECT_EQ(player->getProfileValue("forcedSteps"), nullptr) << "the tutorial is over";
    EXPECT_EQ(player->getForcedStepConditionType(), "");
}
