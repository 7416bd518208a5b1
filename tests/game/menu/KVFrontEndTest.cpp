// The front end's state machine with real screens: states and their slots, the main menu's reveal,
// the world map's carousel, arrows and keys, and the road into a mission.
#include "MenuFixture.h"

#include <string>

#include "engine/base/CCArray.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCString.h"
#include "engine/base/CCValue.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScene.h"
#include "engine/labels/CCLabelTTF.h"
#include "engine/nodes/CCMenu.h"
#include "engine/nodes/CCMenuItemSprite.h"
#include "engine/platform/CCEGLView.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "engine/textures/CCTextureCache.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVDataAccess.h"
#include "game/data/KVGameParameters.h"
#include "game/data/KVGameSetup.h"
#include "game/data/KVPlayerParameters.h"
#include "game/menu/KVLoadingScreenView.h"
#include "game/menu/KVMainMenuScreenView.h"
#include "game/menu/KVMenuManager.h"
#include "game/menu/KVMissionItem.h"
#include "game/menu/KVScreenStates.h"
#include "game/menu/KVScreenView.h"
#include "game/menu/KVScrollOverlayView.h"
#include "game/menu/KVScrollScalableItem.h"
#include "game/screens/KVInteractivePictureItem.h"
#include "game/screens/KVWorldMapScreenView.h"

using namespace kvengine;

