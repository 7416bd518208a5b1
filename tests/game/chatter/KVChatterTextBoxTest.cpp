// The dialogue text boxes: line breaking and pages, the typewriter, touches page by page, the
// highlighted words and the skip button, on the built fonts and sheets.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ChatterFixture.h"
#include "engine/base/CCArray.h"
#include "engine/base/CCRetained.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScene.h"
#include "engine/input/CCTouchDispatcher.h"
#include "engine/labels/CCLabelBMFont.h"
#include "engine/nodes/CCLayer.h"
#include "engine/nodes/CCMenu.h"
#include "engine/nodes/CCProtocols.h"
#include "game/chatter/KVChatterLayout.h"
#include "game/chatter/KVChatterLightTextItem.h"
#include "game/chatter/KVChatterLightTextView.h"
#include "game/chatter/KVChatterManager.h"
#include "game/chatter/KVChatterTextItem.h"
#include "game/chatter/KVChatterTextView.h"
#include "game/data/KVDataAccess.h"

using namespace kvengine;
using chattertest::ChatterFixture;

namespace {

constexpr ccColor3B kRed{255, 0, 0};

// Counts the pages and the calls of the two hooks.
class Box : public KVLayer {
public:
    void proceed(CCObject*, int count) override {
        ++proceeds;
        pages = count;
    }
    void onTextProgress(CCObject*, int page) override { progress.push_back(page); }
    int proceeds = 0;
    int pages = 0;
    std::vector<int> progress;
};

CCString* chatterTextBoxText(const std::string& value) {
    auto* made = new CCString(value);
    made->autorelease();
    return made;
}

// The glyph of character i of the page (newlines not counted).
CCRGBAProtocol* glyph(KVChatterTextItemBase* item, int i) {
    const std::string& page = item->getPageText();
    int seen = 0;
    for (size_t at = 0; at < page.size(); ++at) {
        if (page[at] == '\n') continue;
        if (seen++ == i) {
            CCNode* node = item->getLabel()->getChildByTag(static_cast<int>(at));
            return node != nullptr ? node->asRGBAProtocol() : nullptr;
        }
    }
    return nullptr;
}

// A handler of the touches under the dialogue boxes (the game's or the screen's), counting the
// touches that reach it.
class Below : public CCLayer {
public:
    void registerBelow() { CCTouchDispatcher::getInstance()->addTargetedDelegate(this, 0, true); }
    void unregister() { CCTouchDispatcher::getInstance()->removeDelegate(this); }
    bool touchBegan(CCTouch*, CCEvent*) override {
        ++began;
        return true;
    }
    int began = 0;
};

int shownGlyphs(KVChatterTextItemBase* item) {
    int shown = 0;
    for (int i = 0; i < item->getCharactersInPage(); ++i)
        if (glyph(item, i) != nullptr && glyph(item, i)->getOpacity() == 255) ++shown;
    return shown;
}

} // namespace

class ChatterTextBoxTest : public ChatterFixture {
protected:
    void setUpWithGL() override {
        ChatterFixture::setUpWithGL();
        box = new Box();
        EXPECT_TRUE(box->init());
    }
    void tearDownWithGL() override {
        if (box != nullptr) box->release();
        ChatterFixture::tearDownWithGL();
    }
    // A full item as the full box makes it on a normal screen at content scale 2.
    KVChatterTextItem* fullItem(const std::string& value) {
        auto* item = new KVChatterTextItem(chatterTextBoxText(value), 580, 146, 40, kRed, "junction16.fnt",
                                           1.0f, nullptr);
        item->autorelease();
        item->setDelegate(box);
        return item;
    }
    Box* box = nullptr;
};

TEST_F(ChatterTextBoxTest, LinesBreakAtTheWidthAndAtTheMark) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {""}},
        {"one", {"one"}},
        {"one two", {"one two"}},
        // An explicit break keeps its word on the line; the next line starts with a space.
        {"one\\n two", {" one", " two"}},
        {"a b\\n c", {"a b", " c"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fullItem(c.text)->getLines(), c.lines) << c.text;

    // Long texts break before the word that passes the width, never inside a word.
    std::string words;
    for (int i = 0; i < 40; ++i)
        words += std::string(i == 0 ? "" : " ") + "word" + std::to_string(i);
    KVChatterTextItem* item = fullItem(words);
    ASSERT_GT(item->getLines().size(), 2u);
    std::string joined;
    for (const std::string& line : item->getLines()) {
        EXPECT_FALSE(line.empty());
        EXPECT_NE(line.front(), ' ');
        joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined, words);
    // An over-long first word stays on the first line instead of leaving it empty.
    EXPECT_EQ(fullItem(std::string(80, 'W'))->getLines(), std::vector<std::string>{std::string(80, 'W')});
}

