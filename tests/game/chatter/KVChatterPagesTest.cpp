// Every dialogue the game ships, in each language and on both design sizes, as its text box
// breaks it into pages: a page the player turns must not cut a sentence in two, since the second
// half then reads as a sentence of its own.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ChatterFixture.h"
#include "engine/director/CCDirector.h"
#include "game/chatter/KVChatterLightTextItem.h"
#include "game/chatter/KVChatterLightTextView.h"
#include "game/chatter/KVChatterManager.h"
#include "game/chatter/KVChatterTextItem.h"
#include "game/chatter/KVChatterTextView.h"
#include "game/data/KVDataAccess.h"
#include "game/data/KVGameSetup.h"

using namespace kvengine;
using chattertest::ChatterFixture;

namespace {

// Whether a page's text ends where a sentence does.
bool endsSentence(std::string text) {
    // Trailing spaces and newlines are trimmed first, because the test builds each page with a
    // newline after every line; "Tiny. \n" therefore still counts as an ending.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n'))
        text.pop_back();
    // The trimmed text ends a sentence when its last bytes equal any of these seven endings,
    // compared byte for byte, so multi-byte endings must match whole.
    for (const char* end : {".", "!", "?", "\xe2\x80\xa6", ".\xc2\xbb", "!\xc2\xbb", "?\xc2\xbb"})
        if (text.size() >= std::strlen(end) &&
            text.compare(text.size() - std::strlen(end), std::string::npos, end) == 0)
            return true;
    // An empty page, or one ending on a word or a comma, fails.
    return false;
}

// The identifiers of every dialogue of the shipped "<file>_CHAT.plist" files.
std::vector<std::string> shippedDialogues() {
    std::vector<std::string> identifiers;
    for (const std::string& name : chattertest::shippedChatterTables()) {
        // A table that fails to load is skipped without error; the size assertion in the test is
        // what catches too few dialogues.
        if (auto* file = kvdata::loadDataTable(name))
            for (const std::string& key : file->allKeys())
                identifiers.push_back(key);
    }
    return identifiers;
}

} // namespace

class ChatterPagesTest : public ChatterFixture {};

TEST_F(ChatterPagesTest, NoPageOfAShippedDialogueEndsInTheMiddleOfASentence) {
    const std::vector<std::string> dialogues = shippedDialogues();
    // Requiring more than 20 dialogues makes a broken data path fail here instead of passing with
    // nothing checked.
    ASSERT_GT(dialogues.size(), 20u);
    KVGameSetup* setup = KVGameSetup::getInstance();
    // The wide-screen flag is global, so it is saved here and restored after the loops for the
    // tests that follow.
    const int wideBefore = CCDirector::wideScreen;
    int pagesSeen = 0;
    // Languages 0 to 4, each on the normal (0) and wide (1) designs, so every dialogue is laid out
    // ten times.
    for (int language = 0; language < 5; ++language) {
        setup->setLanguage(language);
        for (int wide : {0, 1}) {
            CCDirector::wideScreen = wide;
            for (const std::string& id : dialogues) {
                chatter->loadChatter(id);
                for (int number = 1; number <= chatter->getStepCount(); ++number) {
                    KVChatterManager::Dict* step = chatter->findStep(number);
                    // Steps without a "text_name" make no text box and are skipped.
                    if (step == nullptr || kvdata::textAt(step, "text_name").empty()) continue;
                    KVChatterTextItemBase* item = nullptr;
                    CCNode* view = nullptr;
                    // Light mode 0 builds the full box and any other value the light box, so each
                    // step is broken by the box it is played in.
                    if (chatter->getLightMode() == 0) {
                        auto* full = new KVChatterTextView(step);
                        item = full->getTextItem();
                        view = full;
                    } else {
                        auto* light = new KVChatterLightTextView(step);
                        item = light->getTextItem();
                        view = light;
                    }
                    ASSERT_NE(item, nullptr) << id << " " << number;
                    const std::vector<std::string>& lines = item->getLines();
                    const std::vector<size_t>& starts = item->getPageStarts();
                    // One start per page is needed, or the line ranges sliced below would not
                    // match the pages.
                    ASSERT_EQ(static_cast<int>(starts.size()), item->getPageCount()) << id << " " << number;
                    for (size_t page = 0; page + 1 < starts.size(); ++page) {
                        std::string text;
                        for (size_t i = starts[page]; i < starts[page + 1]; ++i)
                            text += lines[i] + "\n";
                        ++pagesSeen;
                        EXPECT_TRUE(endsSentence(text))
                            << id << " step " << number << " (" << kvdata::textAt(step, "text_name")
                            << ") language " << language << (wide ? " wide" : " normal") << ", page "
                            << page + 1 << " of " << item->getPageCount() << " ends \"" << text << "\"";
                    }
                    // Each view made with new is released once its pages are checked.
                    view->release();
                }
            }
        }
    }
    CCDirector::wideScreen = wideBefore;
    setup->setLanguage(0);
    chatter->loadChatter("Tutos_chatot");
    // Some text does take two pages, or the test would prove nothing.
    EXPECT_GT(pagesSeen, 0);
}
