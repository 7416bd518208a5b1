// What the front-end screens share, on the real screens at both window widths: the Back button and
// the pearl counter in their corners, captions that keep their margins in every language, the
// world map's star row in one size and the multiplayer map picker without a star panel.
#include "MenuFixture.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScene.h"
#include "engine/labels/CCLabelTTF.h"
#include "engine/nodes/CCProtocols.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/data/KVDataAccess.h"
#include "game/data/KVGameParameters.h"
#include "game/data/KVGameSetup.h"
#include "game/menu/KVButton.h"
#include "game/menu/KVButtonItem.h"
#include "game/menu/KVMenuManager.h"
#include "game/menu/KVPearlCountItem.h"
#include "game/menu/KVPortraitItem.h"
#include "game/menu/KVScreenGrid.h"
#include "game/menu/KVScrollOverlayView.h"
#include "game/menu/KVScrollScalableItem.h"
#include "game/screens/KVAboutInteractivePictureItem.h"
#include "game/screens/KVAboutScreenView.h"
#include "game/screens/KVHuddleScreenView.h"
#include "game/screens/KVInteractivePictureItem.h"
#include "game/screens/KVOptionsScreenView.h"
#include "game/screens/KVPlayScreenView.h"
#include "game/screens/KVPlayerNbScreen.h"
#include "game/screens/KVTroopsScreenView.h"
#include "game/screens/KVWorldMapScreenView.h"

using namespace kvengine;

