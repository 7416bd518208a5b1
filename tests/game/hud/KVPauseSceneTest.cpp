// The pause screen over a running mission: the keys that open and close it, the three paused
// flags, the touches it keeps, and the pearls, played marks and scenes of Restart and Quit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "HudFixture.h"
#include "engine/base/CCArray.h"
#include "engine/base/CCLocalizationManager.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScene.h"
#include "engine/files/CCResourceIndex.h"
#include "engine/input/CCTouch.h"
#include "engine/nodes/CCMenuItemSprite.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/app/KVGlobalNames.h"
#include "game/chatter/KVChatterManager.h"
#include "game/data/KVGameSetup.h"
#include "game/data/KVPlayerParameters.h"
#include "game/hud/KVLabelWithShadow.h"
#include "game/hud/KVPauseScene.h"
#include "game/menu/KVMenuManager.h"
#include "game/menu/KVPopUpItemScreenView.h"
#include "game/model/KVGameController.h"
#include "game/model/KVGameModel.h"
#include "game/pawns/KVTurnManager.h"
#include "game/score/KVScoreManagerSolo.h"
#include "game/world/KVActionEvent.h"

using namespace kvengine;

namespace {

void pressKey(const char* key) {
    CCNotificationCenter::getInstance()->postNotification(ccEventKeyPress(), kvdata::newString(key));
}

int pauseScreens(KVHudLayer* hud) {
    int count = 0;
    if (CCArray* children = hud->getChildren())
        for (unsigned i = 0; i < children->count(); ++i)
            count += static_cast<CCNode*>(children->objectAtIndex(i))->isKindOf("KVPauseScene") ? 1 : 0;
    return count;
}

KVPauseScene* pauseScreenOf(KVHudLayer* hud) {
    if (CCArray* children = hud->getChildren())
        for (unsigned i = 0; i < children->count(); ++i)
            if (static_cast<CCNode*>(children->objectAtIndex(i))->isKindOf("KVPauseScene"))
                return static_cast<KVPauseScene*>(children->objectAtIndex(i));
    return nullptr;
}

class PauseSceneTest : public hudtest::HudFixture {
protected:
    /// The three paused flags agree with `paused`.
    static void expectPaused(KVGameplayScene* scene, bool paused) {
        EXPECT_EQ(scene->getGameController()->paused, paused);
        EXPECT_EQ(scene->getGameModel()->getTurnManager()->isPaused(), paused);
        auto* score = dynamic_cast<KVScoreManagerSolo*>(scene->getGameModel()->getScoreManager());
        ASSERT_NE(score, nullptr);
        EXPECT_EQ(score->isPaused(), paused);
    }
};

TEST_F(PauseSceneTest, EscapeOpensItAndASecondEscapeClosesItOnlyFromATenthOfASecondOn) {
    KVGameplayScene* scene = startMission();
    ASSERT_NE(scene, nullptr);
    KVHudLayer* hud = hudOf(scene);
    menutest::Recorder posts;
    posts.observe(EVENT_BUTTON_VALIDATED_LIGHT);
    pressKey("TOUCH_ESCAPE");
    ASSERT_EQ(pauseScreens(hud), 1);
    expectPaused(scene, true);
    // The key that opened it, or another one in the same frame, does not close it; nor does a
    // second pause open over it.
    pressKey("TOUCH_ESCAPE");
    frame();
    EXPECT_EQ(pauseScreens(hud), 1);
    run(0.1f);
    frame();
    pressKey("TOUCH_SPACE");
    EXPECT_EQ(pauseScreens(hud), 0);
    expectPaused(scene, false);
    // Every key press reaches the HUD's pause button, which clicks even when it opens nothing.
    EXPECT_EQ(posts.count("EVENT_BUTTON_VALIDATED_LIGHT"), 3);
    // Space opens it as well; once the match is decided neither key does.
    pressKey("TOUCH_SPACE");
    EXPECT_EQ(pauseScreens(hud), 1);
    run(0.2f);
    pauseScreenOf(hud)->onContinue(nullptr);
    EXPECT_EQ(pauseScreens(hud), 0);
    soloScore(scene)->requestDefeat();
    pressKey("TOUCH_ESCAPE");
    EXPECT_EQ(pauseScreens(hud), 0);
    EXPECT_EQ(posts.count("EVENT_BUTTON_VALIDATED_LIGHT"), 5);
}

// A story dialogue over the mission keeps the pause keys: no pause screen waits under it, to show
// up when the dialogue ends. A hint is read beside the play and leaves them to the player: the
// pause screen opens over the mission and the hint steps aside under it (it would stand over the
// screen and take its touches), to come back at its page after Continue.
TEST_F(PauseSceneTest, PauseKeysOpenNothingUnderAStoryAndPutAHintAside) {
    KVGameplayScene* scene = startMission();
    ASSERT_NE(scene, nullptr);
    KVHudLayer* hud = hudOf(scene);
    KVChatterManager* chatter = KVChatterManager::getInstance();
    chatter->setHostScene(scene);
    chatter->loadChatter("M01a_chatin");
    chatter->startChatter();
    ASSERT_TRUE(chatter->isChatterRunning());
    for (const char* key : {"TOUCH_ESCAPE", "TOUCH_SPACE"})
        pressKey(key);
    EXPECT_EQ(pauseScreens(hud), 0);
    expectPaused(scene, false);
    chatter->endChatter();
    frame();
    // The opening's end starts the controls' light box: a hint.
    ASSERT_TRUE(chatter->isChatterRunning());
    EXPECT_EQ(chatter->getLoadedChatterName(), "M01a_chatlt");
    frames(2);
    ASSERT_TRUE(chatter->getDialogueScene()->isVisible());
    const int page = chatter->getStep();
    pressKey("TOUCH_ESCAPE");
    EXPECT_EQ(pauseScreens(hud), 1) << "Escape was ignored under the hint";
    expectPaused(scene, true);
    frame();
    EXPECT_TRUE(chatter->isChatterRunning()) << "the pause ended the hint";
    EXPECT_FALSE(chatter->getDialogueScene()->isVisible()) << "the hint stood over the pause screen";
    run(0.2f);
    pauseScreenOf(hud)->onContinue(nullptr);
    EXPECT_EQ(pauseScreens(hud), 0);
    frame();
    ASSERT_TRUE(chatter->isChatterRunning());
    EXPECT_TRUE(chatter->getDialogueScene()->isVisible()) << "the hint did not come back";
    EXPECT_EQ(chatter->getStep(), page);
    chatter->endChatter();
    frame();
    ASSERT_FALSE(chatter->isChatterRunning());
    EXPECT_EQ(pauseScreens(hud), 0) << "nothing was waiting under the dialogues";
    pressKey("TOUCH_ESCAPE");
    EXPECT_EQ(pauseScreens(hud), 1) << "the keys are the HUD's again";
}

// A banner showing when the game is paused (the objective's, the turn's) ends at once: it stood
// under the pause screen's dim, its words across the buttons, and the pause screen says the
// objective itself.
TEST_F(PauseSceneTest, TheBannerShowingEndsWhenThePauseScreenOpens) {
    KVGameplayScene* scene = startMission();
    ASSERT_NE(scene, nullptr);
    KVHudLayer* hud = hudOf(scene);
    KVGameSetup::getInstance()->setMissionObjective(kvdata::newString("Reach the gate on the far right"));
    hud->onMissionObjective(nullptr);
    run(0.5f);
    ASSERT_NE(hud->getBannerPanel(), nullptr);
    ASSERT_GT(hud->getBannerPanel()->getOpacity(), 200) << "the banner shows";
    ASSERT_GT(hud->getObjectiveLabel()->getOpacity(), 200);
    pressKey("TOUCH_ESCAPE");
    ASSERT_EQ(pauseScreens(hud), 1);
    run(1.0f);
    EXPECT_EQ(hud->getBannerPanel()->getOpacity(), 0);
    EXPECT_EQ(hud->getObjectiveLabel()->getOpacity(), 0);
    EXPECT_EQ(hud->getObjectiveLabel()->numberOfRunningActions(), 0u) << "no fade brings it back";
    pauseScreenOf(hud)->onContinue(nullptr);
    run(0.5f);
    EXPECT_EQ(hud->getObjectiveLabel()->getOpacity(), 0) << "nor does Continue";
}

// The objective stands centred over the column of buttons: its drawn words reach as far left of
// the column's centre line as right of it, a short line and a long one wrapped over two.
TEST_F(PauseSceneTest, TheObjectiveIsDrawnCentredOverTheButtons) {
    KVGameplayScene* scene = startMission();
    ASSERT_NE(scene, nullptr);
    KVHudLayer* hud = hudOf(scene);
    for (const char* objective :
         {"Knock the crabs out", "Knock every crab out of the reef before the tide turns, and keep all of "
                                 "your kelvos in the water until the very last turn of the match"}) {
        SCOPED_TRACE(objective);
        KVGameSetup::getInstance()->setMissionObjective(kvdata::newString(objective));
        hud->onPauseButton(nullptr);
        KVPauseScene* pause = pauseScreenOf(hud);
        ASSERT_NE(pause, nullptr);
        CCNode* title = pause->getChildByTag(KVPauseScene::kTitleTag);
        CCNode* button = pause->getChildByTag(KVPauseScene::kContinueTag);
        ASSERT_NE(title, nullptr);
        ASSERT_NE(button, nullptr);
        // Under the centre of the column of buttons, as the column's own centre line.
        EXPECT_FLOAT_EQ(title->getPosition().x, button->getPosition().x);
        EXPECT_EQ(title->getAnchorPoint().x, 0.5f);
        // Drawn alone at half its size around its centre (so that its whole box fits the test's
        // window), its white text reaches as far left of that centre as right of it.
        const float scale = director->getContentScaleFactor();
        const CCSize window = director->getWinSize();
        const CCPoint centre(window.width / 4, window.height / 4);
        title->setScale(0.5f);
        title->setPosition(centre);
        useFrameDrawingState();
        clear();
        title->visit();
        const std::vector<uint8_t> pixels = gl.readAll();
        int left = gl.width(), right = -1;
        for (int y = 0; y < gl.height(); ++y)
            for (int x = 0; x < gl.width(); ++x) {
                const uint8_t* p = &pixels[(static_cast<size_t>(y) * gl.width() + x) * 4];
                if (p[0] > 128 && p[1] > 128 && p[2] > 128)
                    left = std::min(left, x), right = std::max(right, x);
            }
        ASSERT_GE(right, left) << "no objective drawn";
        EXPECT_GT(left, 0) << "the text reaches the window's edge";
        EXPECT_NEAR((left + right + 1) / 2.0f, centre.x * scale, 3.0f)
            << "text from " << left << " to " << right;
        run(0.2f);
        pause->onContinue(nullptr);
    }
}

// The longest mission objectives of every language fit the band above the buttons of the
// narrowest window without falling below the smallest legible size.
TEST_F(PauseSceneTest, TheLongestObjectivesFitThePauseInEveryLanguage) {
    useWindow(800);
    KVHudLayer* hud = KVHudLayer::create();
    ASSERT_NE(hud, nullptr);
    std::vector<std::string> keys = {"M01a_objective", "M01b_objective", "M01c_objective"};
    for (const char* chapter : {"C0M%02d_objective", "C1M%02d_objective"})
        for (int i = 1; i < 100; ++i) {
            char key[32];
            std::snprintf(key, sizeof key, chapter, i);
            keys.push_back(key);
        }
    for (int language = 0; language < 5; ++language) {
        SCOPED_TRACE(language);
        KVGameSetup::getInstance()->setLanguage(language);
        std::vector<CCString*> objectives;
        for (const std::string& key : keys)
            if (CCString* objective = getLocalizedString(key)) objectives.push_back(objective);
        ASSERT_GT(objectives.size(), 20u) << "the objectives were not found";
        // The three longest only: measuring every objective takes seconds in a slow build.
        std::sort(objectives.begin(), objectives.end(),
                  [](CCString* a, CCString* b) { return a->text.size() > b->text.size(); });
        objectives.resize(3);
        for (CCString* objective : objectives) {
            KVGameSetup::getInstance()->setMissionObjective(objective);
            auto* pause = new KVPauseScene(hud);
            pause->autorelease();
            ASSERT_NE(pause->getChildByTag(KVPauseScene::kTitleTag), nullptr) << objective->c_str();
        }
    }
    KVGameSetup::getInstance()->setLanguage(0);
    useWindow(960);
    for (const std::string& line : logLines)
        EXPECT_EQ(line.find("does not fit"), std::string::npos) << line;
}

// The quit question stands clear of the objective on every desktop shape, in every language: its
// frame (centred on the window, as every message pop-up's) covers no part of the box the objective
// is written in, the longest objective of the language included, and that box stays under the HUD's
// top row, its pause button and the skip hint under the skip button.
TEST_F(PauseSceneTest, TheQuitQuestionLeavesTheObjectiveClearOnEveryDesktopInEveryLanguage) {
    struct Desktop {
        int width, height;
    };
    auto text = [](const CCRect& r) {
        char line[96];
        std::snprintf(line, sizeof line, "(%.1f, %.1f)-(%.1f, %.1f)", rectGetMinX(r), rectGetMinY(r),
                      rectGetMaxX(r), rectGetMaxY(r));
        return std::string(line);
    };
    for (const Desktop desktop : {Desktop{1280, 1024}, Desktop{1920, 1080}, Desktop{2560, 1080}}) {
        SCOPED_TRACE(std::to_string(desktop.width) + "x" + std::to_string(desktop.height));
        ASSERT_NO_FATAL_FAILURE(useDesktop(desktop.width, desktop.height));
        KVHudLayer* hud = KVHudLayer::create();
        ASSERT_NE(hud, nullptr);
        ASSERT_NE(hud->getPauseButton(), nullptr);
        ASSERT_NE(hud->getSkipHint(), nullptr);
        // The top row's lowest edge: the skip hint hangs under the buttons.
        const CCRect pauseButton = menutest::windowBox(hud->getPauseButton());
        const CCRect skipHint = menutest::windowBox(hud->getSkipHint());
        for (int language = 0; language < 5; ++language) {
            SCOPED_TRACE("language " + std::to_string(language));
            KVGameSetup::getInstance()->setLanguage(language);
            CCString* longest = nullptr;
            for (const char* chapter : {"C0M%02d_objective", "C1M%02d_objective"})
                for (int i = 1; i < 30; ++i) {
                    char key[32];
                    std::snprintf(key, sizeof key, chapter, i);
                    CCString* objective = getLocalizedString(key);
                    if (objective != nullptr &&
                        (longest == nullptr || objective->text.size() > longest->text.size()))
                        longest = objective;
                }
            ASSERT_NE(longest, nullptr);
            KVGameSetup::getInstance()->setMissionObjective(longest);
            auto* pause = new KVPauseScene(hud);
            pause->autorelease();
            auto* question = new KVPopUpItemScreenView();
            question->autorelease();
            question->initWithKind(KVPauseScene::kQuitPopUpKind);
            CCNode* title = pause->getChildByTag(KVPauseScene::kTitleTag);
            CCNode* frame = question->getChildByTag(KVPopUpItemScreenView::kFrameTag);
            ASSERT_NE(title, nullptr);
            ASSERT_NE(frame, nullptr);
            const CCRect words = menutest::windowBox(title);
            const CCRect covered = menutest::windowBox(frame);
            EXPECT_GE(rectGetMinY(words), rectGetMaxY(covered))
                << "the question's frame " << text(covered) << " covers the objective's box " << text(words);
            EXPECT_LE(rectGetMaxY(words), rectGetMinY(pauseButton))
                << "the objective's box " << text(words) << " reaches the HUD's pause button "
                << text(pauseButton);
            EXPECT_LE(rectGetMaxY(words), rectGetMinY(skipHint))
                << "the objective's box " << text(words) << " reaches the HUD's skip hint " << text(skipHint);
        }
        dropDesktop();
    }
    KVGameSetup::getInstance()->setLanguage(0);
    for (const std::string& line : logLines)
        EXPECT_EQ(line.find("does not fit"), std::string::npos) << line;
}

TEST_F(PauseSceneTest, PauseFreezesTurnsScoreAndControllerAndContinueResumes) {
    KVGameplayScene* scene = startMission();
    ASSERT_NE(scene, nullptr);
    KVHudLayer* hud = hudOf(scene);
    hud->onPauseButton(nullptr);
    ASSERT_EQ(pauseScreens(hud), 1);
    expectPaused(scene, true);
    // Skip and the consumables do nothing while paused.
    menutest::Recorder posts;
    posts.observe(EVENT_SKIP_TURN);
    hud->onSkipTurnButton(nullptr);
    EXPECT_EQ(posts.count("EVENT_SKIP_TURN"), 0);
    const int turns = soloScore(scene)->getPlayerTurns();
    run(2.0f);
    EXPECT_EQ(soloScore(scene)->getPlayerTurns(), turns);
    // A touch on the backdrop is kept; one on a button goes to the button.
    KVPauseScene* pause = pauseScreenOf(hud);
    ASSERT_NE(pause, nullptr);
    auto* touch = new CCTouch();
    const CCPoint backdrop = director->convertToUI(CCPoint(60, 60));
    touch->setTouchInfo(0, backdrop.x, backdrop.y);
    EXPECT_TRUE(pause->touchBegan(touch, nullptr));
    const CCPoint button =
        director->convertToUI(pause->getChildByTag(KVPauseScene::kContinueTag)->getPosition());
    touch->setTouchInfo(0, button.x, button.y);
    EXPECT_FALSE(pause->touchBegan(touch, nullptr));
    touch->release();
    pause->onContinue(nullptr);
    expectPaused(scene, false);
    EXPECT_EQ(pauseScreens(hud), 0);
}

TEST_F(PauseSceneTest, RestartBanksThePearlsDoubledByAPearlfishAndLoadsTheMissionAgain) {
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    profile->addConsumable("pearlfish", 1);
    KVGameplayScene* scene = startMission();
    ASSERT_NE(scene, nullptr);
    menutest::Recorder played;
    played.observe(EVENT_MISSION_SET_STATUS_PLAYED);
    const int pearls = profile->getPearlAmount();
    CCNotificationCenter::getInstance()->postNotification(
        EVENT_ACTION, KVActionEvent::create(KVActionEvent::Points, 20, 0.0f, nullptr, nullptr));
    ASSERT_EQ(soloScore(scene)->getScore(), 20);
    hudOf(scene)->onPauseButton(nullptr);
    KVPauseScene* pause = pauseScreenOf(hudOf(scene));
    ASSERT_NE(pause, nullptr);
    pause->onRestart(nullptr);
    EXPECT_EQ(profile->getPearlAmount(), pearls + 40);
    EXPECT_EQ(played.count("EVENT_MISSION_SET_STATUS_PLAYED"), 1);
    frame();
    CCScene* next = director->getRunningScene();
    ASSERT_NE(next, nullptr);
    EXPECT_STREQ(next->className(), "KVLoadingScreenView");
}

TEST_F(PauseSceneTest, QuitAsksFirstCancelKeepsTheMissionAndOkSavesAndLeadsToTheWorldMap) {
    KVGameplayScene* scene = startMission();
    ASSERT_NE(scene, nullptr);
    KVHudLayer* hud = hudOf(scene);
    menutest::Recorder played;
    played.observe(EVENT_MISSION_SET_STATUS_PLAYED);
    hud->onPauseButton(nullptr);
    KVPauseScene* pause = pauseScreenOf(hud);
    ASSERT_NE(pause, nullptr);
    pause->onQuit(nullptr);
    frame();
    EXPECT_EQ(KVMenuManager::getInstance()->popUpKind, KVPauseScene::kQuitPopUpKind);
    // Cancel: the mission and the pause screen stay.
    CCScene* popUp = KVMenuManager::getInstance()->getPopUpScene();
    ASSERT_NE(popUp, nullptr);
    auto* view = dynamic_cast<KVPopUpItemScreenView*>(popUp->getChildren()->objectAtIndex(0));
    ASSERT_NE(view, nullptr);
    view->onCancel(nullptr);
    run(0.5f);
    EXPECT_EQ(director->getRunningScene(), scene);
    EXPECT_EQ(pauseScreens(hud), 1);
    // OK: saved, marked played, the world map's loading screen.
    pause->onQuit(nullptr);
    frame();
    EXPECT_EQ(confirmPopUp(), KVPauseScene::kQuitPopUpKind);
    frame();
    EXPECT_EQ(played.count("EVENT_MISSION_SET_STATUS_PLAYED"), 1);
    EXPECT_FALSE(KVGameSetup::getInstance()->escapeKeyBlocked);
    EXPECT_EQ(kvdata::textOf(KVGameSetup::getInstance()->getChapterName()), "");
    CCScene* next = director->getRunningScene();
    ASSERT_NE(next, nullptr);
    EXPECT_STREQ(next->className(), "KVLoadingScreenView");
}

TEST_F(PauseSceneTest, TheQuitConfirmationsButtonsGetTheTouchesOnThem) {
    KVGameplayScene* scene = startMission();
    ASSERT_NE(scene, nullptr);
    hudOf(scene)->onPauseButton(nullptr);
    KVPauseScene* pause = pauseScreenOf(hudOf(scene));
    ASSERT_NE(pause, nullptr);
    pause->onQuit(nullptr);
    frame();
    CCScene* popUp = KVMenuManager::getInstance()->getPopUpScene();
    ASSERT_NE(popUp, nullptr);
    auto* view = dynamic_cast<KVPopUpItemScreenView*>(popUp->getChildren()->objectAtIndex(0));
    ASSERT_NE(view, nullptr);
    // Neither button lies over one of the pause screen's: the pause screen must not keep them.
    auto* touch = new CCTouch();
    for (int tag : {KVPopUpItemScreenView::kOkTag, KVPopUpItemScreenView::kCancelTag}) {
        CCNode* button = view->getChildByTag(tag);
        ASSERT_NE(button, nullptr);
        const CCPoint at = director->convertToUI(button->getPosition());
        touch->setTouchInfo(0, at.x, at.y);
        EXPECT_FALSE(pause->touchBegan(touch, nullptr))
            << "the pause screen kept the touch on button " << tag;
    }
    // Once the confirmation is cancelled the pause screen keeps the touches off its buttons again.
    view->onCancel(nullptr);
    run(0.5f);
    const CCPoint backdrop = director->convertToUI(CCPoint(60, 60));
    touch->setTouchInfo(0, backdrop.x, backdrop.y);
    EXPECT_TRUE(pause->touchBegan(touch, nullptr));
    touch->release();
}

TEST_F(PauseSceneTest, ItsButtonsAreMadeAfterTheWayIntoTheMissionEmptiedTheFrameCache) {
    KVGameplayScene* scene = startMission();
    ASSERT_NE(scene, nullptr);
    // A loading screen on the way in drops every frame, the menus' buttons among them.
    CCSpriteFrameCache::getInstance()->removeAllSpriteFrames();
    hudOf(scene)->onPauseButton(nullptr);
    KVPauseScene* pause = pauseScreenOf(hudOf(scene));
    ASSERT_NE(pause, nullptr);
    for (int tag : {KVPauseScene::kContinueTag, KVPauseScene::kRestartTag, KVPauseScene::kQuitTag})
        EXPECT_NE(pause->getChildByTag(tag), nullptr) << "no button with tag " << tag;
}

TEST_F(PauseSceneTest, TheMissionLoadsWhatThePauseNeedsAndThePauseLoadsNothingMore) {
    // The way in drops every frame; the mission's own loading puts back the buttons and the quit
    // question's frames, not the menus' backgrounds, and the first pause finds them ready.
    CCSpriteFrameCache* frames = CCSpriteFrameCache::getInstance();
    frames->removeAllSpriteFrames();
    KVGameplayScene* scene = startMission();
    ASSERT_NE(scene, nullptr);
    for (const char* frame : {"Kv_BT_Up.png", "KV_PopupWindow.png", "Bg_PopUp.png"})
        EXPECT_TRUE(frames->hasSpriteFrame(frame)) << frame << " is not loaded with the mission";
    // A menu-only picture: loading every menu sheet at the pause is what made it slow.
    const char* menuOnly = "KV_Fond.png";
    ASSERT_FALSE(frames->hasSpriteFrame(menuOnly));

    // A dialogue's end takes its sheet's frames out, the dimmer they share among them.
    CCResourceIndex* index = CCResourceIndex::getInstance();
    ASSERT_TRUE(index->containsFileName("characterchatter_88_ss.plist"));
    frames->removeSpriteFramesFromFile(index->pathForFileName("characterchatter_88_ss.plist").c_str());
    ASSERT_FALSE(frames->hasSpriteFrame("Bg_GreyLayer.png"));
    hudOf(scene)->onPauseButton(nullptr);
    KVPauseScene* pause = pauseScreenOf(hudOf(scene));
    ASSERT_NE(pause, nullptr);
    for (int tag : {KVPauseScene::kContinueTag, KVPauseScene::kRestartTag, KVPauseScene::kQuitTag})
        EXPECT_NE(pause->getChildByTag(tag), nullptr) << "no button with tag " << tag;
    EXPECT_TRUE(frames->hasSpriteFrame("Bg_GreyLayer.png")) << "the quit question's dimmer is back";
    EXPECT_FALSE(frames->hasSpriteFrame(menuOnly)) << "the pause loaded the menus' sheets";
}

} // namespace