TEST_F(ChatterTextBoxTest, FourLinesMakeTwoPagesTurnedByTouches) {
    KVChatterTextItem* item = fullItem("one\\n two\\n three\\n four");
    ASSERT_EQ(item->getLines().size(), 4u);
    EXPECT_EQ(item->getPageCount(), 2);
    EXPECT_EQ(item->getPageText(), " one\n two\n three\n");
    EXPECT_EQ(shownGlyphs(item), 0) << "a full page is typed out";

    item->advance(); // completes the page being typed
    EXPECT_EQ(shownGlyphs(item), item->getCharactersInPage());
    EXPECT_EQ(item->getPage(), 1);
    item->advance(); // page 2
    EXPECT_EQ(item->getPage(), 2);
    EXPECT_EQ(item->getPageText(), " four\n");
    EXPECT_EQ(box->progress, std::vector<int>{2});
    EXPECT_EQ(shownGlyphs(item), 0);
    item->advance();
    item->advance(); // past the last page
    EXPECT_TRUE(item->isFinished());
    EXPECT_EQ(box->proceeds, 1);
    EXPECT_EQ(box->pages, 2);
}

TEST_F(ChatterTextBoxTest, SixtyCharactersTypeInThreeSeconds) {
    const std::string row(19, 'a');
    KVChatterTextItem* item = fullItem(row + "\\n " + row + "\\n " + row);
    ASSERT_EQ(item->getCharactersInPage(), 60);
    for (int step = 1; step <= 60; ++step) {
        item->update(0.05f);
        ASSERT_EQ(shownGlyphs(item), step) << "after " << step * 0.05f << " s";
    }
    item->update(1.0f);
    EXPECT_EQ(item->getRevealed(), 60.0f);
    // The first glyphs are shown in text order.
    auto* fresh = fullItem(row + "\\n " + row + "\\n " + row);
    fresh->update(0.25f);
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(glyph(fresh, i)->getOpacity(), i < 5 ? 255 : 0) << i;
}

TEST_F(ChatterTextBoxTest, AMarkedWordIsRedWithoutItsMark) {
    KVChatterTextItem* item = fullItem("Find the @cpearls now");
    EXPECT_EQ(item->getPageText(), "Find the pearls now\n");
    item->advance();
    const std::string page = "Find the pearls now";
    for (int i = 0; i < static_cast<int>(page.size()); ++i) {
        if (page[static_cast<size_t>(i)] == ' ') continue;
        const bool red = i >= 9 && i < 15;
        const ccColor3B colour = glyph(item, i)->getColor();
        EXPECT_EQ(colour.g, red ? 0 : 255) << i;
        EXPECT_EQ(colour.r, 255) << i;
    }
    // Marked words on a later page are coloured when that page shows.
    KVChatterTextItem* paged = fullItem("a\\n b\\n c\\n @cdd e");
    paged->advance();
    paged->advance();
    EXPECT_EQ(paged->getPageText(), " dd e\n");
    EXPECT_EQ(glyph(paged, 1)->getColor().g, 0);
    EXPECT_EQ(glyph(paged, 3)->getColor().g, 255);
}

TEST_F(ChatterTextBoxTest, AnEmptyTextIsOneEmptyPage) {
    KVChatterTextItem* item = fullItem("");
    EXPECT_EQ(item->getPageCount(), 1);
    EXPECT_EQ(item->getCharactersInPage(), 0);
    item->advance();
    EXPECT_EQ(box->proceeds, 1);
}

TEST_F(ChatterTextBoxTest, TheLightItemShowsWholePages) {
    auto* item = new KVChatterLightTextItem(chatterTextBoxText("a\\n b\\n c\\n d\\n e"), 567, 72, 20, kRed,
                                            "junction12.fnt", 1.0f);
    item->autorelease();
    item->setDelegate(box);
    ASSERT_GE(item->getLinesPerPage(), 1);
    item->update(1.0f / 60);
    EXPECT_EQ(shownGlyphs(item), item->getCharactersInPage());
    const int pages = item->getPageCount();
    for (int i = 0; i < pages; ++i)
        item->advance();
    EXPECT_EQ(box->proceeds, 1);
    EXPECT_EQ(static_cast<int>(box->progress.size()), pages - 1);
}