namespace {

using menutest::windowBox;

// Every node under `root` that is kind of `className`, depth first.
void collect(CCNode* root, const char* className, std::vector<CCNode*>& found) {
    CCArray* children = root->getChildren();
    for (unsigned i = 0; children != nullptr && i < children->count(); ++i) {
        auto* child = static_cast<CCNode*>(children->objectAtIndex(i));
        if (child->isKindOf(className)) found.push_back(child);
        collect(child, className, found);
    }
}

const int kLanguageCount = 5;

// The box on the window a node's drawing covers: its visible descendants that have a size.
bool addDrawn(CCNode* node, CCRect& box, bool found) {
    CCArray* children = node->getChildren();
    for (unsigned i = 0; children != nullptr && i < children->count(); ++i) {
        auto* child = static_cast<CCNode*>(children->objectAtIndex(i));
        if (!child->isVisible()) continue;
        if (child->getContentSize().width > 0 && child->getContentSize().height > 0) {
            const CCRect own = windowBox(child);
            if (!found) {
                box = own;
            } else {
                const float left = std::min(rectGetMinX(box), rectGetMinX(own));
                const float bottom = std::min(rectGetMinY(box), rectGetMinY(own));
                box = CCRect(left, bottom, std::max(rectGetMaxX(box), rectGetMaxX(own)) - left,
                             std::max(rectGetMaxY(box), rectGetMaxY(own)) - bottom);
            }
            found = true;
        }
        found = addDrawn(child, box, found);
    }
    return found;
}
CCRect drawnBox(CCNode* node) {
    CCRect box;
    addDrawn(node, box, false);
    return box;
}

class ScreenGridTest : public menutest::MenuFixture {
protected:
    void useWidth(float width) {
        director->setWinSizeInPoints(CCSize(width, 600));
        CCDirector::wideScreen = width > 900 ? 1 : 0;
    }
    void tearDownWithGL() override {
        KVGameSetup::getInstance()->setLanguage(0);
        useWidth(kWidth);
        MenuFixture::tearDownWithGL();
    }
    void open(int state) {
        KVMenuManager::getInstance()->changeState(state);
        run(0.6f);
    }
    static void pressKey(const char* name) {
        CCNotificationCenter::getInstance()->postNotification(ccEventKeyPress(), kvdata::newString(name));
    }
    void openSoloMap() {
        KVGameSetup::getInstance()->solo = true;
        auto* chapter = new CCString("Prologue");
        KVMenuManager::getInstance()->setChapterName(chapter);
        chapter->release();
        open(KVMenuManager::kWorldMapState);
    }
};

// Every screen of the family with a Back button: about, options, play mode, chapters, multiplayer
// set-up, world map, troops, shop, equipment.
const int kScreensWithBack[] = {
    KVMenuManager::kAboutState,  KVMenuManager::kOptionsState, KVMenuManager::kPlayModeState,
    KVMenuManager::kStoryState,  KVMenuManager::kHuddleState,  KVMenuManager::kWorldMapState,
    KVMenuManager::kTroopsState, KVMenuManager::kShopState,    KVMenuManager::kEquipmentState};

TEST_F(ScreenGridTest, TheBackButtonAndThePearlCounterStandInTheirCornersOnEveryScreen) {
    for (float width : {800.0f, 960.0f}) {
        useWidth(width);
        for (int state : kScreensWithBack) {
            SCOPED_TRACE("state " + std::to_string(state) + " at " + std::to_string(static_cast<int>(width)));
            if (state == KVMenuManager::kWorldMapState) {
                openSoloMap();
            } else {
                // The equipment screen shows the creature the troops screen chose.
                if (state == KVMenuManager::kEquipmentState) {
                    auto* steev = new CCString("steev");
                    KVMenuManager::getInstance()->setSelectedKelvoName(steev);
                    steev->release();
                }
                open(state);
            }
            std::vector<CCNode*> buttons;
            collect(director->getRunningScene(), "KVButton", buttons);
            std::vector<KVButton*> backs;
            for (CCNode* node : buttons)
                if (static_cast<KVButton*>(node)->getKind() == KVScreenGrid::kBackButtonKind)
                    backs.push_back(static_cast<KVButton*>(node));
            ASSERT_EQ(backs.size(), 1u) << "one Back button, the orange one";
            const CCRect back = windowBox(backs.front()->getItem());
            EXPECT_FLOAT_EQ(rectGetMinX(back), 20.0f) << "its left edge the margin from the window's";
            EXPECT_FLOAT_EQ(rectGetMaxY(back), 580.0f) << "its top the margin below the window's";
            std::vector<CCNode*> counters;
            collect(director->getRunningScene(), "KVPearlCountItem", counters);
            for (CCNode* counter : counters) {
                menutest::expectTheMenusCounterLook(counter);
                const CCRect box = windowBox(counter);
                EXPECT_NEAR(rectGetMaxX(box), width - 20.0f, 0.01f) << "the counter's right edge";
                EXPECT_NEAR(box.origin.y + box.size.height / 2, back.origin.y + back.size.height / 2, 0.01f)
                    << "on the Back button's row";
            }
            const bool hasCounter =
                state == KVMenuManager::kPlayModeState || state == KVMenuManager::kStoryState ||
                state == KVMenuManager::kHuddleState || state == KVMenuManager::kShopState ||
                state == KVMenuManager::kEquipmentState;
            EXPECT_EQ(counters.size(), hasCounter ? 1u : 0u);
        }
    }
}

// The Back caption keeps clear of the arrow at the picture's left end, the longest word included.
TEST_F(ScreenGridTest, TheBackCaptionKeepsClearOfItsArrowInEveryLanguage) {
    for (int language = 0; language < kLanguageCount; ++language) {
        SCOPED_TRACE(language);
        KVGameSetup::getInstance()->setLanguage(language);
        for (const char* key : {"Play_Screen_Back", "Option_Screen_Back", "WorldMap_Screen_Back"}) {
            KVButton* back = KVScreenGrid::addBackButton(base, key, nullptr, nullptr, 1, 0);
            ASSERT_NE(back, nullptr);
            const CCRect button = windowBox(back->getItem());
            const CCRect caption = windowBox(back->getItem()->getChildByTag(KVButtonItem::kLabelTag));
            // The arrow's tip ends 27 points into the 150-point picture.
            EXPECT_GE(rectGetMinX(caption) - rectGetMinX(button), 27.0f + 6.0f) << key;
            EXPECT_LE(rectGetMaxX(caption), rectGetMaxX(button) - 6.0f) << key;
            base->removeChild(back, true);
        }
    }
}

TEST_F(ScreenGridTest, TheWorldMapsStarCaptionsShareOneSizeThatFitsInEveryLanguage) {
    for (float width : {800.0f, 960.0f}) {
        useWidth(width);
        for (int language = 0; language < kLanguageCount; ++language) {
            SCOPED_TRACE(std::to_string(language) + " at " + std::to_string(static_cast<int>(width)));
            KVGameSetup::getInstance()->setLanguage(language);
            openSoloMap();
            auto* map = runningView<KVWorldMapScreenView>("KVWorldMapScreenView");
            ASSERT_NE(map, nullptr);
            KVInteractivePictureItem* panel = map->getStarPanel();
            ASSERT_NE(panel, nullptr);
            CCNode* zone = panel->getChildByTag(KVInteractivePictureItem::kZoneTag);
            ASSERT_NE(zone, nullptr);
            const float room = zone->getContentSize().width / 4;
            std::vector<float> scales;
            float previousRight = -1.0f;
            for (int tag :
                 {KVInteractivePictureItem::kSecretCaptionTag, KVInteractivePictureItem::kSurvivalCaptionTag,
                  KVInteractivePictureItem::kSpeedCaptionTag}) {
                CCNode* caption = panel->getChildByTag(tag);
                ASSERT_NE(caption, nullptr);
                EXPECT_LE(caption->getContentSize().width * caption->getScaleX(), room) << tag;
                scales.push_back(caption->getScaleX());
                // Two neighbours apart by more than a word's space ("Supervivencia" and
                // "Velocidad (6)" nearly touched).
                const CCRect box = windowBox(caption);
                if (previousRight >= 0.0f) {
                    EXPECT_GE(rectGetMinX(box) - previousRight, 12.0f) << tag;
                }
                previousRight = rectGetMaxX(box);
            }
            EXPECT_FLOAT_EQ(scales[0], scales[1]) << "secret and survival";
            EXPECT_FLOAT_EQ(scales[1], scales[2]) << "survival and speed";
        }
    }
}

TEST_F(ScreenGridTest, TheMultiplayerMapPickerShowsEachMapsBubbleAndNoStars) {
    KVGameSetup::getInstance()->solo = false;
    open(KVMenuManager::kWorldMapState);
    auto* map = runningView<KVWorldMapScreenView>("KVWorldMapScreenView");
    ASSERT_NE(map, nullptr);
    KVInteractivePictureItem* panel = map->getStarPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->areStarsShown());
    for (int tag = KVInteractivePictureItem::kSecretMissingTag;
         tag <= KVInteractivePictureItem::kSpeedCaptionTag; ++tag)
        if (CCNode* star = panel->getChildByTag(tag)) {
            EXPECT_FALSE(star->isVisible()) << tag;
        }
    EXPECT_FALSE(panel->getChildByTag(KVInteractivePictureItem::kZoneTag)->isVisible());
    // Each map has a bubble picture of its own, not the empty default one.
    kvdata::Dict* groups = KVGameParameters::getInstance()->getMultiplayerMaps();
    int maps = 0;
    for (const std::string& group : kvdata::keysOf(groups))
        for (const std::string& name : kvdata::keysOf(kvdata::dictAt(groups, group))) {
            ++maps;
            const std::string frame = "KV_bubbleMission" + name + ".png";
            EXPECT_TRUE(CCSpriteFrameCache::getInstance()->hasSpriteFrame(frame.c_str())) << frame;
        }
    EXPECT_GE(maps, 1);
}

