// What the dialogues tell the player, read against the data they speak of, in every language: a
// line that names one kelvo and a class names that kelvo's class, a price it names is the
// kelvo's price in the shop, and the speaker of a help about an attack or a gift is a kelvo
// that has it (the help says "pull me", "my dash").
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "ContentTestSupport.h"
#include "engine/base/CCLocalizationManager.h"

using namespace kvcontenttest;

namespace {

struct Line {
    std::string dialogue; // identifier and step, for the messages
    std::string speaker;  // the step's "kelvo_name" in lower case
    std::string key;      // its "text_name"
};

// Every text step of every dialogue file the content ships.
std::vector<Line> dialogueLines() {
    std::vector<Line> lines;
    for (const std::string& file : dialogueFiles()) {
        Dict* dialogues = loadPlist(file);
        EXPECT_NE(dialogues, nullptr) << file;
        for (const std::string& id : keysOf(dialogues))
            for (const std::string& step : keysOf(dictAt(dialogues, id)))
                if (step.rfind("Dialog", 0) == 0) {
                    Dict* dict = dictAt(dictAt(dialogues, id), step);
                    lines.push_back(
                        {id + " " + step, lowerCase(textAt(dict, "kelvo_name")), textAt(dict, "text_name")});
                }
    }
    return lines;
}

// Whether `word` stands in `text` as a word of its own (not inside a longer one).
bool namesWord(const std::string& text, const std::string& word) {
    if (word.empty()) return false;
    auto letter = [](unsigned char c) { return std::isalpha(c) != 0 || c >= 0x80; };
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const bool before = at == 0 || !letter(static_cast<unsigned char>(text[at - 1]));
        const size_t end = at + word.size();
        const bool after = end >= text.size() || !letter(static_cast<unsigned char>(text[end]));
        if (before && after) return true;
    }
    return false;
}

// The numbers written in a text.
std::vector<int> numbersIn(const std::string& text) {
    std::vector<int> numbers;
    for (size_t at = 0; at < text.size();) {
        if (std::isdigit(static_cast<unsigned char>(text[at])) == 0) {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])) != 0)
            ++end;
        numbers.push_back(std::atoi(text.substr(at, end - at).c_str()));
        at = end;
    }
    return numbers;
}

std::string contentDialogueFactsTextOf(kvengine::CCLocalizationManager* table, const std::string& key) {
    kvengine::CCString* text = table->stringForKey(key);
    return text != nullptr ? text->text : "";
}

} // namespace

TEST(ContentDialogueFacts, AKelvoNamedWithAClassOrAPriceHasThatClassAndPrice) {
    PoolScope pool;
    Dict* kelvos = loadPlist("kelvoStats.plist");
    Dict* store = loadPlist("OfflineStore.plist");
    ASSERT_NE(kelvos, nullptr);
    ASSERT_NE(store, nullptr);
    const char* const classes[] = {"Frigate", "Destroyer", "Torpedo", "Zodiac"};
    const std::vector<Line> lines = dialogueLines();
    ASSERT_GT(lines.size(), 50u);
    int checked = 0;
    for (const char* folder : kTextFolders) {
        kvengine::CCLocalizationManager* table = loadTextTable(folder);
        for (const Line& line : lines) {
            const std::string text = contentDialogueFactsTextOf(table, line.key);
            // The kelvos the line names, by their shown names.
            std::vector<std::string> named;
            for (const std::string& kelvo : keysOf(kelvos))
                if (namesWord(text, contentDialogueFactsTextOf(table, kelvo))) named.push_back(kelvo);
            if (named.size() != 1) continue;
            const std::string& kelvo = named[0];
            SCOPED_TRACE(std::string(folder) + ": " + line.dialogue + " names " + kelvo + ": " + text);
            const std::string ownClass = textAt(dictAt(kelvos, kelvo), "Class");
            for (const char* kind : classes)
                if (namesWord(text, contentDialogueFactsTextOf(table, kind))) {
                    EXPECT_EQ(kind, ownClass) << "the line gives the kelvo another class";
                    ++checked;
                }
            const std::string price = textAt(dictAt(store, "kelvos." + kelvo), "cost");
            for (int number : numbersIn(text)) {
                EXPECT_EQ(std::to_string(number), price) << "the line gives the kelvo another price";
                ++checked;
            }
        }
        table->release();
    }
    EXPECT_GE(checked, 10) << "the squad tutorial's lines name a class and a price in every language";
}

