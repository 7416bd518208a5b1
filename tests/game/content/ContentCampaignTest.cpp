// The campaign as the built content lays it out: every solo mission on the road a player can take
// from the main menu (Play opens the chapter "Prologue"; the chapter list is reached only from the
// play-mode screen, which the main menu does not lead to), each one opened by the win of the one
// before without waiting on pearls, and the tutorial steps of the mission definitions using every
// kind of step the game knows, each naming creatures, dialogues and missions the data has.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ContentTestSupport.h"

using namespace kvcontenttest;

namespace {

// The chapter the main menu's Play opens.
const char* const kPlayChapter = "Prologue";

// Step kinds of a tutorial sequence: condition values (and the key "screen"), and effect keys.
const std::set<std::string> kConditionKinds = {"screen", "buyKelvo", "placeInTeam",
                                               "placeInTeamLastPosition"};
const std::set<std::string> kEffectKinds = {"chatter", "unlockMission", "inChapiter"};
// Kinds no shipped file uses on purpose: "endChatter" is written by the game itself while a
// step's dialogue plays, never by the data.
const std::set<std::string> kUnusedOnPurpose = {"endChatter"};
// The screens that judge a "screen" condition.
const std::set<std::string> kStepScreens = {"team", "shop"};

Dict* definitionOf(const std::string& mission) {
    return loadPlist(mission + "_DEF.plist");
}

/// The steps of a sequence in their order ("step01", "step02", ...), as the profile runs them.
std::vector<Dict*> stepsInOrder(Dict* steps) {
    std::vector<Dict*> out;
    for (int number = 1;; ++number) {
        char key[16];
        std::snprintf(key, sizeof key, "step%.2d", number);
        Dict* step = dictAt(steps, key);
        if (step == nullptr) break;
        out.push_back(step);
    }
    return out;
}

/// The kind of a condition entry: "screen" for that key, otherwise its value.
std::string conditionKind(Dict* condition, const std::string& key) {
    return key == "screen" ? key : textAt(condition, key);
}

} // namespace

TEST(ContentCampaign, EveryMissionIsOnTheRoadFromTheMainMenuEachWinOpeningTheNext) {
    PoolScope pool;
    Dict* chapters = loadPlist("chapiterSolo.plist");
    ASSERT_NE(chapters, nullptr);
    Dict* play = dictAt(chapters, kPlayChapter);
    ASSERT_NE(play, nullptr) << "Play opens a chapter the data lacks";
    EXPECT_EQ(textAt(play, "status_locked"), "0");
    const std::vector<std::string> road = textsOf(arrayAt(play, "mission_list"));
    ASSERT_FALSE(road.empty());
    const std::set<std::string> onRoad(road.begin(), road.end());
    EXPECT_EQ(onRoad.size(), road.size()) << "a mission listed twice";
    // A mission of another chapter would be reachable only through the chapter list, which no
    // click from the main menu reaches.
    for (const std::string& chapter : keysOf(chapters))
        for (const std::string& mission : textsOf(arrayAt(dictAt(chapters, chapter), "mission_list")))
            EXPECT_TRUE(onRoad.count(mission))
                << mission << " of \"" << chapter << "\" is reachable only through the chapter list";

    // Along the road: the first mission open, each later one open from the start or opened by the
    // win of the one before; the tutorial steps that open it must not wait on a purchase, or a
    // player short of pearls would be stuck.
    for (size_t i = 0; i < road.size(); ++i) {
        SCOPED_TRACE(road[i]);
        Dict* definition = definitionOf(road[i]);
        ASSERT_NE(definition, nullptr) << "no definition";
        if (i == 0) {
            EXPECT_EQ(textAt(definition, "status_locked"), "0") << "the first mission is locked";
            continue;
        }
        if (textAt(definition, "status_locked") == "0") continue;
        Dict* previous = definitionOf(road[i - 1]);
        Dict* steps = dictAt(previous, "stepsToDoBeforeNextMission");
        if (steps == nullptr) continue; // the win opens the next mission itself
        bool opened = false;
        bool waitsOnPearls = false;
        for (Dict* step : stepsInOrder(steps)) {
            Dict* condition = dictAt(step, "condition");
            for (const std::string& key : keysOf(condition))
                if (conditionKind(condition, key) == "buyKelvo") waitsOnPearls = true;
            Dict* effect = dictAt(step, "effect");
            if (textAt(effect, "unlockMission") == road[i] && textAt(effect, "inChapiter") == kPlayChapter) {
                opened = true;
                break;
            }
        }
        EXPECT_TRUE(opened) << "the steps after " << road[i - 1] << " never open it";
        EXPECT_FALSE(waitsOnPearls) << "opened only after a purchase";
    }
}