// The options screen: one panel, inside the window at both widths, holds each tab's rows and
// buttons; the community panel stands whole in the window; the tab captions share one size that
// keeps a margin in their buttons.
TEST_F(ScreenGridTest, TheOptionsPanelHoldsEachTabInsideTheWindow) {
    for (float width : {800.0f, 960.0f}) {
        useWidth(width);
        for (int language : {0, 3}) {
            SCOPED_TRACE(std::to_string(language) + " at " + std::to_string(static_cast<int>(width)));
            KVGameSetup::getInstance()->setLanguage(language);
            open(KVMenuManager::kOptionsState);
            auto* view = runningView<KVOptionsScreenView>("KVOptionsScreenView");
            ASSERT_NE(view, nullptr);
            for (int panelTag : {KVOptionsScreenView::kUpperPanelTag, KVOptionsScreenView::kLowerPanelTag}) {
                CCNode* panel = view->getChildByTag(panelTag);
                ASSERT_NE(panel, nullptr);
                const CCRect box = windowBox(panel);
                EXPECT_GE(rectGetMinX(box), 20.0f) << panelTag;
                EXPECT_LE(rectGetMaxX(box), width - 20.0f) << panelTag;
            }
            const CCRect panel = windowBox(view->getChildByTag(KVOptionsScreenView::kUpperPanelTag));
            const CCRect counter = windowBox(view->getChildByTag(KVOptionsScreenView::kLowerPanelTag));
            std::vector<float> tabScales;
            for (int tab : {KVOptionsScreenView::kHelpTabTag, KVOptionsScreenView::kLanguageTabTag,
                            KVOptionsScreenView::kSoundTabTag}) {
                CCNode* item = view->tabItem(tab);
                ASSERT_NE(item, nullptr);
                CCNode* caption = item->getChildByTag(KVButtonItem::kLabelTag);
                ASSERT_NE(caption, nullptr);
                EXPECT_LE(caption->getContentSize().width * caption->getScaleX(),
                          item->getContentSize().width - 16)
                    << tab;
                tabScales.push_back(caption->getScaleX());
            }
            EXPECT_FLOAT_EQ(tabScales[0], tabScales[1]);
            EXPECT_FLOAT_EQ(tabScales[1], tabScales[2]);
            using Open = void (KVOptionsScreenView::*)(CCObject*);
            for (Open show : {static_cast<Open>(&KVOptionsScreenView::onHelpTabButton),
                              static_cast<Open>(&KVOptionsScreenView::onLanguageTabButton),
                              static_cast<Open>(&KVOptionsScreenView::onSoundTabButton)}) {
                (view->*show)(nullptr);
                run(0.1f);
                CCNode* layer = view->getTabLayer();
                ASSERT_NE(layer, nullptr);
                CCArray* children = layer->getChildren();
                for (unsigned i = 0; children != nullptr && i < children->count(); ++i) {
                    auto* piece = static_cast<CCNode*>(children->objectAtIndex(i));
                    // A plain menu spans the window; its item is checked through the label beside it.
                    if (!piece->isVisible() || (piece->isKindOf("CCMenu") && !piece->isKindOf("KVButton")))
                        continue;
                    CCNode* drawn =
                        piece->isKindOf("KVButton") ? static_cast<KVButton*>(piece)->getItem() : piece;
                    const CCRect box = windowBox(drawn);
                    EXPECT_GE(rectGetMinX(box), 0.0f);
                    EXPECT_LE(rectGetMaxX(box), width) << "whole in the window";
                    // What is not the community panel (and its buttons, right of the panel) stands
                    // in the panel. The community panel keeps the screens' margin from the panel's
                    // rim and from the window's edge (it stood 9 points from each on the narrow one).
                    if (rectGetMinX(box) >= rectGetMaxX(panel)) {
                        if (!piece->isKindOf("CCMenu")) {
                            EXPECT_GE(rectGetMinX(box) - rectGetMaxX(counter), 20.0f - 0.5f) << "off the rim";
                            EXPECT_LE(rectGetMaxX(box), width - 20.0f + 0.5f) << "off the window's edge";
                        }
                        continue;
                    }
                    EXPECT_GE(rectGetMinY(box), rectGetMinY(panel));
                    EXPECT_LE(rectGetMaxY(box), rectGetMaxY(panel));
                    EXPECT_GE(rectGetMinX(box), rectGetMinX(panel));
                    EXPECT_LE(rectGetMaxX(box), rectGetMaxX(panel));
                }
                for (int row = 0; row < 4; ++row)
                    if (CCNode* line = view->getChildByTag(KVOptionsScreenView::kFirstRowTag + row)) {
                        const CCRect box = windowBox(line);
                        EXPECT_GE(rectGetMinY(box), rectGetMinY(panel)) << row;
                        EXPECT_LE(rectGetMaxY(box), rectGetMaxY(panel)) << row;
                    }
            }
        }
    }
}