TEST(ContentDialogueFacts, AHelpAboutAGiftIsSpokenByAKelvoThatHasIt) {
    PoolScope pool;
    Dict* kelvos = loadPlist("kelvoStats.plist");
    ASSERT_NE(kelvos, nullptr);
    // The helps whose speaker talks of his own attack or gift ("pull me as usual", "my dash").
    struct Help {
        const char* dialogue;
        const char* gift;
    };
    const Help helps[] = {
        {"Tutos_chatot", "hasDistanceAttack"}, {"Tutos_chatfd", "hasDistanceAttack"},
        {"Tutos_chatfa", "hasAOEAttack"},      {"Tutos_chatfs", "hasDashAbility"},
        {"Tutos_chatfh", "hasHealingPower"},
    };
    const std::vector<Line> lines = dialogueLines();
    for (const Help& help : helps) {
        int steps = 0;
        for (const Line& line : lines) {
            if (line.dialogue.rfind(std::string(help.dialogue) + " ", 0) != 0) continue;
            ++steps;
            EXPECT_EQ(textAt(dictAt(kelvos, line.speaker), help.gift), "YES")
                << line.dialogue << " is spoken by " << line.speaker;
        }
        EXPECT_GT(steps, 0) << help.dialogue;
    }
}

// The squad lesson's last words hold for the road a new player takes after it: the order he made
// counts in the missions that take his squad, and the first mission after the lesson that sends a
// team of its own (its "squad_list") is named, in every language, so that he is not left to wonder
// why the kelvos he placed stay home there.
TEST(ContentDialogueFacts, TheSquadLessonNamesTheFirstMissionAfterItThatSendsItsOwnTeam) {
    PoolScope pool;
    Dict* chapters = loadPlist("chapiterSolo.plist");
    ASSERT_NE(chapters, nullptr);
    const std::vector<Line> lines = dialogueLines();
    int lessons = 0;
    for (const std::string& chapter : keysOf(chapters)) {
        const std::vector<std::string> road = textsOf(arrayAt(dictAt(chapters, chapter), "mission_list"));
        for (size_t i = 0; i < road.size(); ++i) {
            Dict* steps = dictAt(loadPlist(road[i] + "_DEF.plist"), "stepsToDoBeforeNextMission");
            const std::vector<std::string> keys = keysOf(steps);
            if (keys.empty()) continue;
            const std::string last = textAt(dictAt(dictAt(steps, keys.back()), "effect"), "chatter");
            if (last.empty()) continue;
            std::string ownTeam;
            for (size_t j = i + 1; j < road.size() && ownTeam.empty(); ++j) {
                Array* squad = arrayAt(loadPlist(road[j] + "_DEF.plist"), "squad_list");
                if (squad != nullptr && squad->count() > 0) ownTeam = road[j];
            }
            if (ownTeam.empty()) continue;
            ++lessons;
            for (const char* folder : kTextFolders) {
                kvengine::CCLocalizationManager* table = loadTextTable(folder);
                std::string said;
                for (const Line& line : lines)
                    if (line.dialogue.rfind(last + " ", 0) == 0)
                        said += contentDialogueFactsTextOf(table, line.key) + " ";
                EXPECT_NE(said.find(contentDialogueFactsTextOf(table, ownTeam)), std::string::npos)
                    << folder << ": the lesson after " << road[i] << " ends \"" << said
                    << "\" without naming " << ownTeam << " (\"" << contentDialogueFactsTextOf(table, ownTeam)
                    << "\"), whose team is its own";
                table->release();
            }
        }
    }
    EXPECT_EQ(lessons, 1) << "the squad lesson after M01b";
}
