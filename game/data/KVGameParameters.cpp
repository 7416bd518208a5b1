/*
 * Loads the game's design tables once, when the shared parameters object is built, and answers
 * lookups into them. Each table comes through replaceTable, which leaves an empty dictionary for a
 * missing file. Mission definitions are then built per chapter and numbered by list position.
 * Consumables sold for anything but pearls are dropped and the rest renumbered. applyLevelUps
 * rewrites a stat dictionary in place, running each stat's "<name> LevelUp" list through
 * computeStatAtLevel.
 */
#include "game/data/KVGameParameters.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/base/CCLog.h"
#include "game/data/KVStoreCatalogue.h"

using kvdata::Array;
using kvdata::Dict;
using kvengine::CCString;

// Each name is a key of the stat dictionaries and, with " LevelUp" appended, the key of its
// level-up list; applyLevelUps, getMaxKelvoLevel and the name array all walk this order.
const char* const KV_STAT_NAMES[18] = {"HP",
                                       "SP",
                                       "DMG Melee",
                                       "Defense",
                                       "Dash Per Turn",
                                       "Heal",
                                       "DMG AoE",
                                       "DMG Target",
                                       "SP regen",
                                       "Move Power",
                                       "Weight Density",
                                       "Range AoE",
                                       "Range Target",
                                       "Critics",
                                       "Dodge",
                                       "Push Off Coef Target",
                                       "Push Off Coef AoE",
                                       "Speed"};

namespace {

std::string levelUpKey(const char* statName) {
    return std::string(statName) + " LevelUp";
}

} // namespace

// Example with base 100 and pairs ("3","10","5","20") at level 5: steps 1 to 3 add 10 each, step 4
// moves to the next pair and adds 20, giving 150. With the odd list ("2","5","9") at level 4, step
// 3 finds no complete second pair and 110 is returned.
float computeStatAtLevel(Array* pairs, int level, float base) {
    if (pairs == nullptr || pairs->count() < 2 || level <= 1) return base;
    const unsigned count = pairs->count();
    unsigned pair = 0;
    // Entries are text read by atoi/atof, so an unparsable up-to-level reads as 0 and its pair is
    // passed over at step 1.
    int upTo = atoi(kvdata::textOf(pairs, 0).c_str());
    float increment = static_cast<float>(atof(kvdata::textOf(pairs, 1).c_str()));
    float sum = base;
    for (int step = 1; step <= level - 1; ++step) {
        // A loop, not a test: one step may pass several pairs whose up-to-levels already lie below
        // it.
        while (upTo < step) {
            ++pair;
            // An odd last entry is an incomplete pair and ends the list.
            if (2 * pair + 1 >= count) return sum;
            upTo = atoi(kvdata::textOf(pairs, 2 * pair).c_str());
            increment = static_cast<float>(atof(kvdata::textOf(pairs, 2 * pair + 1).c_str()));
        }
        sum += increment;
    }
    return sum;
}

KVGameParameters::KVGameParameters() {
    // Already the shared object (KVSingletonObject publishes it): the store catalogue, created
    // while the consumables are filtered, finds this one instead of making a second.
    replaceTable(m_chapters, "chapiterSolo");
    // Reads m_chapters, so it must come after the chapters' load.
    loadMissionDefinitions();
    replaceTable(m_multiplayerMaps, "mapHuddle");
    loadKelvoStatsAndHelmets();
    loadAiStatsAndLevelUpSettings();
    replaceTable(m_consumables, "consumables");
    filterConsumables();
    replaceTable(m_powerups, "powerups");
    replaceTable(m_animSettings, "animSettings");

    m_statNames.adopt(new kvengine::CCArray()); // grows as the names are added
    for (const char* name : KV_STAT_NAMES) {
        CCString* text = new CCString(name);
        m_statNames->addObject(text);
        text->release();
    }
}

// Releases every table before the base class's cleanup; the getters then return null.
void KVGameParameters::cleanupBeforeDelete() {
    m_chapters.reset();
    m_missionDefinitions.reset();
    m_multiplayerMaps.reset();
    m_kelvoStats.reset();
    m_kelvoAiStats.reset();
    m_helmets.reset();
    m_consumables.reset();
    m_animSettings.reset();
    m_powerups.reset();
    m_levelUpSettings.reset();
    m_statNames.reset();
    KVSingletonObject::cleanupBeforeDelete();
}

void KVGameParameters::replaceTable(kvengine::CCRetained<Dict>& field, const std::string& name) {
    Dict* table = kvdata::loadDataTable(name);
    if (table == nullptr) table = kvdata::newDict();
    field = table;
}