// The row of creature cards shows no card cut by the window: every card shown stands inside the
// margins, at both widths, wherever the arrows take the row.
TEST_F(ScreenGridTest, TheCreatureCardsShownStandInsideTheWindowsMargins) {
    for (float width : {800.0f, 960.0f}) {
        useWidth(width);
        open(KVMenuManager::kTroopsState);
        auto* view = runningView<KVTroopsScreenView>("KVTroopsScreenView");
        ASSERT_NE(view, nullptr);
        KVScrollScalableItem* cards = view->getCardCarousel();
        ASSERT_NE(cards, nullptr);
        for (int step = 0; step < 3; ++step) {
            SCOPED_TRACE("step " + std::to_string(step) + " at " + std::to_string(static_cast<int>(width)));
            int shown = 0;
            for (int p = 0; p < cards->getCount(); ++p) {
                CCNode* card = cards->getMenu()->getChildByTag(p);
                if (card == nullptr || !card->isVisible()) continue;
                ++shown;
                const CCRect box = windowBox(card);
                EXPECT_GE(rectGetMinX(box), 20.0f - 0.01f) << p;
                EXPECT_LE(rectGetMaxX(box), width - 20.0f + 0.01f) << p;
            }
            EXPECT_GE(shown, 4) << "the current card and its neighbours";
            view->nextPage(nullptr);
            run(0.5f);
        }
    }
}

