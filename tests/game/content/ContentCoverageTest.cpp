// What the game can do is met somewhere in the shipped content: every rule condition and effect in
// some mission's rules, every kind of level object on some map, music started by the rules of every
// mission (a boss with a track of its own), every achievement within reach of the shipped data, and
// a way off the board on every multiplayer map. The few things left out on purpose are named here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "ContentTestSupport.h"
#include "engine/files/CCPlistReader.h"
#include "game/data/KVGameParameters.h"
#include "game/data/KVPlayerParameters.h"
#include "game/rules/KVRuleManager.h"
#include "game/shop/KVStorePacks.h"
#include "support/MissionTestSupport.h"
#include "support/TestFiles.h"

using namespace kvcontenttest;

namespace {

// Every name a rule file can give (a misspelt one rejects the whole file).
const char* const kContentCoverageConditionKinds[] = {"mission_started", "dead_pawn", "trigger",
                                                      "out_of_focus",    "dash",      "end_of_speech",
                                                      "new_powerup",     "turn_count"};
const char* const kContentCoverageEffectKinds[] = {
    "mission_failed", "trigger_enable",    "spawn_pawn", "start_chatter", "victory_enable",
    "rule_enable",    "mission_objective", "play_music", "stop_music",    "go_to_menu"};

// Level objects the builder makes by name, from a map's object groups or a drawing's descriptions.
const char* const kObjectKinds[] = {"Coconut",        "SpikyBall",   "SpikyWall",    "Hole",    "Vortex",
                                    "PowerUpSpawner", "hidden_star", "FishBomb",     "Trigger", "PSpawner",
                                    "Geyser",         "Anchor",      "TreasureChest"};
// Names the builder knows but that make nothing: no class answers to them, so no map uses them.
const char* const kObjectKindsUnusedOnPurpose[] = {"Booster"};

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One object of a map: its name, rectangle and custom properties.
struct MapObject {
    std::string group;
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
    std::map<std::string, std::string> properties;
    std::string property(const std::string& key) const {
        const auto it = properties.find(key);
        return it != properties.end() ? it->second : std::string();
    }
};

std::vector<MapObject> mapObjects(const std::string& text) {
    std::vector<MapObject> out;
    static const std::regex groupStart("<objectgroup name=\"([^\"]*)\"");
    static const std::regex object("<object name=\"([^\"]*)\" x=\"(-?\\d+)\" y=\"(-?\\d+)\" width=\"(\\d+)\" "
                                   "height=\"(\\d+)\"");
    static const std::regex property("<property name=\"([^\"]*)\" value=\"([^\"]*)\"");
    std::string group;
    size_t at = 0;
    while (at < text.size()) {
        const size_t next = text.find('<', at);
        if (next == std::string::npos) break;
        const size_t end = text.find('>', next);
        const std::string tag = text.substr(next, end - next + 1);
        std::smatch m;
        if (std::regex_search(tag, m, groupStart)) {
            group = m[1];
        } else if (std::regex_search(tag, m, object)) {
            MapObject o;
            o.group = group;
            o.name = m[1];
            o.x = std::atoi(m[2].str().c_str());
            o.y = std::atoi(m[3].str().c_str());
            o.width = std::atoi(m[4].str().c_str());
            o.height = std::atoi(m[5].str().c_str());
            out.push_back(o);
        } else if (std::regex_search(tag, m, property) && !out.empty()) {
            out.back().properties[m[1]] = m[2];
        }
        at = end + 1;
    }
    return out;
}

// A rule file as (conditions, effects) per rule, each a list of (kind, parameters).
using Entry = std::pair<std::string, std::vector<std::string>>;
struct RuleText {
    std::vector<Entry> conditions;
    std::vector<Entry> effects;
};

std::vector<RuleText> ruleFile(const std::string& mission) {
    std::vector<RuleText> rules;
    Array* array = kvengine::arrayWithContentsOfFile(resourcePath(mission + "_RULE.plist").c_str());
    for (unsigned r = 0; array != nullptr && r < array->count(); ++r) {
        auto* rule = static_cast<Dict*>(array->objectAtIndex(r));
        RuleText text;
        for (const bool effect : {false, true}) {
            Array* entries = arrayAt(rule, effect ? "EffectList" : "ConditionList");
            for (unsigned e = 0; entries != nullptr && e < entries->count(); ++e) {
                auto* entry = static_cast<Dict*>(entries->objectAtIndex(e));
                (effect ? text.effects : text.conditions)
                    .emplace_back(textAt(entry, effect ? "EffectType" : "ConditionType"),
                                  textsOf(arrayAt(entry, effect ? "EffectParameter" : "ConditionParameter")));
            }
        }
        rules.push_back(text);
    }
    return rules;
}

class ContentCoverage : public ::testing::Test {
protected:
    void SetUp() override {
        m_home = kvtest::makeTempFolder("contentcoverage");
        setenv("XDG_DATA_HOME", m_home.c_str(), 1);
        kvtest::releaseGameData();
    }
    void TearDown() override {
        kvtest::releaseGameData();
        kvtest::restoreProgramDataHome();
        std::error_code ignored;
        std::filesystem::remove_all(m_home, ignored);
    }

