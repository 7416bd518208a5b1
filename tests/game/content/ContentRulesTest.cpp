// Every rule file of the built content, loaded through the game's own rule manager with nothing
// refused, and every name it gives found: the dialogues it starts, the objective texts in all five
// tables, the pawns it spawns, the triggers and spawners of its mission's map, the music it plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ContentTestSupport.h"
#include "engine/base/CCLocalizationManager.h"
#include "engine/base/CCLog.h"
#include "engine/files/CCPlistReader.h"
#include "game/data/KVGameParameters.h"
#include "game/data/KVGameSetup.h"
#include "game/data/KVPlayerParameters.h"
#include "game/rules/KVRuleManager.h"
#include "support/MissionTestSupport.h"
#include "support/TestFiles.h"

using namespace kvcontenttest;

namespace {

// The directory iterator is built with an error code, so a missing folder gives an empty list
// instead of throwing. The check for M01a and M01b then reports that empty list.
std::vector<std::string> ruleFiles() {
    std::vector<std::string> names;
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(KELVOS_RESOURCES_DIR) / "data" / "rules";
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().stem().string();
        // stem() has already dropped ".plist", so "M01a_RULE.plist" arrives as "M01a_RULE". The
        // size test keeps a bare "_RULE" out.
        if (name.size() > 5 && name.compare(name.size() - 5, 5, "_RULE") == 0) names.push_back(name);
    }
    // Sorting makes the files, and so the traces of failures, come out in the same order on every
    // run.
    std::sort(names.begin(), names.end());
    return names;
}

// The object names ("Name" properties) of a mission's map, as plain text of the file.
std::string mapText(const std::string& mission) {
    // A mission that has no map in the resource index gives an empty path and a stream that fails
    // to open, hence an empty string.
    std::ifstream in(resourcePath(mission + ".tmx"));
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each occurrence of the object's name opens a search for the exact Name property, and a match
// counts only if it lies before the next "</object>". For example, a PSpawner whose body holds
// <property name="Name" value="spawnA"/> answers true for "spawnA".
bool mapNames(const std::string& map, const char* object, const std::string& name) {
    const std::string property = "<property name=\"Name\" value=\"" + name + "\"/>";
    for (size_t at = map.find(std::string("name=\"") + object + "\""); at != std::string::npos;
         at = map.find(std::string("name=\"") + object + "\"", at + 1)) {
        const size_t end = map.find("</object>", at);
        if (map.find(property, at) < end) return true;
    }
    return false;
}

// Each test gets its own temporary data home, and game data is released both before and after the
// test, so no state carries from one test to the next.
class ContentRules : public ::testing::Test {
protected:
    void SetUp() override {
        m_home = kvtest::makeTempFolder("contentrules");
        // The third argument 1 overwrites any existing value. TearDown puts the previous home
        // back.
        setenv("XDG_DATA_HOME", m_home.c_str(), 1);
        kvtest::releaseGameData();
    }
    void TearDown() override {
        // existingInstance is used so that a test which never made a rule manager does not create
        // one just to release it.
        if (auto* rules = KVRuleManager::existingInstance()) rules->release();
        kvtest::releaseGameData();
        kvtest::restoreProgramDataHome();
        std::error_code ignored;
        std::filesystem::remove_all(m_home, ignored);
    }

private:
    std::string m_home;
};

TEST_F(ContentRules, EveryRuleFileLoadsWholeAndFindsWhatItNames) {
    PoolScope pool;
    const std::vector<std::string> files = ruleFiles();
    // Requiring two known files makes an unread or empty rules folder fail instead of passing with
    // nothing checked.
    for (const char* needed : {"M01a_RULE", "M01b_RULE"})
        EXPECT_NE(std::find(files.begin(), files.end(), needed), files.end()) << needed;
    const std::vector<kvengine::CCLocalizationManager*> tables = loadTextTables();
    KVGameParameters* parameters = KVGameParameters::getInstance();
    Dict* music = dictAt(loadPlist("kelvos_music.fev"), "events");

    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        // Dropping the five characters of "_RULE" turns "M01a_RULE" into the mission "M01a".
        const std::string mission = file.substr(0, file.size() - 5);
        EXPECT_NE(parameters->findMissionDefinition(mission), nullptr);
        const std::string map = mapText(mission);
        EXPECT_FALSE(map.empty());

        // Through the rule manager, as the level builder loads it: every rule, nothing logged.
        std::vector<std::string> lines;
        // The sink captures the vector by reference, so it is cleared before the vector goes out
        // of scope. Any line logged during the load is a failure.
        kvengine::setDebugLogSink([&lines](const std::string& line) { lines.push_back(line); });
        KVGameSetup::getInstance()->setMissionName(kvdata::newString(mission));
        KVRuleManager::getInstance()->loadRules();
        kvengine::setDebugLogSink(nullptr);
        for (const std::string& line : lines)
            ADD_FAILURE() << "logged: " << line;
        // The plist is read a second time, independently of the manager. If the manager has fewer
        // rules than the file, it dropped some.
        Array* rules = kvengine::arrayWithContentsOfFile(resourcePath(file + ".plist").c_str());
        ASSERT_NE(rules, nullptr);
        EXPECT_GT(rules->count(), 0u);
        EXPECT_EQ(KVRuleManager::getInstance()->getRules()->count(), rules->count());

        for (unsigned r = 0; r < rules->count(); ++r) {
            auto* rule = static_cast<Dict*>(rules->objectAtIndex(r));
            for (const char* list : {"ConditionList", "EffectList"}) {
                Array* entries = arrayAt(rule, list);
                // A rule without this list is skipped. The list's entries are read by position in
                // the parameter array.
                for (unsigned e = 0; entries != nullptr && e < entries->count(); ++e) {
                    auto* entry = static_cast<Dict*>(entries->objectAtIndex(e));
                    const bool effect = std::string(list) == "EffectList";
                    const std::string type = textAt(entry, effect ? "EffectType" : "ConditionType");
                    const std::vector<std::string> p =
                        textsOf(arrayAt(entry, effect ? "EffectParameter" : "ConditionParameter"));
                    SCOPED_TRACE("rule " + std::to_string(r) + " " + type);
                    if (type == "start_chatter" || type == "end_of_speech") {
                        // "M01a_chatin" is the entry "M01a_chatin" of "M01a_CHAT.plist": the file
                        // part is the name without its last seven characters ("_chatin").
                        ASSERT_GT(p.at(0).size(), 7u) << p.at(0);
                        const std::string chatFile = p.at(0).substr(0, p.at(0).size() - 7) + "_CHAT.plist";
                        // A missing chat file, one that is not well formed, and a missing entry
                        // all surface here as null.
                        EXPECT_NE(dictAt(loadPlist(chatFile), p.at(0)), nullptr) << chatFile;
                    } else if (type == "mission_objective") {
                        for (kvengine::CCLocalizationManager* table : tables)
                            EXPECT_NE(table->stringForKey(p.at(0)), nullptr) << p.at(0);
                    } else if (type == "spawn_pawn") {
                        // Parameter 0 is the spawner on the map. Parameter 1 is read as a boolean
                        // and picks the AI stats or the player stats for the creature named in
                        // parameter 2.
                        EXPECT_TRUE(mapNames(map, "PSpawner", p.at(0))) << p.at(0);
                        Dict* stats = kvdata::newString(p.at(1))->toBool()
                                          ? parameters->getKelvoAiStats(p.at(2))
                                          : parameters->getKelvoStats(p.at(2));
                        EXPECT_NE(stats, nullptr) << p.at(2);
                    } else if (type == "trigger" || type == "trigger_enable") {
                        // A trigger effect names the map trigger in its second parameter, while
                        // trigger_enable names it in its first.
                        EXPECT_TRUE(mapNames(map, "Trigger", p.at(type == "trigger" ? 1 : 0)));
                    } else if (type == "play_music") {
                        // Event names in the sound data carry the "kelvos_music/music/" prefix,
                        // but the rules give only the bare name.
                        EXPECT_NE(dictAt(music, "kelvos_music/music/" + p.at(0)), nullptr) << p.at(0);
                    }
                }
            }
        }
    }
    // The tables come from new in loadTextTable and are released here.
    for (kvengine::CCLocalizationManager* table : tables)
        table->release();
}