// Builds chapter key -> (mission name -> definition) from each "<name>_DEF" table. A chapter
// without "mission_list" is logged and gets no entry. "item_number" is the position i in the list,
// counting missions that failed to load: a failing second entry leaves numbers 0 and 2.
void KVGameParameters::loadMissionDefinitions() {
    m_missionDefinitions.adopt(new Dict());
    for (const std::string& chapterKey : kvdata::keysOf(m_chapters)) {
        Dict* chapter = kvdata::dictAt(m_chapters, chapterKey);
        Array* list = kvdata::arrayAt(chapter, "mission_list");
        if (list == nullptr) {
            kvengine::logDebugMessage("game data: chapter \"%s\" has no \"mission_list\"",
                                      chapterKey.c_str());
            continue;
        }
        Dict* missions = kvdata::newDict();
        for (unsigned i = 0; i < list->count(); ++i) {
            const std::string missionName = kvdata::textOf(list, i);
            Dict* definition = kvdata::loadDataTable(missionName + "_DEF");
            if (definition == nullptr) continue; // reported by the loader; the mission is left out
            kvdata::setInt(definition, "item_number", static_cast<int>(i));
            missions->setObject(definition, missionName);
        }
        m_missionDefinitions->setObject(missions, chapterKey);
    }
}

