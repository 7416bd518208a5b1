/*
 * Exercises the forced-step sequences of KVPlayerParameters, stored under "forcedSteps" in the
 * profile. A sequence is a dictionary of "stepNN" entries, each with an optional "condition" and
 * "effect" dictionary; startForcedSteps stores it, and processForcedSteps, called with the current
 * screen, validates the first step once its conditions hold, applies its effect, posts
 * EVENT_STEP_VALIDATED, drops it and renumbers the rest, removing "forcedSteps" when none remain.
 * A dialogue effect works with KVChatterManager: it is skipped when the next step is already met
 * and waits while another dialogue runs.
 */
#include "GameDataFixture.h"

#include "game/app/KVGlobalNames.h"

using kvdata::Dict;
using kvengine::CCString;
using kvtest::GameDataTest;
using kvtest::NotificationRecorder;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Builds a dictionary holding each pair as text; an empty list gives an empty dictionary.
Dict* dictOf(const Entries& entries) {
    Dict* dict = kvdata::newDict();
    for (const auto& [key, value] : entries)
        kvdata::setText(dict, key, value);
    return dict;
}

// Builds one step; an empty condition or effect leaves that key out entirely instead of storing an
// empty dictionary.
Dict* playerParametersStepsStep(const Entries& condition, const Entries& effect = {}) {
    Dict* result = kvdata::newDict();
    if (!condition.empty()) result->setObject(dictOf(condition), "condition");
    if (!effect.empty()) result->setObject(dictOf(effect), "effect");
    return result;
}

// Numbers the steps from 1 in list order: "%.2d" pads to two digits, so the first is "step01" and
// the tenth "step10", names the 16-byte buffer holds.
Dict* playerParametersStepsSteps(std::initializer_list<Dict*> list) {
    Dict* result = kvdata::newDict();
    int number = 1;
    for (Dict* one : list) {
        char key[16];
        std::snprintf(key, sizeof key, "step%.2d", number++);
        result->setObject(one, key);
    }
    return result;
}

// The stored sequence, or null once it has ended.
Dict* forcedSteps(KVPlayerParameters* profile) {
    return kvdata::dictAt(profile->getProfile(), "forcedSteps");
}

} // namespace

// Step one waits for vahine to be placed in the team, step two for the shop screen, after which it
// starts a dialogue; starting posts nothing.
TEST_F(GameDataTest, StepsWaitOnTheirScreenAndValidateInOrder) {
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    // vahine starts unselected so the first condition is unmet.
    profile->setKelvoSelectedStatus("vahine", 0);
    NotificationRecorder recorder;
    recorder.observe(EVENT_STEP_VALIDATED);
    Dict* sequence = playerParametersStepsSteps(
        {playerParametersStepsStep({{"vahine", "placeInTeam"}}),
         playerParametersStepsStep({{"screen", "shop"}}, {{"chatter", "Tutos_chatst"}})});
    EXPECT_TRUE(profile->startForcedSteps(sequence));
    EXPECT_TRUE(recorder.posts.empty());

    // With the condition unmet, calling on "team" returns true and on "shop" false, and neither
    // drops a step.
    EXPECT_TRUE(profile->processForcedSteps("team", true)); // the player stands where the step is done
    EXPECT_FALSE(profile->processForcedSteps("shop", true));
    EXPECT_EQ(kvdata::countOf(forcedSteps(profile)), 2u);
    CCString* screen = nullptr;
    CCString* item = nullptr;
    // The target of a placeInTeam step is the team screen, with the creature as the item.
    EXPECT_TRUE(profile->getForcedStepTarget(&screen, &item));
    EXPECT_EQ(kvdata::textOf(screen), "team");
    EXPECT_EQ(kvdata::textOf(item), "vahine");
    EXPECT_EQ(profile->getForcedStepConditionType(), "placeInTeam");

    profile->setKelvoSelectedStatus("vahine", 1);
    // Once vahine is selected the first step validates: one post, the shop step is renumbered to
    // step01 and step02 is gone.
    EXPECT_FALSE(profile->processForcedSteps("team", true));
    EXPECT_EQ(recorder.posts.size(), 1u);
    EXPECT_EQ(
        kvdata::textAt(kvdata::dictAt(kvdata::dictAt(forcedSteps(profile), "step01"), "condition"), "screen"),
        "shop");
    EXPECT_FALSE(kvdata::hasKey(forcedSteps(profile), "step02"));
    EXPECT_EQ(profile->getForcedStepConditionType(), "screen");
    // No dialogue yet: the chatter effect belongs to the shop step.
    EXPECT_EQ(KVChatterManager::getInstance()->getLoadedChatterName(), "");

    // On the shop screen the last step starts its dialogue and the sequence ends.
    EXPECT_FALSE(profile->processForcedSteps("shop", true));
    EXPECT_EQ(KVChatterManager::getInstance()->getLoadedChatterName(), "Tutos_chatst");
    EXPECT_TRUE(KVChatterManager::getInstance()->getShopFlag());
    EXPECT_EQ(recorder.posts.size(), 2u);
    // The last validation removes "forcedSteps", so the type and target queries report nothing.
    EXPECT_FALSE(kvdata::hasKey(profile->getProfile(), "forcedSteps"));
    EXPECT_EQ(profile->getForcedStepConditionType(), "");
    EXPECT_FALSE(profile->getForcedStepTarget(&screen, &item));
    // The sequence handed over (a mission's data) is left whole.
    EXPECT_EQ(kvdata::keysOf(sequence), (std::vector<std::string>{"step01", "step02"}));
}