// The row of creature cards starts at the left margin and fills the width: the card a player is on
// stands first, the cards after it follow up to the right margin, on opening and after each arrow
// step. The right arrow is offered only while a card lies beyond the window, and the row steps no
// further than to show its last card: a press then changes nothing. A row that fits whole stands
// centred, without arrows.
TEST_F(ScreenGridTest, TheCardRowStepsOnlyWhileACardLiesBeyondTheWindow) {
    for (float width : {800.0f, 960.0f}) {
        useWidth(width);
        open(KVMenuManager::kTroopsState);
        auto* view = runningView<KVTroopsScreenView>("KVTroopsScreenView");
        ASSERT_NE(view, nullptr);
        KVScrollScalableItem* cards = view->getCardCarousel();
        ASSERT_NE(cards, nullptr);
        const int count = cards->getCount();
        ASSERT_GT(count, 10) << "more cards than the narrow window holds";
        auto shownBoxes = [&] {
            std::vector<CCRect> boxes;
            for (int p = 0; p < count; ++p) {
                CCNode* card = cards->getMenu()->getChildByTag(p);
                if (card != nullptr && card->isVisible()) boxes.push_back(windowBox(card));
            }
            return boxes;
        };
        const int shownAtStart = static_cast<int>(shownBoxes().size());
        const bool allFit = shownAtStart == count;
        EXPECT_FALSE(view->getPreviousArrowMenu()->isVisible());
        EXPECT_EQ(view->getNextArrowMenu()->isVisible(), !allFit)
            << shownAtStart << " of " << count << " cards shown at " << width;
        int steps = 0;
        for (;; ++steps) {
            SCOPED_TRACE("step " + std::to_string(steps) + " at " + std::to_string(static_cast<int>(width)));
            EXPECT_EQ(cards->getCurrentIndex(), steps);
            const std::vector<CCRect> shown = shownBoxes();
            ASSERT_FALSE(shown.empty());
            float leftmost = width;
            float rightmost = 0.0f;
            for (const CCRect& box : shown) {
                leftmost = std::min(leftmost, rectGetMinX(box));
                rightmost = std::max(rightmost, rectGetMaxX(box));
                EXPECT_LE(rectGetMaxX(box), width - 20.0f + 0.01f);
            }
            const CCRect current = windowBox(cards->getMenu()->getChildByTag(steps));
            EXPECT_NEAR(rectGetMinX(current), leftmost, 0.01f) << "no card before the current one";
            if (allFit) {
                EXPECT_NEAR(leftmost, width - rightmost, 0.5f) << "the whole row centred";
            } else {
                EXPECT_NEAR(leftmost, 20.0f, 0.01f) << "the current card first, at the margin";
                // Up to the last card, or as far as there is room for one more.
                EXPECT_GT(rightmost, width - 20.0f - cards->getPitch()) << "room left for another card";
            }
            // The name under the row names the current card's creature.
            CCString* key = cards->keyAtPosition(steps);
            ASSERT_NE(key, nullptr);
            CCNode* label = view->getChildByTag(KVTroopsScreenView::kNameTag);
            CCLabelProtocol* name = label != nullptr ? label->asLabelProtocol() : nullptr;
            ASSERT_NE(name, nullptr);
            if (key->text != "...") {
                EXPECT_EQ(std::string(name->getString()), KVTroopsScreenView::kelvoTitle(key->text));
            }
            if (!view->getNextArrowMenu()->isVisible()) break;
            ASSERT_LT(steps, count) << "the arrow never goes";
            if (steps == 0) {
                // By the key; a second press while the row still glides is not taken.
                pressKey("TOUCH_RIGHT");
                pressKey("TOUCH_RIGHT");
                EXPECT_EQ(view->getPageIndex(), 1);
            } else {
                view->nextPage(nullptr);
            }
            run(0.5f);
            EXPECT_TRUE(view->getPreviousArrowMenu()->isVisible());
        }
        EXPECT_EQ(steps, count - shownAtStart) << "a step for each card beyond the window";
        CCNode* last = cards->getMenu()->getChildByTag(count - 1);
        ASSERT_NE(last, nullptr);
        EXPECT_TRUE(last->isVisible()) << "the last card in view";
        // A press past the end, by the arrow or the key, leaves the row where it is.
        const CCRect lastBox = windowBox(last);
        view->nextPage(nullptr);
        pressKey("TOUCH_RIGHT");
        run(0.5f);
        EXPECT_EQ(cards->getCurrentIndex(), steps);
        EXPECT_EQ(view->getPageIndex(), steps);
        EXPECT_FLOAT_EQ(rectGetMinX(windowBox(last)), rectGetMinX(lastBox));
        // And back to the start by the left key.
        for (int back = steps; back > 0; --back) {
            pressKey("TOUCH_LEFT");
            run(0.5f);
        }
        EXPECT_EQ(cards->getCurrentIndex(), 0);
        EXPECT_FALSE(view->getPreviousArrowMenu()->isVisible());
        EXPECT_EQ(view->getNextArrowMenu()->isVisible(), !allFit);
    }
}