TEST_F(ChatterTextBoxTest, TheFullBoxTurnsPagesAndItsSkipButtonEndsTheDialogue) {
    play("M01a_chatin");
    // The picture step first: a zoom and a pan of 2 s each, one after the other.
    run(4.2f);
    auto* full = dynamic_cast<KVChatterTextView*>(stepView(KVChatterManager::kTextViewTag));
    ASSERT_NE(full, nullptr) << "the picture step ended by itself";
    ASSERT_NE(full->getChildByTag(KVChatterTextView::kPortraitTag), nullptr);
    ASSERT_NE(full->getChildByTag(KVChatterTextView::kNameTag), nullptr);
    frame();
    // An ordinary touch advances the text and posts nothing.
    tap(480, 100);
    EXPECT_EQ(recorder->count("EVENT_CHATTER_NEXT"), 0);
    EXPECT_EQ(full->getTextItem()->getRevealed(),
              static_cast<float>(full->getTextItem()->getCharactersInPage()));
    // The skip button: posted once, the dialogue ends at the next frame.
    CCNode* skip = full->getChildByTag(KVChatterTextView::kSkipTag);
    ASSERT_NE(skip, nullptr);
    CCNode* item = static_cast<CCNode*>(skip->getChildren()->objectAtIndex(0));
    const CCPoint at = item->convertToWorldSpace(CCPoint(4, 4));
    tap(at.x, at.y);
    EXPECT_EQ(recorder->count("EVENT_CHATTER_NEXT"), 1);
    EXPECT_TRUE(chatter->isChatterRunning());
    EXPECT_TRUE(chatter->isEndRequested());
    chatter->update(1.0f / 60);
    EXPECT_FALSE(chatter->isChatterRunning());
    EXPECT_EQ(ends->identifiers, std::vector<std::string>{"M01a_chatin"});
}

TEST_F(ChatterTextBoxTest, TheLightBoxTurnsOnItsBoxAndArrowAndTakesNoTouchFromBelow) {
    // What lies under the box: a handler of the touches that reach the screen below the dialogue.
    CCRetained<Below> below;
    below.adopt(new Below());
    below->registerBelow();
    play("Tutos_chatsq");
    auto* light = dynamic_cast<KVChatterLightTextView*>(stepView(KVChatterManager::kTextViewTag));
    ASSERT_NE(light, nullptr);
    frame();
    // The blinking arrow turns the page (or, on the last page, the step), lit or not; the touch
    // reaches nothing below.
    CCNode* arrow = light->getChildByTag(KVChatterLightTextView::kArrowTag);
    ASSERT_NE(arrow, nullptr);
    const bool lastPage = light->getTextItem()->getPage() >= light->getTextItem()->getPageCount();
    const CCPoint tip = arrow->convertToWorldSpace(
        CCPoint(arrow->getContentSize().width * 0.8f, arrow->getContentSize().height * 0.5f));
    arrow->setVisible(false); // the blink's dark half
    tap(tip.x, tip.y);
    if (lastPage) {
        EXPECT_EQ(chatter->getStep(), 2) << "the arrow's click turned the step";
    } else {
        EXPECT_EQ(light->getTextItem()->getPage(), 2) << "the arrow's click turned the page";
    }
    EXPECT_EQ(recorder->count("EVENT_CHATTER_NEXT"), 1);
    // Touches on the box go through the pages, then to the next step.
    int taps = 1;
    for (; chatter->getStep() == 1 && taps < 10; ++taps) {
        CCNode* frameNode = light->getChildByTag(KVChatterLightTextView::kBoxTag);
        ASSERT_NE(frameNode, nullptr);
        const CCPoint at = frameNode->convertToWorldSpace(CCPoint(30, 20));
        tap(at.x, at.y);
    }
    EXPECT_EQ(chatter->getStep(), 2);
    EXPECT_EQ(recorder->count("EVENT_CHATTER_NEXT"), taps);
    EXPECT_EQ(below->began, 0);
    below->unregister();
}

