// Every item of the game data (helmets, creatures, consumables, packs) and every entry of the store
// catalogue has a way to reach the player: held from the start, bought in the shop, granted by a pack
// that is sold, or offered in the shop once a mission's first win, a chest or a hidden creature
// names it. The ways are those of the game: what the shop lists (profile status 2) and sells
// (pearls only; a catalogue entry's price, else the game data's), what the mission progress offers
// (a locked item goes to the shop, a consumable is granted) and what a delivered pack grants.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "ContentTestSupport.h"
#include "game/shop/KVStorePacks.h"

using namespace kvcontenttest;

namespace {

// A row of a game-data table, as far as reaching it goes.
struct Item {
    int status = 1; // "status_locked": 0 held, 1 locked, 2 in the shop, 3 locked for good
    int maxAmount = 0;
};

// A catalogue entry.
struct Offer {
    std::string category;
    std::string deliverable;
    std::string currency;
    int quantity = 0;
};

// What the shipped content says about reaching each item.
struct Content {
    // Category of the catalogue ("helmets", "kelvos", "consumables") -> item -> row.
    std::map<std::string, std::map<std::string, Item>> tables;
    std::map<std::string, Offer> catalogue; // product identifier -> entry
    // (category, item) named by the "unlockable_items" of a mission some chapter lists.
    std::set<std::pair<std::string, std::string>> missionUnlocks;
    std::set<std::string> chestHelmets;    // "helmetReward" of a chest on such a mission's map
    std::set<std::string> hiddenCreatures; // "Name" of a hidden-character trigger there
};

std::string contentReachFileText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The objects of a map named `objectName`, each as its properties.
std::vector<std::map<std::string, std::string>> objectsNamed(const std::string& tmx,
                                                             const std::string& objectName) {
    std::vector<std::map<std::string, std::string>> found;
    static const std::regex property("<property name=\"([^\"]*)\" value=\"([^\"]*)\"");
    const std::string start = "<object name=\"" + objectName + "\"";
    for (size_t at = tmx.find(start); at != std::string::npos; at = tmx.find(start, at + 1)) {
        const size_t tagEnd = tmx.find('>', at);
        if (tagEnd == std::string::npos) break;
        std::map<std::string, std::string> properties;
        if (tmx[tagEnd - 1] != '/') {
            const size_t end = tmx.find("</object>", tagEnd);
            const std::string body =
                tmx.substr(tagEnd, end == std::string::npos ? std::string::npos : end - tagEnd);
            for (std::sregex_iterator m(body.begin(), body.end(), property), none; m != none; ++m)
                properties[(*m)[1]] = (*m)[2];
        }
        found.push_back(properties);
    }
    return found;
}

Content shippedContent() {
    Content content;
    const struct {
        const char* category;
        const char* file;
    } tables[] = {
        {"helmets", "helmets.plist"}, {"kelvos", "kelvoStats.plist"}, {"consumables", "consumables.plist"}};
    for (const auto& table : tables) {
        Dict* rows = loadPlist(table.file);
        EXPECT_NE(rows, nullptr) << table.file;
        for (const std::string& name : keysOf(rows)) {
            Dict* row = dictAt(rows, name);
            Item item;
            // A consumable has no lock status: the shop lists every one.
            item.status = std::string(table.category) == "consumables"
                              ? 2
                              : std::atoi(textAt(row, "status_locked").c_str());
            item.maxAmount = std::atoi(textAt(row, "max_amount").c_str());
            content.tables[table.category][name] = item;
        }
    }
    Dict* catalogue = loadPlist("OfflineStore.plist");
    EXPECT_NE(catalogue, nullptr);
    for (const std::string& id : keysOf(catalogue)) {
        Dict* entry = dictAt(catalogue, id);
        content.catalogue[id] =
            Offer{textAt(entry, "category"), textAt(entry, "deliverable_identifier"),
                  textAt(entry, "currency_identifier"), std::atoi(textAt(entry, "quantity").c_str())};
    }
    Dict* chapters = loadPlist("chapiterSolo.plist");
    EXPECT_NE(chapters, nullptr);
    static const std::map<std::string, std::string> kUnlockCategories = {
        {"helmet", "helmets"}, {"kelvo", "kelvos"}, {"consumable", "consumables"}};
    for (const std::string& chapter : keysOf(chapters)) {
        for (const std::string& mission : textsOf(arrayAt(dictAt(chapters, chapter), "mission_list"))) {
            Dict* definition = loadPlist(mission + "_DEF.plist");
            EXPECT_NE(definition, nullptr) << mission;
            Dict* unlocks = dictAt(definition, "unlockable_items");
            for (const std::string& name : keysOf(unlocks)) {
                const auto category = kUnlockCategories.find(textAt(unlocks, name));
                if (category != kUnlockCategories.end())
                    content.missionUnlocks.emplace(category->second, name);
            }
            const std::string tmx = contentReachFileText(resourcePath(mission + ".tmx"));
            EXPECT_FALSE(tmx.empty()) << mission;
            for (const auto& chest : objectsNamed(tmx, "TreasureChest"))
                if (chest.count("helmetReward")) content.chestHelmets.insert(chest.at("helmetReward"));
            for (const auto& trigger : objectsNamed(tmx, "Trigger"))
                if (trigger.count("image") && trigger.at("image") == "HiddenChar" && trigger.count("Name"))
                    content.hiddenCreatures.insert(trigger.at("Name"));
        }
    }
    return content;
}

// The first catalogue entry (in identifier order, as the store's finders answer) for an item.
const Offer* offerOf(const Content& content, const std::string& category, const std::string& name) {
    for (const auto& [id, offer] : content.catalogue)
        if (offer.category == category && offer.deliverable == name) return &offer;
    return nullptr;
}

// Whether the shop takes an entry: for pearls only (real money is refused), for an item of the game
// data, and for a consumable only when its quantity fits the most a player may hold.
bool entryBuyable(const Content& content, const Offer& offer) {
    if (offer.currency != "pearl") return false;
    const auto rows = content.tables.find(offer.category);
    if (rows == content.tables.end()) return false;
    const auto item = rows->second.find(offer.deliverable);
    if (item == rows->second.end()) return false;
    return offer.category != "consumables" || offer.quantity <= item->second.maxAmount;
}

// Whether the shop's buy button delivers the item once it is listed: through its catalogue entry,
// or, for a creature or helmet without one, at the game data's price.
bool buyable(const Content& content, const std::string& category, const std::string& name) {
    const Offer* offer = offerOf(content, category, name);
    if (offer == nullptr) return category != "consumables";
    return entryBuyable(content, *offer);
}

// What a pack sold in the shop grants ("category name" -> the pack).
std::map<std::pair<std::string, std::string>, std::string> packGrants(const Content& content) {
    std::map<std::pair<std::string, std::string>, std::string> grants;
    for (const auto& [name, item] : content.tables.at("consumables")) {
        const kvstore::PackRow* row = kvstore::findPack(name);
        if (row == nullptr || !buyable(content, "consumables", name)) continue;
        if (row->consumable != nullptr) grants[{"consumables", row->consumable}] = name;
        if (row->creature != nullptr) grants[{"kelvos", row->creature}] = name;
        if (row->helmet != nullptr) grants[{"helmets", row->helmet}] = name;
    }
    return grants;
}

bool contentReachReachable(const Content& content, const std::string& category, const std::string& name) {
    const auto rows = content.tables.find(category);
    if (rows == content.tables.end()) return false;
    const auto item = rows->second.find(name);
    if (item == rows->second.end()) return false;
    if (packGrants(content).count({category, name})) return true;
    const int status = item->second.status;
    if (category == "consumables")
        return buyable(content, category, name) || content.missionUnlocks.count({category, name});
    if (status == 0) return true;
    // A locked item goes to the shop when a mission's first win, a chest or a hidden creature
    // names it; one locked for good never does.
    const bool offered =
        status == 2 || (status == 1 && (content.missionUnlocks.count({category, name}) ||
                                        (category == "helmets" && content.chestHelmets.count(name)) ||
                                        (category == "kelvos" && content.hiddenCreatures.count(name))));
    return offered && buyable(content, category, name);
}

// "category name" of every item and catalogue entry that can never reach the player.
std::vector<std::string> unreachable(const Content& content) {
    std::vector<std::string> out;
    for (const auto& [category, rows] : content.tables)
        for (const auto& [name, item] : rows)
            if (!contentReachReachable(content, category, name)) out.push_back(category + " " + name);
    for (const auto& [id, offer] : content.catalogue) {
        // An entry the shop never takes, or for an item that never reaches the shop, is dead.
        if (!entryBuyable(content, offer) ||
            !contentReachReachable(content, offer.category, offer.deliverable))
            out.push_back("catalogue " + id);
    }
    return out;
}

} // namespace