// The play-mode and multiplayer set-up screens at both window widths: the tiki backdrop centred on
// the window and covering it (on the narrow window it showed its left part, the right post and the
// sun cut off), and the story card and the multiplayer picture apart, a gap between them.
TEST_F(ScreenGridTest, TheTikiBackdropCoversTheWindowCentredAndThePlayCardsStandApart) {
    for (float width : {800.0f, 960.0f}) {
        useWidth(width);
        for (int state : {KVMenuManager::kPlayModeState, KVMenuManager::kHuddleState}) {
            SCOPED_TRACE("state " + std::to_string(state) + " at " + std::to_string(static_cast<int>(width)));
            open(state);
            CCNode* view = state == KVMenuManager::kPlayModeState ? runningChild("KVPlayScreenView")
                                                                  : runningChild("KVHuddleScreenView");
            ASSERT_NE(view, nullptr);
            CCNode* backdrop = view->getChildByTag(KVPlayScreenView::kBackgroundTag);
            ASSERT_NE(backdrop, nullptr);
            const CCRect box = windowBox(backdrop);
            EXPECT_LE(rectGetMinX(box), 0.01f);
            EXPECT_GE(rectGetMaxX(box), width - 0.01f);
            EXPECT_LE(rectGetMinY(box), 0.01f);
            EXPECT_GE(rectGetMaxY(box), 600.0f - 0.01f);
            EXPECT_NEAR(box.origin.x + box.size.width / 2, width / 2, 0.5f) << "centred on the window";
            if (state != KVMenuManager::kPlayModeState) continue;
            // The story card is the only item of its menu.
            CCNode* storyMenu = view->getChildByTag(KVPlayScreenView::kStoryCardTag);
            ASSERT_NE(storyMenu, nullptr);
            ASSERT_EQ(storyMenu->getChildren()->count(), 1u);
            const CCRect story = windowBox(static_cast<CCNode*>(storyMenu->getChildren()->objectAtIndex(0)));
            const CCRect huddle = windowBox(view->getChildByTag(KVPlayScreenView::kMultiplayerTag));
            EXPECT_GE(rectGetMinX(huddle) - rectGetMaxX(story), 16.0f) << "the cards apart";
            EXPECT_NEAR(rectGetMinX(story), width - rectGetMaxX(huddle), 0.5f) << "the pair centred";
        }
    }
}