namespace {

// Fixture for the front-end tests: it keeps the menu manager singleton and adds helpers that post
// key presses and open the Prologue world map, on top of the base fixture's frame, run, tap and
// running-view helpers.
class FrontEndTest : public menutest::MenuFixture {
protected:
    // The base set-up runs first; if it skipped or failed fatally, `menu` stays null and the test
    // body is not expected to run.
    void setUpWithGL() override {
        MenuFixture::setUpWithGL();
        if (IsSkipped() || HasFatalFailure()) return;
        menu = KVMenuManager::getInstance();
    }
    // Posts the key-press notification with the key's name as a string object, the way key input
    // reaches the screens; the fixture's own reference from `new` is dropped once the post
    // returns.
    void pressKey(const char* name) {
        auto* key = new CCString(name);
        CCNotificationCenter::getInstance()->postNotification(ccEventKeyPress(), key);
        key->release();
    }
    // Selects the Prologue chapter before changing state, so the world map is built for that
    // chapter. One frame lets the scene change take effect; the result is null if the running view
    // is not a world map.
    KVWorldMapScreenView* openPrologue() {
        auto* chapter = new CCString("Prologue");
        menu->setChapterName(chapter);
        chapter->release();
        // Id 9 is the state the main menu's Play button leads to, as the main-menu test checks at
        // its end.
        menu->changeState(9);
        frame();
        return runningView<KVWorldMapScreenView>("KVWorldMapScreenView");
    }
    KVMenuManager* menu = nullptr;
};

// A state opened before it was entered records 0 as previous, builds its scene and becomes
// entered. Opening it again only shifts the ids. Closing it clears both the entered flag and the
// current id.
TEST_F(FrontEndTest, ScreenStatesBuildOnceAndCloseWithoutLeavingWhenNeverEntered) {
    auto* state = new KVWorldMapScreenState();
    state->open(9);
    EXPECT_EQ(state->getPreviousId(), 0);
    EXPECT_EQ(state->getCurrentId(), 9);
    EXPECT_TRUE(state->isEntered());
    CCScene* scene = state->getScene();
    ASSERT_NE(scene, nullptr);
    state->open(10);
    EXPECT_EQ(state->getScene(), scene) << "an entered state is not rebuilt";
    EXPECT_EQ(state->getPreviousId(), 9);
    EXPECT_EQ(state->getCurrentId(), 10);
    state->close();
    EXPECT_FALSE(state->isEntered());
    EXPECT_EQ(state->getCurrentId(), 0);
    state->release();

    // A state that was never opened still moves its current id into previous when closed.
    auto* idle = new KVStateMenu();
    idle->setCurrentId(5);
    idle->close();
    EXPECT_FALSE(idle->isEntered());
    EXPECT_EQ(idle->getPreviousId(), 5);
    EXPECT_EQ(idle->getCurrentId(), 0);
    idle->release();

    // The video state opens without building a scene.
    auto* video = new KVVideoState();
    video->open(22);
    EXPECT_EQ(video->getScene(), nullptr) << "there is no video to show";
    video->release();
}

// Walks every screen id through the manager. Full screens must become the running scene. Overlays
// must sit on top of the running scene and must close back to the screen under them.
TEST_F(FrontEndTest, EachIdOpensItsStateInItsSlotAndShowsItsScreen) {
    struct Case {
        int id;
        KVMenuManager::Slot slot;
        const char* stateClass;
        // The id the manager reports as current afterwards. For some ids it differs from the id
        // asked for; for example, id 6 gives 5 and id 13 gives 11.
        int current;
        // A nonzero value is the z order the overlay is expected to have under kOverlayTag on the
        // running scene.
        int overlayZ; // 0: a full screen replacing the running scene
    };
    const Case cases[] = {
        {1, KVMenuManager::kMainMenuSlot, "KVMainMenuScreenState", 1, 0},
        {3, KVMenuManager::kAboutSlot, "KVAboutScreenState", 3, 0},
        {4, KVMenuManager::kOptionsSlot, "KVOptionsScreenState", 4, 0},
        {6, KVMenuManager::kPlaySlot, "KVPlayScreenState", 5, 0},
        {7, KVMenuManager::kStorySlot, "KVStoryScreenState", 7, 0},
        {8, KVMenuManager::kHuddleSlot, "KVHuddleScreenState", 8, 0},
        {10, KVMenuManager::kWorldMapSlot, "KVWorldMapScreenState", 9, 0},
        {13, KVMenuManager::kTroopsSlot, "KVTroopsScreenState", 11, 0},
        {14, KVMenuManager::kShopSlot, "KVShopScreenState", 12, 0},
        {15, KVMenuManager::kEquipSlot, "KVEquipScreenState", 15, 0},
        {16, KVMenuManager::kPopUpSquadSlot, "KVPopUpSquadScreenState", 16, 1},
        {24, KVMenuManager::kPopUpItemSlot, "KVPopUpItemScreenState", 24, 1200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Recorded before the change so the overlay rows can check that closing returns to this
        // state.
        const int before = menu->getCurrentState();
        // Held at 8 for every row of the table and reset to 0 once the table is done.
        menu->popUpKind = 8;
        menu->changeState(c.id);
        KVStateMenu* state = menu->getSlot(c.slot);
        ASSERT_NE(state, nullptr);
        EXPECT_TRUE(state->isKindOf(c.stateClass));
        EXPECT_EQ(menu->getCurrentState(), c.current);
        auto* screen = static_cast<KVScreenState*>(state);
        ASSERT_NE(screen->getScene(), nullptr);
        if (c.overlayZ == 0) {
            // The replaced scene only becomes the running scene after a frame, so the check below
            // needs it.
            frame();
            EXPECT_EQ(director->getRunningScene(), screen->getScene());
            // Every screen view starts with the backdrop: caustics (tag 964) and plankton, at z 1.
            auto* view = runningView<KVScreenView>("KVScreenView");
            ASSERT_NE(view, nullptr);
            EXPECT_NE(view->getChildByTag(KVScreenView::kCausticsTag), nullptr);
            EXPECT_NE(view->getParticlesLayer(), nullptr);
            continue;
        }
        // An overlay leaves the screen under it running and records that screen's state as
        // previous.
        EXPECT_EQ(menu->getPreviousState(), before) << "the screen under the overlay";
        CCNode* overlay = director->getRunningScene()->getChildByTag(KVMenuManager::kOverlayTag);
        ASSERT_EQ(overlay, screen->getScene());
        EXPECT_EQ(overlay->getZOrder(), c.overlayZ);
        // Closing the overlay must remove the node, empty its slot and restore `before` as the
        // current state. The overlay's id becomes the previous state.
        menu->changeState(KVMenuManager::kCloseOverlayState);
        EXPECT_EQ(director->getRunningScene()->getChildByTag(KVMenuManager::kOverlayTag), nullptr);
        EXPECT_EQ(menu->getSlot(c.slot), nullptr);
        EXPECT_EQ(menu->getCurrentState(), before);
        EXPECT_EQ(menu->getPreviousState(), c.id);
    }
    menu->popUpKind = 0;
    // The story screen plays solo, the multiplayer set-up does not.
    menu->changeState(8);
    EXPECT_FALSE(KVGameSetup::getInstance()->solo);
    menu->changeState(7);
    EXPECT_TRUE(KVGameSetup::getInstance()->solo);
    EXPECT_EQ(menu->getSlot(KVMenuManager::kHuddleSlot), nullptr) << "left states leave their slot";
    // Asking for the screen in force builds it afresh.
    KVStateMenu* first = menu->getSlot(KVMenuManager::kStorySlot);
    first->retain();
    menu->changeState(7);
    EXPECT_NE(menu->getSlot(KVMenuManager::kStorySlot), first);
    EXPECT_FALSE(first->isEntered());
    first->release();
}

// While a dialogue runs, the manager keeps the screen under it as previous. When the dialogue
// exits, the current and previous ids swap back, so the screen's state is current again (4 from
// 20).
TEST_F(FrontEndTest, LeavingADialogueGivesTheRecordBackToTheScreenUnderIt) {
    menu->changeState(4);
    menu->changeState(KVMenuManager::kDialogueState);
    EXPECT_EQ(menu->getCurrentState(), 20);
    EXPECT_EQ(menu->getPreviousState(), 4);
    // The dialogue ends by itself.
    menu->exitState(KVMenuManager::kDialogueState - 1);
    EXPECT_EQ(menu->getCurrentState(), 4);
    EXPECT_EQ(menu->getPreviousState(), 20);
    // Leaving for the world map proves the options screen was really left: its slot is empty.
    menu->changeState(9);
    EXPECT_EQ(menu->getSlot(KVMenuManager::kOptionsSlot), nullptr) << "the screen under it was left";
    // A change while the dialogue still runs leaves the dialogue and the screen under it.
    menu->changeState(KVMenuManager::kDialogueState);
    menu->changeState(3);
    EXPECT_EQ(menu->getSlot(KVMenuManager::kWorldMapSlot), nullptr);
    EXPECT_EQ(menu->getCurrentState(), 3);
}

// Runs the main menu twice, once revealed by the timer and once by a touch. Both passes must start
// with the side buttons (tags 2, 3, 4 and 8) disabled and the caustics hidden. Both must end with
// the buttons enabled and the logo fully opaque 1.1 s later.
TEST_F(FrontEndTest, TheMainMenuRevealsItsButtonsAfterSevenSecondsOrAtAFirstTouch) {
    for (const bool touch : {false, true}) {
        SCOPED_TRACE(touch ? "touch" : "timer");
        // The second pass expects an unrevealed view again after re-entering state 1.
        menu->changeState(1);
        frame();
        auto* view = runningView<KVMainMenuScreenView>("KVMainMenuScreenView");
        ASSERT_NE(view, nullptr);
        EXPECT_FALSE(view->getChildByTag(KVScreenView::kCausticsTag)->isVisible());
        CCMenuItemSprite* play = view->itemOf(KVMainMenuScreenView::kPlayTag);
        ASSERT_NE(play, nullptr);
        for (int tag : {2, 3, 4, 8})
            EXPECT_FALSE(view->itemOf(tag)->isEnabled()) << tag;
        const CCPoint at = centreOf(play);
        if (touch) {
            // The first touch only reveals the menu: the state stays 1 even though the touch lands
            // on Play.
            tap(at.x, at.y); // reveals, presses nothing
            EXPECT_TRUE(view->isRevealed());
            EXPECT_EQ(menu->getCurrentState(), 1);
        } else {
            // 6.9 s is just short of the reveal and 7.1 s in total is past it, which brackets the
            // seven-second threshold.
            run(6.9f);
            EXPECT_FALSE(view->isRevealed());
            run(0.2f);
            EXPECT_TRUE(view->isRevealed());
        }
        for (int tag : {2, 3, 4, 8})
            EXPECT_TRUE(view->itemOf(tag)->isEnabled()) << tag;
        run(1.1f);
        EXPECT_EQ(view->getChildByTag(KVMainMenuScreenView::kLogoTag)->asRGBAProtocol()->getOpacity(), 255);
    }
    // The pause-on-focus-loss setting is only checked when a GL view exists.
    if (CCEGLView* glView = director->getOpenGLView()) {
        EXPECT_TRUE(glView->isPauseOnFocusLoss());
    }
    // A different chapter is set first, to show that pressing Play itself selects the Prologue.
    auto* old = new CCString("Elsewhere");
    menu->setChapterName(old);
    old->release();
    auto* view = runningView<KVMainMenuScreenView>("KVMainMenuScreenView");
    const CCPoint at = centreOf(view->itemOf(KVMainMenuScreenView::kPlayTag));
    // The menu is already revealed here, so this tap presses Play: it sets the chapter to
    // "Prologue" and moves to state 9.
    tap(at.x, at.y);
    EXPECT_STREQ(menu->getChapterName()->c_str(), "Prologue");
    EXPECT_EQ(menu->getCurrentState(), 9);
}

// The world map's backdrop is chosen by the chapter. A known chapter shows its own image. An
// unknown chapter falls back to KV_Fond.png and logs a line mentioning "backdrop". Either way, the
// scaled sprite must cover the whole window.
TEST_F(FrontEndTest, EachChapterMapShowsItsOwnBackdropCoveringTheWindowAndOtherMapsTheMenusOne) {
    KVGameSetup::getInstance()->solo = true;
    const CCSize win = CCDirector::getInstance()->getWinSize();
    const struct {
        const char* chapter;
        const char* backdrop;
        bool logged;
    } cases[] = {{"Prologue", "KV_Fond_Prologue.png", false}, {"NoSuchChapter", "KV_Fond.png", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chapter);
        auto* chapter = new CCString(c.chapter);
        menu->setChapterName(chapter);
        chapter->release();
        std::string logged;
        // Only log lines that mention "backdrop" are collected. The sink is removed right after
        // createScene, so only that call's lines count.
        setDebugLogSink([&logged](const std::string& line) {
            if (line.find("backdrop") != std::string::npos) logged += line;
        });
        CCScene* scene = KVWorldMapScreenView::createScene();
        setDebugLogSink(nullptr);
        ASSERT_NE(scene, nullptr);
        // The screen view is the scene's first child; the backdrop is looked up on it by tag.
        auto* view = static_cast<CCNode*>(scene->getChildren()->objectAtIndex(0));
        auto* background = dynamic_cast<CCSprite*>(view->getChildByTag(KVWorldMapScreenView::kBackgroundTag));
        ASSERT_NE(background, nullptr);
        EXPECT_TRUE(background->isFrameDisplayed(
            CCSpriteFrameCache::getInstance()->findSpriteFrameByName(c.backdrop)));
        // Content size times scale is the size on screen. Both dimensions must reach the window's
        // size, so no edge of the window is left uncovered.
        EXPECT_GE(background->getContentSize().width * background->getScale(), win.width);
        EXPECT_GE(background->getContentSize().height * background->getScale(), win.height);
        EXPECT_EQ(!logged.empty(), c.logged) << logged;
    }
    // The multiplayer maps keep the menus' backdrop.
    KVGameSetup::getInstance()->solo = false;
    CCScene* huddle = KVWorldMapScreenView::createScene();
    auto* view = static_cast<CCNode*>(huddle->getChildren()->objectAtIndex(0));
    auto* background = dynamic_cast<CCSprite*>(view->getChildByTag(KVWorldMapScreenView::kBackgroundTag));
    ASSERT_NE(background, nullptr);
    EXPECT_TRUE(background->isFrameDisplayed(
        CCSpriteFrameCache::getInstance()->findSpriteFrameByName("KV_Fond.png")));
}

// Opens the Prologue map and checks the carousel against the chapter data. It then steps with the
// arrow keys, reopens the map on remembered missions near both ends, and finally taps the first
// bubble through the loading screen into gameplay.
TEST_F(FrontEndTest, TheWorldMapBrowsesThePrologueAndStartsTheCurrentMission) {
    KVWorldMapScreenView* map = openPrologue();
    ASSERT_NE(map, nullptr);
    KVInteractivePictureItem* panel = map->getStarPanel();
    ASSERT_NE(panel, nullptr);
    KVScrollScalableItem* carousel = panel->getCarousel();
    ASSERT_NE(carousel, nullptr);
    // The whole campaign, one bubble a mission, and the empty end.
    const int missions = static_cast<int>(
        kvdata::arrayAt(kvdata::dictAt(KVGameParameters::getInstance()->getChapters(), "Prologue"),
                        "mission_list")
            ->count());
    ASSERT_GT(missions, 30);
    EXPECT_EQ(carousel->getCount(), missions + 1);
    EXPECT_FLOAT_EQ(carousel->getPitch(), KVWorldMapScreenView::kArrowStep) << "the arrows step one bubble";
    EXPECT_EQ(carousel->getCurrentIndex(), 0);
    EXPECT_EQ(map->getPageCount(), missions - 1);
    // On the first bubble only the next arrow shows.
    EXPECT_FALSE(map->getPreviousMenu()->isVisible());
    EXPECT_TRUE(map->getNextMenu()->isVisible());
    auto title = [&panel] {
        return std::string(
            static_cast<CCLabelTTF*>(panel->getChildByTag(KVInteractivePictureItem::kTitleTag))->getString());
    };
    EXPECT_EQ(title(), "First Dive");
    auto* second = static_cast<KVMissionItem*>(carousel->entryAt(1));
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->isEnabled()) << "a locked mission";

    pressKey("TOUCH_RIGHT");
    EXPECT_EQ(map->getCurrentPage(), 1);
    // A second press while the carousel is still moving is dropped. Half a second of run time lets
    // the move finish before the checks.
    pressKey("TOUCH_RIGHT"); // the row is still moving: ignored
    EXPECT_EQ(map->getCurrentPage(), 1);
    run(0.5f);
    EXPECT_EQ(carousel->getCurrentIndex(), 1);
    EXPECT_EQ(title(), "Crab Reef");
    EXPECT_TRUE(map->getNextMenu()->isVisible()) << "the lagoon gate follows";
    EXPECT_TRUE(map->getPreviousMenu()->isVisible());
    EXPECT_FALSE(second->isEnabled()) << "still locked when current";
    // Moving onto a bubble also records its mission as the last one looked at.
    EXPECT_EQ(KVPlayerParameters::getInstance()->getLastPlayedMission(), "M01b");
    pressKey("TOUCH_RIGHT");
    run(0.5f);
    EXPECT_EQ(map->getCurrentPage(), 2);
    EXPECT_EQ(title(), "Lagoon Gate");
    EXPECT_TRUE(map->getNextMenu()->isVisible()) << "the coconut reef follows";

    // Back to the main menu and into the map again, the bubble of `mission` looked at last.
    auto reopenOn = [&](const char* mission) {
        KVPlayerParameters::getInstance()->setLastPlayedMission(kvdata::newString(mission));
        menu->changeState(KVMenuManager::kMainMenuState);
        frame();
        map = openPrologue();
        panel = map != nullptr ? map->getStarPanel() : nullptr;
        carousel = panel != nullptr ? panel->getCarousel() : nullptr;
        return carousel != nullptr;
    };

    // The map opens on the bubble looked at last: next to the end of the campaign, one step
    // reaches the last mission, the next arrow goes and a further step does nothing.
    ASSERT_TRUE(reopenOn("C1M04"));
    // Reopening on C1M04 lands one bubble before the last, at page missions - 2.
    EXPECT_EQ(map->getCurrentPage(), missions - 2);
    pressKey("TOUCH_RIGHT");
    run(0.5f);
    EXPECT_EQ(map->getCurrentPage(), missions - 1);
    EXPECT_EQ(carousel->getCurrentIndex(), missions - 1);
    EXPECT_EQ(KVPlayerParameters::getInstance()->getLastPlayedMission(), "C1M05");
    EXPECT_FALSE(map->getNextMenu()->isVisible());
    EXPECT_TRUE(map->getPreviousMenu()->isVisible());
    // Already on the last bubble, another right press leaves the page unchanged.
    pressKey("TOUCH_RIGHT"); // nothing further
    run(0.5f);
    EXPECT_EQ(map->getCurrentPage(), missions - 1);
    // The loop presses left twice, for pages missions - 1 and missions - 2. That brings the
    // carousel from missions - 1 back to missions - 3.
    for (int page = missions - 1; page > missions - 3; --page) {
        pressKey("TOUCH_LEFT");
        run(0.5f);
    }
    EXPECT_EQ(carousel->getCurrentIndex(), missions - 3);
    EXPECT_TRUE(map->getNextMenu()->isVisible());

    // Back on the first bubble.
    ASSERT_TRUE(reopenOn("M01a"));
    EXPECT_EQ(carousel->getCurrentIndex(), 0);
    EXPECT_EQ(title(), "First Dive");

    // The current bubble leads through the loading screen to the mission, which fades in.
    CCNode* first = carousel->entryAt(0);
    ASSERT_TRUE(static_cast<KVMissionItem*>(first)->isEnabled());
    // The tap goes to the bubble's centre, converted to world space because tap takes window
    // coordinates.
    const CCPoint at = first->convertToWorldSpace(
        CCPoint(first->getContentSize().width / 2, first->getContentSize().height / 2));
    tap(at.x, at.y);
    ASSERT_NE(menu->getMissionName(), nullptr);
    EXPECT_STREQ(menu->getMissionName()->c_str(), "M01a");
    // The first frame shows the loading screen. The second frame hands the mission and chapter to
    // the game set-up and enters the in-game state. The gameplay scene is running after 0.6 s
    // more, once it has faded in.
    frame();
    EXPECT_TRUE(director->getRunningScene()->isKindOf("KVLoadingScreenView"));
    frame();
    EXPECT_STREQ(KVGameSetup::getInstance()->getMissionName()->c_str(), "M01a");
    EXPECT_STREQ(KVGameSetup::getInstance()->getChapterName()->c_str(), "Prologue");
    EXPECT_EQ(menu->getCurrentState(), KVMenuManager::kInGameState);
    run(0.6f);
    EXPECT_TRUE(director->getRunningScene()->isKindOf("KVGameplayScene"));
}

// Builds a three-mission dictionary with B locked. The carousel then shows only A and C plus the
// empty end. Asking the panel for position 1 must show C, because the position counts shown
// bubbles, not item numbers.
TEST_F(FrontEndTest, ThePanelShowsTheMissionOfTheBubbleAtAPositionWhenMissionsAreHidden) {
    // Item numbers 0, 1 (hidden) and 2: the second bubble is mission "C", not the hidden "B".
    kvdata::Dict* missions = kvdata::newDict();
    const struct {
        const char* name;
        int status;
    } rows[] = {{"A", 0}, {"B", 1}, {"C", 0}};
    for (int i = 0; i < 3; ++i) {
        kvdata::Dict* entry = kvdata::newDict();
        kvdata::setInt(entry, "status_locked", rows[i].status);
        kvdata::setInt(entry, "item_number", i);
        kvdata::setInt(entry, "max_star", 0);
        // C alone has hidden_locked 0, so its secret shows as earned. surviva_locked 1 keeps its
        // survival mark hidden.
        kvdata::setInt(entry, "hidden_locked", i == 2 ? 0 : 1);
        kvdata::setInt(entry, "surviva_locked", 1);
        kvdata::setInt(entry, "speed_locked", 1);
        // speed_number 3 is what appears in the speed caption, "Speed (3)".
        kvdata::setInt(entry, "speed_number", 3);
        missions->setObject(entry, rows[i].name);
    }
    KVInteractivePictureItem* panel = KVInteractivePictureItem::createWithMissions(missions);
    ASSERT_NE(panel, nullptr);
    // The panel is added to the running scene for the test and removed from it at the end.
    director->getRunningScene()->addChild(panel);
    KVScrollScalableItem* carousel = panel->getCarousel();
    EXPECT_EQ(carousel->getCount(), 3) << "A, C and the empty end";
    // The position is passed as an int value object, with a null sender; the test's own reference
    // is released after the call.
    auto* index = new CCValue<int>(1);
    panel->showMission(nullptr, index);
    index->release();
    EXPECT_STREQ(
        static_cast<CCLabelTTF*>(panel->getChildByTag(KVInteractivePictureItem::kTitleTag))->getString(),
        "C");
    EXPECT_EQ(KVPlayerParameters::getInstance()->getLastPlayedMission(), "C");
    EXPECT_TRUE(panel->getChildByTag(KVInteractivePictureItem::kSecretEarnedTag)->isVisible());
    EXPECT_FALSE(panel->getChildByTag(KVInteractivePictureItem::kSecretMissingTag)->isVisible());
    EXPECT_FALSE(panel->getChildByTag(KVInteractivePictureItem::kSurvivalEarnedTag)->isVisible());
    EXPECT_STREQ(static_cast<CCLabelTTF*>(panel->getChildByTag(KVInteractivePictureItem::kSpeedCaptionTag))
                     ->getString(),
                 "Speed (3)");
    panel->removeFromParent(true);
}

// Runs the same loop of screens ten times and compares counts against the first pass.
TEST_F(FrontEndTest, TenRoundTripsThroughTheMenusLeaveNothingBehind) {
    // Main menu -> world map -> main menu -> about -> main menu, ten times: every screen left is
    // freed (its key observer gone), its carousel overlays are taken off the director and no
    // texture piles up. The sanitizer build checks the rest for leaks at exit.
    menu->changeState(KVMenuManager::kMainMenuState);
    frame();
    CCNotificationCenter* centre = CCNotificationCenter::getInstance();
    const std::string keyPress = ccEventKeyPress()->c_str();
    unsigned keyObservers = 0;
    unsigned textures = 0;
    for (int trip = 1; trip <= 10; ++trip) {
        SCOPED_TRACE(trip);
        KVWorldMapScreenView* map = openPrologue();
        ASSERT_NE(map, nullptr);
        // While the map is open, its carousel adds exactly two overlay views to the director. Both
        // must be gone once the main menu is back.
        EXPECT_EQ(director->getOverlayViews().size(), 2u) << "the carousel's touch and scroll views";
        pressKey("TOUCH_RIGHT");
        run(0.3f);
        const CCPoint back = centreOf(map->getChildByTag(KVWorldMapScreenView::kBackTag));
        tap(back.x, back.y);
        frame();
        ASSERT_EQ(menu->getCurrentState(), KVMenuManager::kMainMenuState);
        menu->changeState(KVMenuManager::kAboutState);
        frame();
        auto* about = runningView<KVScreenView>("KVAboutScreenView");
        ASSERT_NE(about, nullptr);
        pressKey("TOUCH_RIGHT");
        run(0.3f);
        // Child tag 2 of the about screen is the button the test taps to go back to the main menu.
        const CCPoint aboutBack = centreOf(about->getChildByTag(2));
        tap(aboutBack.x, aboutBack.y);
        frame();
        frame();
        ASSERT_NE(runningView<KVMainMenuScreenView>("KVMainMenuScreenView"), nullptr);
        EXPECT_TRUE(director->getOverlayViews().empty());
        // The baselines are taken after the first full trip, so anything cached during that first
        // trip counts as normal. Every later trip must end with the same number of key-press
        // observers and textures.
        if (trip == 1) {
            keyObservers = centre->registrationCount(keyPress);
            textures = CCTextureCache::getInstance()->count();
        }
        EXPECT_EQ(centre->registrationCount(keyPress), keyObservers);
        EXPECT_EQ(CCTextureCache::getInstance()->count(), textures);
    }
}

} // namespace