// A gesture beside the light box (the kelvo the hint asks to pull, a card, a button) reaches what
// lies below at once, with no cooldown to refuse it. The hint steps aside while the finger is down
// and comes back, at the page it was on, once it is lifted: wherever the gesture comes, no page is
// lost, and only reading ends the dialogue.
TEST_F(ChatterTextBoxTest, AGestureBesideTheLightBoxReachesTheGameAndLosesNoPage) {
    auto shownPage = [this]() -> std::string {
        auto* light = dynamic_cast<KVChatterLightTextView*>(stepView(KVChatterManager::kTextViewTag));
        if (light == nullptr || !chatter->isChatterRunning()) return "none";
        return std::to_string(chatter->getStep()) + "-" + std::to_string(light->getTextItem()->getPage());
    };
    // Reads the shown page and turns it with a click on its box.
    auto readPage = [&](std::vector<std::string>& read) {
        read.push_back(shownPage());
        CCNode* view = stepView(KVChatterManager::kTextViewTag);
        CCNode* frameNode = view != nullptr ? view->getChildByTag(KVChatterLightTextView::kBoxTag) : nullptr;
        ASSERT_NE(frameNode, nullptr);
        const CCPoint at = frameNode->convertToWorldSpace(CCPoint(30, 20));
        tap(at.x, at.y);
        frame();
    };
    // Every page of the dialogue, read with no gesture beside it.
    std::vector<std::string> pages;
    play("Tutos_chatsq");
    frame();
    while (chatter->isChatterRunning() && pages.size() < 20)
        readPage(pages);
    ASSERT_GE(pages.size(), 3u);
    ends->identifiers.clear();

    struct Case {
        const char* where;
        size_t pagesReadBefore;
    };
    const Case cases[] = {
        {"on the first page", 0}, {"on the second page", 1}, {"on the last page", pages.size() - 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        CCRetained<Below> below;
        below.adopt(new Below());
        below->registerBelow();
        play("Tutos_chatsq");
        frame();
        std::vector<std::string> read;
        while (read.size() < c.pagesReadBefore)
            readPage(read);
        const std::string putAside = shownPage();
        ASSERT_EQ(putAside, pages[c.pagesReadBefore]);
        // The press reaches what lies below; the hint is hidden but not over.
        press(20, 580);
        EXPECT_EQ(below->began, 1);
        EXPECT_FALSE(chatter->isInputCooldown());
        frames(30); // the gesture goes on: a pull, a drag
        move(200, 500);
        EXPECT_TRUE(chatter->isChatterRunning()) << "the touch beside ended the dialogue";
        ASSERT_NE(chatter->getDialogueScene(), nullptr);
        EXPECT_FALSE(chatter->getDialogueScene()->isVisible()) << "the hint stayed over the gesture";
        EXPECT_TRUE(ends->identifiers.empty());
        // Lifted: the hint is back at the next frame, at the page it was on, and reads to its end.
        lift(200, 500);
        frame();
        EXPECT_TRUE(chatter->getDialogueScene() != nullptr && chatter->getDialogueScene()->isVisible());
        EXPECT_EQ(shownPage(), putAside);
        while (chatter->isChatterRunning() && read.size() < 20)
            readPage(read);
        EXPECT_EQ(read, pages) << "a page was lost to the gesture";
        EXPECT_EQ(ends->identifiers, std::vector<std::string>{"Tutos_chatsq"});
        EXPECT_EQ(below->began, 1) << "the reading reached the screen below";
        below->unregister();
        ends->identifiers.clear();
    }
}

// The full box at the shapes of desktop windows (5:4 and 4:3 on the narrow design, 16:9 and 21:9 on
// the wide one): the speaker's name sits on the box's name tab, and the portrait stands beside the
// box, inside the window, reaching over the box's end without covering the text. Box and portrait
// stand clear of the window's bottom edge, and the text's lines are centred in what the portrait
// leaves of the box (they stood pushed toward the end away from the portrait).
TEST_F(ChatterTextBoxTest, TheFullBoxPlacesNameAndPortraitByTheWindowAtEveryShape) {
    struct Span {
        float left, bottom, right, top;
    };
    auto span = [](CCNode* node) {
        const CCSize size = node->getContentSize();
        const CCPoint a = node->convertToWorldSpace(CCPoint(0, 0));
        const CCPoint b = node->convertToWorldSpace(CCPoint(size.width, size.height));
        return Span{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    };
    struct Shape {
        float width;
        bool wide;
    };
    const Shape shapes[] = {{750, false}, {800, false}, {960, true}, {1400, true}};
    chatter->loadChatter("M01a_chatin"); // the boxes' and portraits' sheets
    CCDirector* shown = CCDirector::getInstance();
    const CCSize window = shown->getWinSize();
    for (const Shape& shape : shapes) {
        shown->setWinSizeInPoints(CCSize(shape.width, window.height));
        CCDirector::wideScreen = shape.wide ? 1 : 0;
        for (const char* left : {"YES", "NO"}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(shape.width)) + " left_flag " + left);
            kvdata::Dict* step = kvdata::newDict();
            kvdata::setText(step, "kelvo_name", "Steev");
            kvdata::setText(step, "text_name", "M01a_chatin_02");
            kvdata::setText(step, "left_flag", left);
            auto* view = new KVChatterTextView(step);
            view->autorelease();
            CCNode* frameNode = view->getChildByTag(KVChatterTextView::kBoxTag);
            CCNode* banner = view->getChildByTag(KVChatterTextView::kNameTag);
            CCNode* portrait = view->getChildByTag(KVChatterTextView::kPortraitTag);
            ASSERT_NE(frameNode, nullptr);
            ASSERT_NE(banner, nullptr);
            ASSERT_NE(portrait, nullptr);
            ASSERT_NE(banner->getChildren(), nullptr);
            const Span panel = span(frameNode);
            // The tab of "TextBox_chatter.png" (480 x 190 texels): 150..330 across, 34..70 down.
            const float w = panel.right - panel.left, h = panel.top - panel.bottom;
            const Span tab{panel.left + w * 150 / 480, panel.bottom + h * 120 / 190,
                           panel.left + w * 330 / 480, panel.bottom + h * 156 / 190};
            const Span name = span(static_cast<CCNode*>(banner->getChildren()->objectAtIndex(0)));
            const float nameX = (name.left + name.right) / 2, nameY = (name.bottom + name.top) / 2;
            EXPECT_GT(nameX, tab.left);
            EXPECT_LT(nameX, tab.right);
            EXPECT_GT(nameY, tab.bottom) << "the name sits below its tab";
            EXPECT_LT(nameY, tab.top);
            const Span face = span(portrait);
            const float faceWidth = face.right - face.left;
            EXPECT_GE(face.left, 0.0f);
            EXPECT_LE(face.right, shape.width);
            const float over = std::min(face.right, panel.right) - std::max(face.left, panel.left);
            EXPECT_LE(over, faceWidth * 0.3f) << "the portrait covers the box";
            const Span text = span(view->getTextItem()->getLabel());
            EXPECT_TRUE(face.right <= text.left || face.left >= text.right) << "the portrait covers the text";
            EXPECT_GE(panel.bottom, 8.0f) << "the box on the window's bottom edge";
            EXPECT_GE(face.bottom, 8.0f) << "the portrait on the window's bottom edge";
            const bool onLeft = std::string(left) == "YES";
            const float freeLeft = onLeft ? std::max(panel.left, face.right) : panel.left;
            const float freeRight = onLeft ? panel.right : std::min(panel.right, face.left);
            EXPECT_NEAR((text.left + text.right) / 2, (freeLeft + freeRight) / 2, 1.0f)
                << "the text off the middle of the free part " << freeLeft << ".." << freeRight;
            EXPECT_LE(text.right, freeRight) << "the text runs into the portrait or off the box";
        }
    }
    // A later page, of other lines, stands centred too.
    shown->setWinSizeInPoints(CCSize(960, window.height));
    CCDirector::wideScreen = 1;
    kvdata::Dict* step = kvdata::newDict();
    kvdata::setText(step, "kelvo_name", "Steev");
    kvdata::setText(step, "text_name",
                    "A first page of three long lines that fill the box from one end to the other one. "
                    "It goes on for a while, as the openings of missions do. Then a short one. Tiny.");
    kvdata::setText(step, "left_flag", "YES");
    auto* view = new KVChatterTextView(step);
    view->autorelease();
    KVChatterTextItem* item = view->getTextItem();
    ASSERT_NE(item, nullptr);
    ASSERT_GE(item->getPageCount(), 2);
    const Span face = span(view->getChildByTag(KVChatterTextView::kPortraitTag));
    const Span panel = span(view->getChildByTag(KVChatterTextView::kBoxTag));
    const float middle = (std::max(panel.left, face.right) + panel.right) / 2;
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        const Span text = span(item->getLabel());
        EXPECT_NEAR((text.left + text.right) / 2, middle, 1.0f);
        item->advance(); // the page typed out whole
        item->advance(); // the next page
    }
    shown->setWinSizeInPoints(window);
    CCDirector::wideScreen = 0;
}