    // Every solo mission of the chapters' lists, in list order.
    static std::vector<std::pair<std::string, std::string>> chapterMissions() {
        std::vector<std::pair<std::string, std::string>> out;
        Dict* chapters = KVGameParameters::getInstance()->getChapters();
        for (const std::string& chapter : keysOf(chapters))
            for (const std::string& mission : textsOf(arrayAt(dictAt(chapters, chapter), "mission_list")))
                out.emplace_back(chapter, mission);
        return out;
    }
    static std::vector<std::string> missions() {
        std::vector<std::string> out;
        for (const auto& entry : chapterMissions())
            out.push_back(entry.second);
        return out;
    }
    static std::vector<std::string> multiplayerMaps() {
        std::vector<std::string> out;
        Dict* groups = KVGameParameters::getInstance()->getMultiplayerMaps();
        for (const std::string& key : keysOf(groups)) {
            Dict* value = dictAt(groups, key);
            if (value == nullptr) continue;
            if (kvdata::hasKey(value, "item_number")) {
                out.push_back(key);
                continue;
            }
            for (const std::string& name : keysOf(value))
                if (dictAt(value, name) != nullptr) out.push_back(name);
        }
        return out;
    }
    // The engine class of the computer-played pawns a mission's map places.
    static std::vector<std::string> aiClasses(const std::string& mission) {
        std::vector<std::string> out;
        for (const MapObject& o : mapObjects(fileText(resourcePath(mission + ".tmx"))))
            if (o.name == "AISpawnPoint")
                out.push_back(textAt(KVGameParameters::getInstance()->getKelvoAiStats(o.property("Name")),
                                     "engine_class"));
        return out;
    }

private:
    std::string m_home;
};

TEST_F(ContentCoverage, EveryRuleConditionAndEffectKindIsUsedByAShippedMission) {
    PoolScope pool;
    std::map<std::string, std::set<std::string>> usedBy;
    for (const std::string& mission : missions())
        for (const RuleText& rule : ruleFile(mission)) {
            for (const Entry& entry : rule.conditions)
                usedBy[entry.first].insert(mission);
            for (const Entry& entry : rule.effects)
                usedBy[entry.first].insert(mission);
        }
    for (const char* kind : kContentCoverageConditionKinds) {
        EXPECT_NE(KVRuleManager::conditionCode(kind), -1) << kind << " is not a condition the rules know";
        EXPECT_FALSE(usedBy[kind].empty()) << "no mission's rules wait for " << kind;
    }
    for (const char* kind : kContentCoverageEffectKinds) {
        EXPECT_NE(KVRuleManager::effectCode(kind), -1) << kind << " is not an effect the rules know";
        EXPECT_FALSE(usedBy[kind].empty()) << "no mission's rules apply " << kind;
    }
}

// Music comes only from the rules: each mission starts a track from its first frame (a rule that
// waits only for the mission's start and that no other rule has to enable first), and a mission
// with a boss plays a track that no other mission plays.
TEST_F(ContentCoverage, EveryMissionStartsItsMusicAndABossHasItsOwnTrack) {
    PoolScope pool;
    Dict* music = dictAt(loadPlist("kelvos_music.fev"), "events");
    ASSERT_NE(music, nullptr);
    std::map<std::string, std::string> trackOf;
    std::set<std::string> bossMissions;
    for (const std::string& mission : missions()) {
        SCOPED_TRACE(mission);
        const std::vector<RuleText> rules = ruleFile(mission);
        std::set<size_t> enabledLater;
        for (const RuleText& rule : rules)
            for (const Entry& effect : rule.effects)
                if (effect.first == "rule_enable" && effect.second.size() == 2)
                    enabledLater.insert(static_cast<size_t>(std::atoi(effect.second[0].c_str())));
        for (size_t r = 0; r < rules.size(); ++r) {
            const bool atStart = !rules[r].conditions.empty() && enabledLater.count(r) == 0 &&
                                 std::all_of(rules[r].conditions.begin(), rules[r].conditions.end(),
                                             [](const Entry& c) { return c.first == "mission_started"; });
            for (const Entry& effect : rules[r].effects)
                if (atStart && effect.first == "play_music" && effect.second.size() == 1)
                    trackOf[mission] = effect.second[0];
        }
        ASSERT_TRUE(trackOf.count(mission)) << "no music from the mission's start";
        EXPECT_NE(dictAt(music, "kelvos_music/music/" + trackOf[mission]), nullptr) << trackOf[mission];
        const std::vector<std::string> classes = aiClasses(mission);
        if (std::find(classes.begin(), classes.end(), "KVCoconutCrab") != classes.end())
            bossMissions.insert(mission);
    }
    EXPECT_FALSE(bossMissions.empty());
    std::map<std::string, std::string> otherTracks; // track -> a mission without a boss that plays it
    for (const auto& entry : trackOf)
        if (bossMissions.count(entry.first) == 0) otherTracks.emplace(entry.second, entry.first);
    for (const std::string& boss : bossMissions)
        EXPECT_EQ(otherTracks.count(trackOf[boss]), 0u)
            << boss << " shares its music with " << otherTracks[trackOf[boss]];
}

// Each kind of level object stands on some map; the kinds that need more than a name are looked for
// by what makes them: a plain and a sticky collision box, a computer-played kelvo, a creature hidden
// behind a trigger, a spawner that brings a creature to the player's side, a crustacean with the area
// attack; and some mission hides its star panel on the world map.
TEST_F(ContentCoverage, EveryLevelObjectKindIsMetOnSomeMap) {
    PoolScope pool;
    KVGameParameters* parameters = KVGameParameters::getInstance();
    std::vector<std::string> levels = missions();
    for (const std::string& map : multiplayerMaps())
        levels.push_back(map);
    std::map<std::string, std::set<std::string>> usedBy;
    static const std::regex description("object=([A-Za-z_]+)");
    for (const std::string& level : levels) {
        for (const MapObject& o : mapObjects(fileText(resourcePath(level + ".tmx")))) {
            usedBy[o.name].insert(level);
            if (o.group == "Collisions")
                usedBy[std::atoi(o.property("isStickyWall").c_str()) != 0 ? "sticky collision box"
                                                                          : "plain collision box"]
                    .insert(level);
            if (o.name == "AISpawnPoint" &&
                textAt(parameters->getKelvoAiStats(o.property("Name")), "engine_class") == "KVKelvoAI")
                usedBy["computer-played kelvo"].insert(level);
            if (o.name == "AISpawnPoint") {
                // A crab, hermit or shrimp whose stats give it the area attack, with a blast that reaches.
                Dict* stats = parameters->getKelvoAiStats(o.property("Name"));
                const std::string engine = textAt(stats, "engine_class");
                if ((engine == "KVCrab" || engine == "KVHermit" || engine == "KVShrimp") &&
                    textAt(stats, "hasAOEAttack") == "YES" &&
                    std::atof(textAt(stats, "DMG AoE").c_str()) > 0 &&
                    std::atof(textAt(stats, "Range AoE").c_str()) > 0)
                    usedBy["crustacean with the area attack"].insert(level);
            }
            if (o.name == "Trigger" && o.property("image") == "HiddenChar") {
                // The trigger's name is a creature that a new profile has locked.
                Dict* stats = parameters->getKelvoStats(o.property("Name"));
                EXPECT_NE(stats, nullptr) << level << ": hidden " << o.property("Name");
                EXPECT_EQ(textAt(stats, "status_locked"), "1") << level << ": hidden " << o.property("Name");
                usedBy["hidden character"].insert(level);
            }
        }
        const std::string drawing = fileText(resourcePath(level + ".svg"));
        for (std::sregex_iterator it(drawing.begin(), drawing.end(), description), end; it != end; ++it)
            usedBy[(*it)[1]].insert(level);
        for (const RuleText& rule : ruleFile(level))
            for (const Entry& effect : rule.effects)
                if (effect.first == "spawn_pawn" && effect.second.size() == 3 &&
                    !kvdata::newString(effect.second[1])->toBool() &&
                    parameters->getKelvoStats(effect.second[2]) != nullptr)
                    usedBy["spawner of a player creature"].insert(level);
    }
    for (const char* kind : kObjectKinds)
        EXPECT_FALSE(usedBy[kind].empty()) << "no map has a " << kind;
    // The world map leaves the star panel out for a mission that asks it to.
    for (const std::string& mission : missions())
        if (kvdata::newString(textAt(parameters->findMissionDefinition(mission), "hideStarPanel"))->toBool())
            usedBy["mission without a star panel"].insert(mission);
    for (const char* kind :
         {"plain collision box", "sticky collision box", "computer-played kelvo", "hidden character",
          "spawner of a player creature", "crustacean with the area attack", "mission without a star panel"})
        EXPECT_FALSE(usedBy[kind].empty()) << "no map has a " << kind;
    for (const char* kind : kObjectKindsUnusedOnPurpose)
        EXPECT_TRUE(usedBy[kind].empty()) << kind << " makes nothing, yet stands on a map";
}

// A match ends only when kelvos leave the board: every multiplayer map has a hole, or an edge of the
// map that no wall closes (the drawing has no outline along the map's edges and its reef leaves a
// stretch of some edge open).
TEST_F(ContentCoverage, EveryMultiplayerMapHasAWayOffTheBoard) {
    PoolScope pool;
    const std::vector<std::string> maps = multiplayerMaps();
    EXPECT_GE(maps.size(), 3u);
    static const std::regex size("width=\"(\\d+)\" height=\"(\\d+)\" tilewidth");
    static const std::regex reef("<path id=\"reef[^\"]*\"[^>]* d=\"([^\"]+)\"");
    static const std::regex point("(-?[0-9.]+),(-?[0-9.]+)");
    for (const std::string& map : maps) {
        SCOPED_TRACE(map);
        const std::string tmx = fileText(resourcePath(map + ".tmx"));
        int holes = 0;
        for (const MapObject& o : mapObjects(tmx))
            holes += o.group == "Holes" && o.name == "Hole" && o.width > 0 && o.height > 0 ? 1 : 0;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(tmx, m, size));
        const double width = std::atoi(m[1].str().c_str()) * 32.0;
        const double height = std::atoi(m[2].str().c_str()) * 32.0;
        const std::string svg = fileText(resourcePath(map + ".svg"));
        // Points just inside the four edges, every 16 points, that lie in no reef polygon.
        std::vector<std::vector<std::pair<double, double>>> polygons;
        for (std::sregex_iterator it(svg.begin(), svg.end(), reef), end; it != end; ++it) {
            const std::string d = (*it)[1];
            polygons.emplace_back();
            for (std::sregex_iterator p(d.begin(), d.end(), point); p != std::sregex_iterator(); ++p)
                polygons.back().emplace_back(std::atof((*p)[1].str().c_str()),
                                             std::atof((*p)[2].str().c_str()));
        }
        auto inReef = [&polygons](double x, double y) {
            for (const auto& poly : polygons) {
                bool in = false;
                for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
                    if ((poly[i].second > y) != (poly[j].second > y) &&
                        x < (poly[j].first - poly[i].first) * (y - poly[i].second) /
                                    (poly[j].second - poly[i].second) +
                                poly[i].first)
                        in = !in;
                if (in) return true;
            }
            return false;
        };
        int open = 0;
        if (svg.find("id=\"edges") == std::string::npos) {
            for (double x = 8; x < width; x += 16)
                open += (inReef(x, 2) ? 0 : 1) + (inReef(x, height - 2) ? 0 : 1);
            for (double y = 8; y < height; y += 16)
                open += (inReef(2, y) ? 0 : 1) + (inReef(width - 2, y) ? 0 : 1);
        }
        // A stretch wider than a kelvo (three samples) counts as open.
        EXPECT_TRUE(holes > 0 || open >= 3) << "no hole and no open edge";
    }
}