// The screen step validates on "team" and, because the next step's condition already holds, its
// dialogue is never loaded; both steps validate in one call and the second's effect unlocks M1b in
// C1.
TEST_F(GameDataTest, ADialogueIsSkippedWhenTheNextStepIsAlreadyMet) {
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    NotificationRecorder recorder;
    recorder.observe(EVENT_STEP_VALIDATED);
    profile->startForcedSteps(playerParametersStepsSteps(
        {playerParametersStepsStep({{"screen", "team"}}, {{"chatter", "Tutos_chatpu"}}),
         playerParametersStepsStep({{"steev", "placeInTeam"}},
                                   {{"unlockMission", "M1b"}, {"inChapiter", "C1"}})}));
    EXPECT_FALSE(profile->processForcedSteps("team", true));
    EXPECT_EQ(KVChatterManager::getInstance()->getLoadedChatterName(), "");
    EXPECT_EQ(recorder.posts.size(), 2u);
    EXPECT_EQ(profile->getMissionLockStatus("M1b", "C1"), 0);
    EXPECT_FALSE(kvdata::hasKey(profile->getProfile(), "forcedSteps"));
}

// With a dialogue already running, the step's own dialogue is not loaded; an "endChatter" key is
// added to its condition instead, which never counts as met, so repeated calls drop nothing.
TEST_F(GameDataTest, AStepWaitsWhileADialogueRuns) {
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    KVChatterManager* chatter = KVChatterManager::getInstance();
    chatter->setChatterRunning(true);
    profile->startForcedSteps(playerParametersStepsSteps(
        {playerParametersStepsStep({{"screen", "team"}}, {{"chatter", "Tutos_chatoo"}}),
         playerParametersStepsStep({{"screen", "shop"}})}));
    EXPECT_TRUE(profile->processForcedSteps("team", true));
    Dict* first = kvdata::dictAt(forcedSteps(profile), "step01");
    EXPECT_TRUE(kvdata::hasKey(kvdata::dictAt(first, "condition"), "endChatter"));
    EXPECT_EQ(chatter->getLoadedChatterName(), "");
    EXPECT_FALSE(profile->processForcedSteps("team", true)); // still waiting: nothing dropped
    EXPECT_EQ(kvdata::countOf(forcedSteps(profile)), 2u);
}

// A met step waits while another dialogue runs; EVENT_END_SPEECH then loads the step's dialogue
// and validates it, leaving the screen step next.
TEST_F(GameDataTest, TheEndOfTheRunningDialogueResumesAWaitingStep) {
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    KVChatterManager* chatter = KVChatterManager::getInstance();
    NotificationRecorder recorder;
    recorder.observe(EVENT_STEP_VALIDATED);
    profile->startForcedSteps(playerParametersStepsSteps(
        {playerParametersStepsStep({{"sammo", "buyKelvo"}}, {{"chatter", "Tutos_chatst"}}),
         playerParametersStepsStep({{"screen", "team"}})}));
    profile->setKelvoLockStatus("sammo", 0);
    chatter->setChatterRunning(true); // a dialogue the steps did not start
    EXPECT_TRUE(profile->processForcedSteps("shop", true));
    EXPECT_TRUE(recorder.posts.empty());

    chatter->setChatterRunning(false);
    kvengine::CCNotificationCenter::getInstance()->postNotification(EVENT_END_SPEECH,
                                                                    kvdata::newString("Mission"));
    EXPECT_EQ(chatter->getLoadedChatterName(), "Tutos_chatst");
    EXPECT_EQ(recorder.posts.size(), 1u);
    EXPECT_EQ(profile->getForcedStepConditionType(), "screen");
}