TEST(ContentReach, EveryItemAndCatalogueEntryHasAWayToThePlayer) {
    PoolScope pool;
    const Content content = shippedContent();
    for (const char* category : {"helmets", "kelvos", "consumables"})
        EXPECT_FALSE(content.tables.at(category).empty()) << category;
    EXPECT_FALSE(content.catalogue.empty());
    EXPECT_FALSE(content.chestHelmets.empty()) << "the maps were read";
    EXPECT_FALSE(content.hiddenCreatures.empty()) << "the maps were read";
    EXPECT_EQ(unreachable(content), std::vector<std::string>{});
}

// The check names each item that a change of the shipped content leaves without a way.
TEST(ContentReach, TheCheckNamesAnItemLeftWithoutAWay) {
    PoolScope pool;
    const Content shipped = shippedContent();
    const struct {
        const char* what;
        void (*change)(Content&);
        std::vector<std::string> named;
    } cases[] = {
        {"the seaweed band as it was: locked, named by no mission, chest or pack",
         [](Content& c) { c.tables["helmets"]["seaweed_band"].status = 1; },
         {"helmets seaweed_band", "catalogue helmets.seaweed_band"}},
        {"a chest's helmet locked for good",
         [](Content& c) { c.tables["helmets"]["boxing_helmet"].status = 3; },
         {"helmets boxing_helmet", "catalogue helmets.boxing_helmet"}},
        {"a mission's helmet sold for real money",
         [](Content& c) { c.catalogue["helmets.coral_crown"].currency = "money"; },
         {"helmets coral_crown", "catalogue helmets.coral_crown"}},
        {"a hidden creature no map hides",
         [](Content& c) { c.hiddenCreatures.erase("kiwa0"); },
         {"kelvos kiwa0"}},
        {"a pack's creature whose pack is not sold",
         [](Content& c) {
             c.catalogue.erase("consumables.jammer_pack");
             c.tables["kelvos"]["jammer"].status = 1;
         },
         // The coconut helmet comes with the pack only.
         {"consumables jammer_pack", "helmets coconut", "kelvos jammer", "catalogue helmets.coconut",
          "catalogue kelvos.jammer"}},
        {"a consumable that cannot be bought nor won",
         [](Content& c) { c.catalogue.erase("consumables.brainwash_medusa"); },
         {"consumables brainwash_medusa"}},
        {"a consumable sold by more than a player may hold",
         [](Content& c) { c.catalogue["consumables.tentacle_grip"].quantity = 6; },
         {"consumables tentacle_grip", "catalogue consumables.tentacle_grip"}},
        {"a pack's consumable sold by more than a player may hold: the pack still brings it",
         [](Content& c) { c.catalogue["consumables.cocktail"].quantity = 10; },
         {"catalogue consumables.cocktail"}},
        {"a catalogue entry for an item the game data lacks",
         [](Content& c) {
             c.catalogue["helmets.whale_hat"] = Offer{"helmets", "whale_hat", "pearl", 1};
         },
         {"catalogue helmets.whale_hat"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Content changed = shipped;
        c.change(changed);
        EXPECT_EQ(unreachable(changed), c.named);
    }
}