// One check per achievement: what it needs from the game data is there and can be reached by a
// player. "KissMyKelvo" counts nothing and "SocialKelvo" waits for a notification nothing posts:
// both can never complete, by design.
TEST_F(ContentCoverage, EveryAchievementCanBeCompletedWithTheShippedData) {
    PoolScope pool;
    KVGameParameters* parameters = KVGameParameters::getInstance();
    Dict* catalogue = loadPlist("OfflineStore.plist");
    ASSERT_NE(catalogue, nullptr);
    const std::vector<std::pair<std::string, std::string>> listed = chapterMissions();
    const std::vector<std::string> all = missions();
    auto listedMission = [&all](const std::string& mission) {
        return std::find(all.begin(), all.end(), mission) != all.end();
    };
    auto soldForPearls = [catalogue](const std::string& category, const std::string& item) {
        Dict* entry = dictAt(catalogue, category + "." + item);
        return entry != nullptr && textAt(entry, "currency_identifier") == "pearl" &&
               std::atoi(textAt(entry, "cost").c_str()) > 0;
    };
    // A creature a player can recruit: sold in the shop, delivered by a pack that is sold, or
    // hidden behind a trigger of a mission.
    auto recruitable = [&](const std::string& creature) {
        Dict* stats = parameters->getKelvoStats(creature);
        if (stats == nullptr) return false;
        if (textAt(stats, "status_locked") == "2" && soldForPearls("kelvos", creature)) return true;
        const std::string pack = creature + "_pack";
        const kvstore::PackRow* row = kvstore::findPack(pack);
        if (row != nullptr && row->creature != nullptr && creature == row->creature &&
            soldForPearls("consumables", pack))
            return true;
        for (const std::string& mission : all)
            for (const MapObject& o : mapObjects(fileText(resourcePath(mission + ".tmx"))))
                if (o.name == "Trigger" && o.property("image") == "HiddenChar" &&
                    o.property("Name") == creature)
                    return true;
        return false;
    };
    auto everyMissionHas = [&](const char* what) {
        for (const std::string& mission : all) {
            const std::string tmx = fileText(resourcePath(mission + ".tmx"));
            if (std::string(what) == "hidden star") {
                if (tmx.find("<object name=\"hidden_star\"") == std::string::npos) return mission;
            } else if (std::atoi(
                           textAt(parameters->findMissionDefinition(mission), "speedStar_number").c_str()) <=
                       0) {
                return mission;
            }
        }
        return std::string();
    };
    auto trainablePastTen = [&](int needed) {
        int count = 0;
        for (const std::string& creature : keysOf(parameters->getKelvoStatsTable())) {
            Dict* stats = parameters->getKelvoStats(creature);
            const int initLevel =
                kvdata::hasKey(stats, "init_level") ? std::atoi(textAt(stats, "init_level").c_str()) : 1;
            if (initLevel > 10 || (!recruitable(creature) && textAt(stats, "status_locked") != "0")) continue;
            kvengine::CCString* name = kvdata::newString(creature);
            // Level 11 needs a step of the level-up table to get there and a price to pay for it.
            if (parameters->getMaxKelvoLevel(name) >= 11 && parameters->getLevelUpCost(11) > 0) ++count;
        }
        return count >= needed;
    };
    auto obtainable = [&](const std::string& consumable) {
        if (parameters->getConsumableDefinition(consumable) == nullptr) return false;
        if (soldForPearls("consumables", consumable)) return true;
        for (const std::string& mission : all)
            if (dictAt(dictAt(parameters->findMissionDefinition(mission), "unlockable_items"), consumable) !=
                nullptr)
                return true;
        return false;
    };
    auto chestHolds = [&](const std::string& helmet) {
        for (const std::string& mission : all)
            for (const MapObject& o : mapObjects(fileText(resourcePath(mission + ".tmx"))))
                if (o.name == "TreasureChest" && o.property("helmetReward") == helmet) return true;
        return false;
    };
    // A mission whose squad is set and holds a kelvo with the given attack flag, and whose map
    // has at least `enemies` computer-played pawns and, when asked, a hole.
    auto squadMission = [&](const char* attack, size_t enemies, bool hole) {
        for (const std::string& mission : all) {
            Array* squad = arrayAt(parameters->findMissionDefinition(mission), "squad_list");
            bool armed = false;
            for (unsigned i = 0; squad != nullptr && i < squad->count(); ++i)
                armed = armed || textAt(parameters->getKelvoStats(textAt(
                                            static_cast<Dict*>(squad->objectAtIndex(i)), "kelvo_name")),
                                        attack) == "YES";
            if (!armed || aiClasses(mission).size() < enemies) continue;
            bool holes = false;
            for (const MapObject& o : mapObjects(fileText(resourcePath(mission + ".tmx"))))
                holes = holes || (o.group == "Holes" && o.width > 0 && o.height > 0);
            if (!hole || holes) return true;
        }
        return false;
    };
    auto hasBoss = [&]() {
        for (const std::string& mission : all) {
            const std::vector<std::string> classes = aiClasses(mission);
            if (std::find(classes.begin(), classes.end(), "KVCoconutCrab") != classes.end()) return true;
        }
        return false;
    };

    const struct {
        const char* achievement;
        bool reachable;
        std::string detail;
    } table[] = {
        {"TheUntouchable", recruitable("sammo"), "sammo"},
        {"TheUnforgiven", recruitable("clint"), "clint"},
        {"TheWeird", recruitable("kapono"), "kapono"},
        {"TheProud", recruitable("vesper"), "vesper"},
        {"TheKinky", recruitable("venus"), "venus"},
        {"CallMeIndie", everyMissionHas("hidden star").empty(),
         "no hidden star in " + everyMissionHas("hidden star")},
        {"CallMeFlash", everyMissionHas("speed star").empty(),
         "no speed star in " + everyMissionHas("speed star")},
        {"CallMeBarlok", !listed.empty(), "the chapters list missions"},
        {"KrabbyPatty", hasBoss(), "a mission with the coconut crab"},
        {"SparringTheKelvo",
         parameters->getHelmetDefinition("boxing_helmet") != nullptr && chestHolds("boxing_helmet"),
         "boxing_helmet in a chest of a mission"},
        {"TolpeWasRight", obtainable("mighty_kraken"), "the mighty kraken"},
        {"HolyKelvo", obtainable("miracle_tentacle_final"), "the miracle tentacle"},
        {"PolePosition", listedMission("C0M14"), "C0M14 in a chapter"},
        {"DontRunNearThePool", squadMission("hasDistanceAttack", 1, true),
         "a mission with a hole and a sharpshooter in its squad"},
        {"SeafoodPorridge", squadMission("hasAOEAttack", 6, false),
         "a mission with six enemies and an area attacker in its squad"},
        {"KelvoCalibur", listedMission("C0M17") && aiClasses("C0M17").size() >= 5, "C0M17 with a crowd"},
        {"LetsBounce", listedMission("C0M20"), "C0M20 in a chapter"},
        {"YodaIsMyFather", trainablePastTen(1), "a creature trained past level 10"},
        {"LegendaryArmy", trainablePastTen(7), "seven creatures trained past level 10"},
    };
    for (const auto& row : table)
        EXPECT_TRUE(row.reachable) << row.achievement << ": " << row.detail;
    // Every pack amount fits the most a player may hold of what it grants.
    for (const char* pack : {"jammer_pack", "venus_pack", "vesper_pack", "kapono_pack", "miracle_pack"}) {
        const kvstore::PackRow* row = kvstore::findPack(pack);
        ASSERT_NE(row, nullptr) << pack;
        if (row->consumable == nullptr) continue;
        Dict* consumable = parameters->getConsumableDefinition(row->consumable);
        ASSERT_NE(consumable, nullptr) << pack;
        EXPECT_LE(row->consumableCount, std::atoi(textAt(consumable, "max_amount").c_str()))
            << pack << ": " << row->consumable;
    }
}