// The about screen's and the world map's rows of bubbles, at both window widths: on opening and
// after each step the current bubble's picture stands on the window's middle, and no bubble shown
// is cut by the window's edge (the about row opened from the middle and ran off the right edge).
TEST_F(ScreenGridTest, TheBubbleRowsCentreTheirCurrentBubbleAndShowNoneCut) {
    for (float width : {800.0f, 960.0f}) {
        useWidth(width);
        for (int state : {KVMenuManager::kAboutState, KVMenuManager::kWorldMapState}) {
            if (state == KVMenuManager::kWorldMapState)
                openSoloMap();
            else
                open(state);
            KVScrollScalableItem* bubbles = nullptr;
            std::function<void()> next;
            if (auto* about = runningView<KVAboutScreenView>("KVAboutScreenView")) {
                ASSERT_NE(about->getStaffDisplay(), nullptr);
                bubbles = about->getStaffDisplay()->getCarousel();
                next = [about] { about->showNextMember(nullptr); };
            } else if (auto* map = runningView<KVWorldMapScreenView>("KVWorldMapScreenView")) {
                ASSERT_NE(map->getStarPanel(), nullptr);
                bubbles = map->getStarPanel()->getCarousel();
                next = [map] { map->nextMission(nullptr); };
            }
            ASSERT_NE(bubbles, nullptr) << state;
            for (int step = 0; step < 3; ++step) {
                SCOPED_TRACE("state " + std::to_string(state) + ", step " + std::to_string(step) + " at " +
                             std::to_string(static_cast<int>(width)));
                CCNode* current = bubbles->entryAt(bubbles->getCurrentIndex());
                ASSERT_NE(current, nullptr);
                const CCRect middle = drawnBox(current);
                EXPECT_NEAR(middle.origin.x + middle.size.width / 2, width / 2, 0.5f) << "on the middle";
                int shown = 0;
                for (int p = 0; p < bubbles->getCount(); ++p) {
                    CCNode* bubble = bubbles->entryAt(p);
                    if (bubble == nullptr || !bubble->isVisible()) continue;
                    ++shown;
                    const CCRect box = drawnBox(bubble);
                    EXPECT_GE(rectGetMinX(box), 0.0f) << "bubble " << p << " cut";
                    EXPECT_LE(rectGetMaxX(box), width) << "bubble " << p << " cut";
                }
                EXPECT_GE(shown, 2) << "the current bubble and a neighbour";
                next();
                run(0.6f);
            }
        }
    }
}

// The player-count captions: one size for the row, each inside its bar with a margin.
TEST_F(ScreenGridTest, ThePlayerCountCaptionsShareOneSizeInsideTheirBars) {
    for (int language = 0; language < kLanguageCount; ++language) {
        SCOPED_TRACE(language);
        KVGameSetup::getInstance()->setLanguage(language);
        open(KVMenuManager::kHuddleState);
        auto* view = runningView<KVHuddleScreenView>("KVHuddleScreenView");
        ASSERT_NE(view, nullptr);
        std::vector<float> scales;
        for (int tag : {KVHuddleScreenView::kTwoPlayersTag, KVHuddleScreenView::kThreePlayersTag,
                        KVHuddleScreenView::kFourPlayersTag}) {
            auto* button = static_cast<KVPlayerNbScreen*>(view->getChildByTag(tag));
            ASSERT_NE(button, nullptr);
            CCNode* caption = button->getButton()->getChildByTag(KVPlayerNbScreenItem::kLabelTag);
            ASSERT_NE(caption, nullptr);
            EXPECT_LE(caption->getContentSize().width * caption->getScaleX(),
                      KVPlayerNbScreen::kBarWidth - 2 * KVPlayerNbScreen::kBarInset)
                << tag;
            scales.push_back(caption->getScaleX());
        }
        EXPECT_FLOAT_EQ(scales[0], scales[1]);
        EXPECT_FLOAT_EQ(scales[1], scales[2]);
    }
}

} // namespace

// The screens laid out on one fixed layout (troops, shop, equipment) stand centred on both
// windows: the troops' team panel and title and the shop's class bar had the 800-wide window's
// middle 16 points to their left.
TEST_F(ScreenGridTest, TheTroopsPanelAndTheShopsClassBarStandCentredOnBothWindows) {
    for (float width : {800.0f, 960.0f}) {
        SCOPED_TRACE(static_cast<int>(width));
        useWidth(width);
        open(KVMenuManager::kTroopsState);
        auto* troops = runningView<KVTroopsScreenView>("KVTroopsScreenView");
        ASSERT_NE(troops, nullptr);
        CCNode* panel = troops->getChildByTag(KVTroopsScreenView::kPanelTag);
        CCNode* title = troops->getChildByTag(KVTroopsScreenView::kTitleTag);
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(title, nullptr);
        EXPECT_NEAR(rectGetMidX(windowBox(panel)), width / 2, 1.0f);
        // The title's box is not the tab it draws: its position is the tab's middle.
        EXPECT_NEAR(title->getPosition().x, width / 2, 1.0f);
        open(KVMenuManager::kShopState);
        std::vector<CCNode*> lists;
        collect(director->getRunningScene(), "KVPortraitItem", lists);
        ASSERT_FALSE(lists.empty());
        CCNode* bar = lists.front()->getChildByTag(KVPortraitItem::kBannerTag);
        ASSERT_NE(bar, nullptr);
        EXPECT_NEAR(rectGetMidX(windowBox(bar)), width / 2, 1.0f);
    }
}