TEST(ContentCampaign, TutorialStepsUseEveryKindAndNameWhatTheDataHas) {
    PoolScope pool;
    Dict* chapters = loadPlist("chapiterSolo.plist");
    Dict* creatures = loadPlist("kelvoStats.plist");
    Dict* catalogue = loadPlist("OfflineStore.plist");
    Dict* dialogues = loadPlist("Tutos_CHAT.plist");
    ASSERT_NE(chapters, nullptr);
    ASSERT_NE(creatures, nullptr);
    ASSERT_NE(catalogue, nullptr);
    ASSERT_NE(dialogues, nullptr);
    std::map<std::string, std::set<std::string>> missionsOf;
    for (const std::string& chapter : keysOf(chapters))
        for (const std::string& mission : textsOf(arrayAt(dictAt(chapters, chapter), "mission_list")))
            missionsOf[chapter].insert(mission);

    std::set<std::string> used;
    for (const auto& [chapter, missions] : missionsOf) {
        for (const std::string& mission : missions) {
            Dict* steps = dictAt(definitionOf(mission), "stepsToDoBeforeNextMission");
            if (steps == nullptr) continue;
            SCOPED_TRACE(mission);
            const std::vector<Dict*> ordered = stepsInOrder(steps);
            EXPECT_EQ(ordered.size(), keysOf(steps).size()) << "steps numbered with a gap";
            // Creatures the player holds when a step asks for them: those open from the start and
            // those an earlier step had bought.
            std::set<std::string> held;
            for (const std::string& name : keysOf(creatures))
                if (textAt(dictAt(creatures, name), "status_locked") == "0") held.insert(name);
            for (Dict* step : ordered) {
                Dict* condition = dictAt(step, "condition");
                for (const std::string& key : keysOf(condition)) {
                    const std::string kind = conditionKind(condition, key);
                    EXPECT_TRUE(kConditionKinds.count(kind)) << "unknown condition \"" << kind << "\"";
                    used.insert(kind);
                    if (kind == "screen") {
                        EXPECT_TRUE(kStepScreens.count(textAt(condition, key)))
                            << "no screen judges \"" << textAt(condition, key) << "\"";
                        continue;
                    }
                    Dict* stats = dictAt(creatures, key);
                    EXPECT_NE(stats, nullptr) << "no creature " << key;
                    if (kind == "buyKelvo") {
                        // Sold in the shop for pearls, so the step can be done.
                        EXPECT_EQ(textAt(stats, "status_locked"), "2") << key << " is not in the shop";
                        EXPECT_NE(dictAt(catalogue, "kelvos." + key), nullptr) << key << " has no price";
                        held.insert(key);
                    } else {
                        // The squad screen shows a card only for a creature the player holds.
                        EXPECT_TRUE(held.count(key)) << key << " is placed before the player holds it";
                    }
                }
                Dict* effect = dictAt(step, "effect");
                for (const std::string& key : keysOf(effect)) {
                    EXPECT_TRUE(kEffectKinds.count(key)) << "unknown effect \"" << key << "\"";
                    used.insert(key);
                }
                const std::string dialogue = textAt(effect, "chatter");
                if (!dialogue.empty()) {
                    EXPECT_NE(dictAt(dialogues, dialogue), nullptr) << "no dialogue " << dialogue;
                }
                const std::string opened = textAt(effect, "unlockMission");
                if (!opened.empty()) {
                    EXPECT_TRUE(missionsOf[textAt(effect, "inChapiter")].count(opened))
                        << opened << " is not a mission of \"" << textAt(effect, "inChapiter") << "\"";
                }
            }
        }
    }
    // Every kind the game knows is met on the player's road, apart from the named few.
    for (const std::set<std::string>* kinds : {&kConditionKinds, &kEffectKinds})
        for (const std::string& kind : *kinds)
            EXPECT_TRUE(used.count(kind) || kUnusedOnPurpose.count(kind))
                << "no shipped tutorial step uses \"" << kind << "\"";
}
