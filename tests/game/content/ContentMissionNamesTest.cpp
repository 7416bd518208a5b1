// Every mission and multiplayer map goes by a name of its own in every language: two places the
// world map, the mission pop-up and the map picker show under one title cannot be told apart. Names
// are compared as a reader tells them: regardless of capitals and of a leading article ("Die
// Kugelfischgasse" is "Kugelfischgasse").
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ContentTestSupport.h"
#include "engine/base/CCLocalizationManager.h"

using namespace kvcontenttest;

namespace {

// The leading articles of each text folder's language, with the space or apostrophe after them.
struct MissionNameArticles {
    const char* folder;
    std::vector<const char*> articles;
};
const MissionNameArticles kMissionNameArticles[] = {
    {"English", {"the ", "a ", "an "}},
    {"fr", {"le ", "la ", "les ", "l'", "l\xE2\x80\x99", "un ", "une "}},
    {"es", {"el ", "la ", "los ", "las ", "un ", "una "}},
    {"de", {"der ", "die ", "das ", "den ", "ein ", "eine "}},
    {"it", {"il ", "lo ", "la ", "i ", "gli ", "le ", "l'", "l\xE2\x80\x99", "un ", "una "}},
};

// A name as a reader tells it from the others: lower case, without a leading article, spaces
// around it dropped.
std::string missionNameAsRead(const std::string& name, const std::vector<const char*>& articles) {
    std::string text = lowerCase(name);
    const size_t first = text.find_first_not_of(' ');
    const size_t last = text.find_last_not_of(' ');
    text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    for (const char* article : articles) {
        const std::string word = article;
        if (text.size() > word.size() && text.compare(0, word.size(), word) == 0)
            return text.substr(word.size());
    }
    return text;
}

// The missions of the solo chapters and the multiplayer maps: the keys their names stand under.
std::vector<std::string> namedPlaces() {
    std::vector<std::string> places;
    Dict* chapters = loadPlist("chapiterSolo.plist");
    for (const std::string& chapter : keysOf(chapters))
        for (const std::string& mission : textsOf(arrayAt(dictAt(chapters, chapter), "mission_list")))
            places.push_back(mission);
    Dict* huddle = loadPlist("mapHuddle.plist");
    for (const std::string& group : keysOf(huddle)) {
        if (!textAt(dictAt(huddle, group), "item_number").empty()) {
            places.push_back(group); // a map standing at the top
            continue;
        }
        for (const std::string& map : keysOf(dictAt(huddle, group)))
            places.push_back(map);
    }
    return places;
}

} // namespace

TEST(ContentMissionNames, EveryMissionAndMapHasANameOfItsOwnInEveryLanguage) {
    PoolScope pool;
    const std::vector<std::string> places = namedPlaces();
    ASSERT_GT(places.size(), 30u);
    for (const MissionNameArticles& language : kMissionNameArticles) {
        kvengine::CCLocalizationManager* table = loadTextTable(language.folder);
        std::map<std::string, std::string> firstWithName; // name as read -> the place that has it
        for (const std::string& place : places) {
            kvengine::CCString* name = table->stringForKey(place);
            if (name == nullptr) continue; // a missing name is the localisation check's to report
            const std::string read = missionNameAsRead(name->c_str(), language.articles);
            EXPECT_FALSE(read.empty()) << language.folder << ": " << place << " has an empty name";
            const auto [at, added] = firstWithName.emplace(read, place);
            EXPECT_TRUE(added) << language.folder << ": " << place << " is named \"" << name->c_str()
                               << "\", as " << at->second << " is";
        }
        table->release();
    }
}

// The comparison itself: what makes two names one, and what keeps them two.
TEST(ContentMissionNames, NamesAreToldApartAsAReaderTellsThem) {
    const struct {
        const char* folder;
        const char* first;
        const char* second;
        bool same;
    } cases[] = {
        {"de", "Kugelfischgasse", "Die Kugelfischgasse", true},
        {"it", "Il vicolo dei pesci palla", "Il Vicolo dei Pesci Palla", true},
        {"fr", "L'allée des fugus", "L'Allée des fugus", true},
        {"English", "Puffer Alley", " puffer alley ", true},
        {"English", "The Kelp Gate", "Kelp Garden", false},
        {"English", "Thorn Passage", "The Thorn Passages", false},
        // An article is a whole word: "Lagoon" keeps its "La" in French.
        {"fr", "Lagon", "La gon", false},
    };
    for (const auto& c : cases) {
        std::vector<const char*> articles;
        for (const MissionNameArticles& language : kMissionNameArticles)
            if (std::string(language.folder) == c.folder) articles = language.articles;
        EXPECT_EQ(missionNameAsRead(c.first, articles) == missionNameAsRead(c.second, articles), c.same)
            << c.folder << ": \"" << c.first << "\" and \"" << c.second << "\"";
    }
}