// A class says what a creature's attack is: a Frigate strikes from afar, a Destroyer hits an area.
// The card and the shop show a Frigate's push from its shot and a Destroyer's from its blast, so a
// class that does not match the attack shows a push of 0.
TEST_F(ContentCoverage, CreatureAndHelmetClassesMatchTheirAttacks) {
    PoolScope pool;
    KVGameParameters* parameters = KVGameParameters::getInstance();
    for (Dict* table : {parameters->getKelvoStatsTable(), parameters->getKelvoAiStatsTable()})
        for (const std::string& name : keysOf(table)) {
            Dict* stats = dictAt(table, name);
            const std::string cls = textAt(stats, "Class");
            if (cls != "Frigate" && cls != "Destroyer") continue;
            const bool frigate = cls == "Frigate";
            EXPECT_EQ(textAt(stats, frigate ? "hasDistanceAttack" : "hasAOEAttack"), "YES") << name;
            for (const char* stat : frigate ? std::vector<const char*>{"DMG Target", "Push Off Coef Target"}
                                            : std::vector<const char*>{"DMG AoE", "Push Off Coef AoE"})
                EXPECT_GT(std::atof(textAt(stats, stat).c_str()), 0.0) << name << " " << stat;
        }
    // A Destroyer's helmet adds nothing to a distance attack, a Frigate's nothing to an area one.
    for (const std::string& name : keysOf(parameters->getHelmets())) {
        Dict* helmet = parameters->getHelmetDefinition(name);
        const std::string cls = textAt(helmet, "Class");
        if (cls != "Frigate" && cls != "Destroyer") continue;
        const std::vector<const char*> others =
            cls == "Frigate" ? std::vector<const char*>{"DMG AoE", "Range AoE", "Push Off Coef AoE"}
                             : std::vector<const char*>{"DMG Target", "Range Target", "Push Off Coef Target"};
        for (const char* stat : others)
            EXPECT_EQ(std::atof(textAt(helmet, stat).c_str()), 0.0) << name << " " << stat;
    }
}

} // namespace