// Sorts by "item_number", with stable_sort keeping key order for ties. It then looks each "name"
// up as a consumable, helmet or creature item of the store. Entries priced in anything but "pearl"
// are removed. The kept ones move down by the count of removed numbers below theirs: 0,1,2,3 with
// 1 removed become 0,1,2.
void KVGameParameters::filterConsumables() {
    std::vector<std::pair<int, std::string>> ordered;
    for (const std::string& key : kvdata::keysOf(m_consumables)) {
        ordered.emplace_back(kvdata::intAt(kvdata::dictAt(m_consumables, key), "item_number"), key);
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    KVStoreCatalogue* store = KVStoreCatalogue::shared();
    if (store == nullptr) return; // no catalogue: nothing is known to be sold for money
    std::vector<int> removedNumbers;
    std::vector<std::pair<int, std::string>> kept;
    for (const auto& [number, key] : ordered) {
        const std::string name = kvdata::textAt(kvdata::dictAt(m_consumables, key), "name");
        Dict* item = store->findConsumableItem(name);
        if (item == nullptr) item = store->findHelmetItem(name);
        if (item == nullptr) item = store->findKelvoItem(name);
        if (item == nullptr) {
            // Nothing in the catalogue says it is sold for money: keep it.
            kept.emplace_back(number, key);
            continue;
        }
        if (kvdata::textAt(item, "currency_identifier") != "pearl") {
            removedNumbers.push_back(number);
            m_consumables->removeObjectForKey(key);
        } else {
            kept.emplace_back(number, key);
        }
    }
    for (const auto& [number, key] : kept) {
        const int lower = static_cast<int>(std::count_if(removedNumbers.begin(), removedNumbers.end(),
                                                         [n = number](int removed) { return removed < n; }));
        if (lower > 0) kvdata::setInt(kvdata::dictAt(m_consumables, key), "item_number", number - lower);
    }
}

void KVGameParameters::loadKelvoStatsAndHelmets() {
    replaceTable(m_helmets, "helmets");
    replaceTable(m_kelvoStats, "kelvoStats");
}

void KVGameParameters::loadAiStatsAndLevelUpSettings() {
    replaceTable(m_kelvoAiStats, "kelvoStatsAI");
    replaceTable(m_levelUpSettings, "levelUpSettings");
}

// Level 3 reads the third "level_up_cost" entry (index 2); level 0 or a level past the list's
// length gives 0.
int KVGameParameters::getLevelUpCost(unsigned level) {
    Array* costs = kvdata::arrayAt(m_levelUpSettings, "level_up_cost");
    if (costs == nullptr || level == 0 || level > costs->count()) return 0;
    return atoi(kvdata::textOf(costs, level - 1).c_str());
}

// A stat absent from `stats` stays absent. A present one without a list is still rewritten,
// unchanged, as a float. "HP" 100 with ("3","10") at level 3 becomes 120.
void KVGameParameters::applyLevelUps(Dict* stats, int level) {
    if (stats == nullptr) return;
    for (const char* statName : KV_STAT_NAMES) {
        if (kvdata::stringAt(stats, statName) == nullptr) continue;
        float value = kvdata::floatAt(stats, statName);
        Array* pairs = kvdata::arrayAt(stats, levelUpKey(statName));
        if (pairs != nullptr) value = computeStatAtLevel(pairs, level, value);
        stats->setFloatForKey(statName, value);
    }
}

// Takes the largest up-to-level of each list's last complete pair, plus one, since step i leads
// from level i to i+1. A 5-entry list reads index 5/2*2-2 = 2; up-to-level 9 there gives 10. A
// null or unknown name gives 1.
int KVGameParameters::getMaxKelvoLevel(CCString* creatureName) {
    Dict* stats = creatureName != nullptr ? getKelvoStats(kvdata::textOf(creatureName)) : nullptr;
    if (stats == nullptr) return 1;
    int maxLevel = 1;
    bool any = false;
    for (const char* statName : KV_STAT_NAMES) {
        Array* pairs = kvdata::arrayAt(stats, levelUpKey(statName));
        if (pairs == nullptr || pairs->count() < 2) continue;
        any = true;
        const unsigned lastPair = pairs->count() / 2 * 2 - 2;
        maxLevel = std::max(maxLevel, atoi(kvdata::textOf(pairs, lastPair).c_str()));
    }
    return any ? maxLevel + 1 : maxLevel;
}

Dict* KVGameParameters::getKelvoStats(const std::string& name) {
    return kvdata::dictAt(m_kelvoStats, name);
}

Dict* KVGameParameters::getKelvoAiStats(const std::string& name) {
    return kvdata::dictAt(m_kelvoAiStats, name);
}

int KVGameParameters::getPearlReward(const std::string& enemyName) {
    return kvdata::intAt(getKelvoAiStats(enemyName), "Pearl Reward");
}

Dict* KVGameParameters::getHelmetDefinition(const std::string& name) {
    return kvdata::dictAt(m_helmets, name);
}

Dict* KVGameParameters::getConsumableDefinition(const std::string& name) {
    return kvdata::dictAt(m_consumables, name);
}

// Helmets without "Class" never match; the result holds the table's own helmet dictionaries.
Dict* KVGameParameters::getHelmetsOfClass(const std::string& className) {
    Dict* result = kvdata::newDict();
    for (const std::string& name : kvdata::keysOf(m_helmets)) {
        Dict* helmet = kvdata::dictAt(m_helmets, name);
        CCString* helmetClass = kvdata::stringAt(helmet, "Class");
        if (helmetClass != nullptr && kvdata::textOf(helmetClass) == className)
            result->setObject(helmet, name);
    }
    return result;
}

float KVGameParameters::getAnimScaleFactor(const std::string& setName) {
    return kvdata::floatAt(kvdata::dictAt(m_animSettings, setName), "scale_factor", 1.0f);
}

int KVGameParameters::getAnimSettingInt(const std::string& setName, const std::string& key) {
    return kvdata::intAt(kvdata::dictAt(m_animSettings, setName), key);
}

Dict* KVGameParameters::findMissionDefinition(CCString* missionName) {
    return missionName != nullptr ? findMissionDefinition(kvdata::textOf(missionName)) : nullptr;
}

// Chapters are searched first, so a name found both there and among multiplayer maps gives the
// solo definition.
Dict* KVGameParameters::findMissionDefinition(const std::string& missionName) {
    for (const std::string& chapterKey : kvdata::keysOf(m_missionDefinitions)) {
        Dict* definition = kvdata::dictAt(kvdata::dictAt(m_missionDefinitions, chapterKey), missionName);
        if (definition != nullptr) return definition;
    }
    for (const std::string& groupKey : kvdata::keysOf(m_multiplayerMaps)) {
        Dict* definition = kvdata::dictAt(kvdata::dictAt(m_multiplayerMaps, groupKey), missionName);
        if (definition != nullptr) return definition;
    }
    return nullptr;
}

// Searches only the given chapter for "item_number" + 1. Missions lacking the key read -1 there
// and never match.
CCString* KVGameParameters::getNextMissionName(CCString* missionName, CCString* chapterKey) {
    if (missionName == nullptr || chapterKey == nullptr) return nullptr;
    Dict* missions = kvdata::dictAt(m_missionDefinitions, kvdata::textOf(chapterKey));
    Dict* mission = kvdata::dictAt(missions, kvdata::textOf(missionName));
    if (mission == nullptr) return nullptr;
    const int next = kvdata::intAt(mission, "item_number") + 1;
    for (const std::string& name : kvdata::keysOf(missions)) {
        if (kvdata::intAt(kvdata::dictAt(missions, name), "item_number", -1) == next)
            return kvdata::newString(name);
    }
    return nullptr;
}

// With five missions loaded, number 4 is the last.
bool KVGameParameters::isLastMissionOfChapter(CCString* missionName, CCString* chapterKey) {
    if (missionName == nullptr || chapterKey == nullptr) return false;
    Dict* missions = kvdata::dictAt(m_missionDefinitions, kvdata::textOf(chapterKey));
    Dict* mission = kvdata::dictAt(missions, kvdata::textOf(missionName));
    if (mission == nullptr) return false;
    return kvdata::intAt(mission, "item_number") == static_cast<int>(kvdata::countOf(missions)) - 1;
}