// Every mission of the solo chapters says what wins it: a rule set off by the mission's start sets
// an objective, whose text every language has. At the start the goal may lie off screen (M01c's
// gate on a narrow window): the objective banner and the pause screen are how the player learns it.
TEST_F(ContentRules, EverySoloMissionSetsItsObjectiveFromItsStart) {
    PoolScope pool;
    const std::vector<kvengine::CCLocalizationManager*> tables = loadTextTables();
    // Chapters come from the game parameters, the same list the game offers.
    Dict* chapters = KVGameParameters::getInstance()->getChapters();
    ASSERT_NE(chapters, nullptr);
    int missions = 0;
    for (const std::string& chapter : kvdata::keysOf(chapters)) {
        for (const std::string& mission : textsOf(arrayAt(dictAt(chapters, chapter), "mission_list"))) {
            SCOPED_TRACE(chapter + " " + mission);
            ++missions;
            Array* rules = kvengine::arrayWithContentsOfFile(resourcePath(mission + "_RULE.plist").c_str());
            if (rules == nullptr) {
                ADD_FAILURE() << mission << " has no rule file";
                continue;
            }
            std::vector<std::string> objectives;
            for (unsigned r = 0; r < rules->count(); ++r) {
                auto* rule = static_cast<Dict*>(rules->objectAtIndex(r));
                bool atStart = false;
                Array* conditions = arrayAt(rule, "ConditionList");
                // A rule counts as run at the start if any one of its conditions is
                // mission_started.
                for (unsigned c = 0; conditions != nullptr && c < conditions->count(); ++c)
                    atStart = atStart || textAt(static_cast<Dict*>(conditions->objectAtIndex(c)),
                                                "ConditionType") == "mission_started";
                Array* effects = arrayAt(rule, "EffectList");
                // atStart is part of the loop condition, so effects are read only from rules that
                // run at the start.
                for (unsigned e = 0; atStart && effects != nullptr && e < effects->count(); ++e) {
                    auto* effect = static_cast<Dict*>(effects->objectAtIndex(e));
                    if (textAt(effect, "EffectType") == "mission_objective")
                        objectives.push_back(textsOf(arrayAt(effect, "EffectParameter")).at(0));
                }
            }
            // Zero objectives leaves the win unstated, and two or more leave it ambiguous, so
            // exactly one is required.
            if (objectives.size() != 1) {
                ADD_FAILURE() << mission << " sets " << objectives.size()
                              << " objectives at its start: it must say once what wins it";
                continue;
            }
            for (kvengine::CCLocalizationManager* table : tables) {
                kvengine::CCString* text = table->stringForKey(objectives[0]);
                EXPECT_TRUE(text != nullptr && !text->text.empty()) << objectives[0];
            }
        }
    }
    // A floor on the mission count keeps a misread chapter list from passing with nothing checked.
    EXPECT_GT(missions, 30);
    for (kvengine::CCLocalizationManager* table : tables)
        table->release();
}

} // namespace