// A second startForcedSteps while one is stored returns true but keeps the first sequence; the
// settings file reappearing shows the profile was still saved.
TEST_F(GameDataTest, StartingASequenceKeepsARunningOne) {
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    Dict* first = playerParametersStepsSteps({playerParametersStepsStep({{"screen", "shop"}})});
    profile->startForcedSteps(first);
    kvtest::fs::remove(kvtest::savedSettingsPath());
    EXPECT_TRUE(profile->startForcedSteps(
        playerParametersStepsSteps({playerParametersStepsStep({{"screen", "team"}})})));
    EXPECT_EQ(
        kvdata::textAt(kvdata::dictAt(kvdata::dictAt(forcedSteps(profile), "step01"), "condition"), "screen"),
        "shop");
    EXPECT_TRUE(kvtest::fs::exists(kvtest::savedSettingsPath()));
}

// Removing step01 shifts each later key down by one, so the next pending step sits at step01
// again.
TEST_F(GameDataTest, DroppingTheFirstStepRenumbersTheRest) {
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    profile->startForcedSteps(playerParametersStepsSteps({playerParametersStepsStep({{"screen", "a"}}),
                                                          playerParametersStepsStep({{"screen", "b"}}),
                                                          playerParametersStepsStep({{"screen", "c"}})}));
    profile->dropFirstForcedStep();
    EXPECT_EQ(kvdata::keysOf(forcedSteps(profile)), (std::vector<std::string>{"step01", "step02"}));
    auto screenOf = [&](const char* key) {
        return kvdata::textAt(kvdata::dictAt(kvdata::dictAt(forcedSteps(profile), key), "condition"),
                              "screen");
    };
    EXPECT_EQ(screenOf("step01"), "b");
    EXPECT_EQ(screenOf("step02"), "c");
    EXPECT_EQ(profile->getForcedStepConditionKeys(), std::vector<std::string>{"screen"});
}

// Checked against the "shop" screen: screen matches the given screen, buyKelvo needs the creature
// unlocked, placeInTeam needs it selected, placeInTeamLastPosition holds for vahine moved to turn
// speed 4 and not for steev, endChatter never holds, and unknown keys or no condition count as
// met.
TEST_F(GameDataTest, ConditionTableOfTheLookAhead) {
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    profile->setKelvoTurnSpeed("vahine", 4);
    struct Case {
        Entries condition;
        bool met;
    };
    const Case cases[] = {
        {{{"screen", "shop"}}, true},
        {{{"screen", "team"}}, false},
        {{{"steev", "buyKelvo"}}, true},
        {{{"clint", "buyKelvo"}}, false},
        {{{"whale", "buyKelvo"}}, false}, // no record reads as locked
        {{{"steev", "placeInTeam"}}, true},
        {{{"clint", "placeInTeam"}}, false},
        {{{"vahine", "placeInTeamLastPosition"}}, true},
        {{{"steev", "placeInTeamLastPosition"}}, false},
        {{{"endChatter", ""}}, false},
        {{{"anything", "else"}}, true},
        {{}, true},
    };
    for (const Case& c : cases) {
        // The label names the first condition pair so a failure shows which row broke.
        const std::string label =
            c.condition.empty() ? "(none)" : c.condition[0].first + "=" + c.condition[0].second;
        EXPECT_EQ(profile->areStepConditionsMet(dictOf(c.condition), "shop"), c.met) << label;
    }
}

// Two buyKelvo conditions on one step: off the shop screen a tap animation is posted per creature,
// and on the shop screen after both are unlocked the step validates and the sequence ends.
TEST_F(GameDataTest, BuyingStepsPointAtTheShop) {
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    NotificationRecorder recorder;
    recorder.observe(EVENT_TAP_ANIMATION);
    profile->startForcedSteps(playerParametersStepsSteps(
        {playerParametersStepsStep({{"clint", "buyKelvo"}, {"sammo", "buyKelvo"}})}));
    EXPECT_TRUE(profile->processForcedSteps("shop", true));
    EXPECT_FALSE(profile->processForcedSteps("team", true));
    EXPECT_EQ(recorder.posts.size(), 2u); // the squad screen points to the shop, once per creature
    profile->setKelvoLockStatus("clint", 0);
    profile->setKelvoLockStatus("sammo", 0);
    recorder.posts.clear();
    EXPECT_FALSE(profile->processForcedSteps("shop", true));
    EXPECT_EQ(recorder.posts.size(), 1u); // both bought in the shop
    EXPECT_FALSE(kvdata::hasKey(profile->getProfile(), "forcedSteps"));
}