// The light box's lines stand on the box's middle, one line or two, on both designs (they sat
// below it).
TEST_F(ChatterTextBoxTest, TheLightBoxCentresItsLinesOnTheBox) {
    chatter->loadChatter("Tutos_chatsq"); // the light box's sheets
    CCDirector* shown = CCDirector::getInstance();
    const CCSize window = shown->getWinSize();
    for (float width : {800.0f, 960.0f}) {
        shown->setWinSizeInPoints(CCSize(width, window.height));
        CCDirector::wideScreen = width > 900 ? 1 : 0;
        for (const char* words :
             {"A short line.", "A longer text that runs over two lines of the light box, as hints do."}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(width)) + ": " + words);
            kvdata::Dict* step = kvdata::newDict();
            kvdata::setText(step, "kelvo_name", "Steev");
            kvdata::setText(step, "text_name", words);
            kvdata::setText(step, "opacity_value", "255");
            auto* light = new KVChatterLightTextView(step);
            light->autorelease();
            CCNode* frameNode = light->getChildByTag(KVChatterLightTextView::kBoxTag);
            auto* item =
                dynamic_cast<KVChatterTextItemBase*>(light->getChildByTag(KVChatterLightTextView::kTextTag));
            ASSERT_NE(frameNode, nullptr);
            ASSERT_NE(item, nullptr);
            ASSERT_NE(item->getLabel(), nullptr);
            const CCRect boxArea = menutest::windowBox(frameNode);
            const CCRect lines = menutest::windowBox(item->getLabel());
            EXPECT_NEAR(lines.origin.y + lines.size.height / 2, boxArea.origin.y + boxArea.size.height / 2,
                        1.0f);
        }
    }
    shown->setWinSizeInPoints(window);
    CCDirector::wideScreen = 0;
}

// The speaker is drawn once: the animated portrait when its frames are there, else the still one.
// The squad screen's tutorial (a light dialogue whose steps name an animation) once drew both.
TEST_F(ChatterTextBoxTest, TheLightBoxShowsItsSpeakerOnce) {
    play("Tutos_chatsq");
    auto* shown = dynamic_cast<KVChatterLightTextView*>(stepView(KVChatterManager::kTextViewTag));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isAnimatedPortraitShown());
    EXPECT_NE(shown->getChildByTag(KVChatterLightTextView::kAnimatedTag), nullptr);
    EXPECT_EQ(shown->getChildByTag(KVChatterLightTextView::kPortraitTag), nullptr);

    struct Case {
        const char* what;
        const char* animation; // null: the step names none
        bool animated;
    };
    const Case cases[] = {
        {"an animation that plays", "SteevTalk", true},
        {"no animation", nullptr, false},
        {"an animation without frames", "NoSuchTalk", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kvdata::Dict* step = kvdata::newDict();
        kvdata::setText(step, "kelvo_name", "Steev");
        kvdata::setText(step, "text_name", "Tutos_chatsq_01");
        kvdata::setText(step, "opacity_value", "255");
        if (c.animation != nullptr) kvdata::setText(step, "animation_name", c.animation);
        auto* light = new KVChatterLightTextView(step);
        light->autorelease();
        EXPECT_EQ(light->isAnimatedPortraitShown(), c.animated);
        EXPECT_EQ(light->getChildByTag(KVChatterLightTextView::kAnimatedTag) != nullptr, c.animated);
        EXPECT_EQ(light->getChildByTag(KVChatterLightTextView::kPortraitTag) != nullptr, !c.animated);
        // Either sits in the box, beside the text, not over the screen behind.
        CCNode* portrait = light->getChildByTag(c.animated ? KVChatterLightTextView::kAnimatedTag
                                                           : KVChatterLightTextView::kPortraitTag);
        CCNode* frameNode = light->getChildByTag(KVChatterLightTextView::kBoxTag);
        ASSERT_NE(portrait, nullptr);
        ASSERT_NE(frameNode, nullptr);
        const CCPoint centre(portrait->getPosition().x + portrait->getContentSize().width / 2,
                             portrait->getPosition().y + portrait->getContentSize().height / 2);
        EXPECT_TRUE(kvchatter::holds(frameNode, centre)) << centre.x << ", " << centre.y;
    }
}
