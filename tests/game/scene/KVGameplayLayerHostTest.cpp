// What the real gameplay layer and game controller make of the board in a running mission: taps
// on pearls in the player's and the enemies' turns, the flash of a pawn that joins after the
// first player turn, and the enemies' markers while the player has zoomed out.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <box2d/box2d.h>

#include "SceneFixture.h"
#include "game/objects/KVPearl.h"
#include "game/objects/KVSpawnEvent.h"
#include "game/views/KVPawnV.h"

using namespace kvengine;
using namespace kvscenetest;

namespace {

class LayerHostTest : public SceneTest {
protected:
    /// A mission of Chapter0 with its squad, shown at once; null when it cannot start.
    KVGameplayScene* startChapterMission(const char* mission) {
        KVGameSetup* setup = KVGameSetup::getInstance();
        setup->getTeamKelvoNames()->removeAllObjects();
        setup->getTeamHelmetNames()->removeAllObjects();
        setup->getTeamSpawnPoints()->removeAllObjects();
        setup->setChapterName(kvdata::newString("Chapter0"));
        setup->setMissionName(kvdata::newString(mission));
        setup->buildTeam();
        KVGameplayScene* scene = KVGameplayScene::create();
        if (scene != nullptr) director->replaceScene(scene);
        return scene;
    }
    /// The window point (UI, y down) of a level point in metres.
    CCPoint windowPoint(KVGameplayLayer* layer, float x, float y) const {
        return director->convertToUI(layer->convertToWorldSpace(CCPoint(x * 32.0f, y * 32.0f)));
    }
    /// A pearl of 5 dropped at (x, y) metres, as the pearl rewards drop one.
    static KVPearl* dropPearl(float x, float y) {
        auto* spot = new KVActor();
        (void)spot->init(); // the base init cannot fail
        spot->positionX = x;
        spot->positionY = y;
        auto* pearl = new KVPearl(spot, 5, 18);
        pearl->autorelease();
        spot->release();
        return pearl;
    }
    /// A level point in the middle of the window at least 4 m from `pawn`.
    static CCPoint pointAwayFrom(KVGameplayLayer* layer, KVPawn* pawn) {
        float px = 0.0f, py = 0.0f;
        pawn->getPosition(&px, &py);
        const CCSize window = CCDirector::getInstance()->getWinSize();
        for (const float share : {0.5f, 0.25f, 0.75f}) {
            const CCPoint m = layer->metresForViewPoint(CCPoint(window.width * share, window.height * 0.5f));
            if (std::hypot(m.x - px, m.y - py) >= 4.0f) return m;
        }
        return layer->metresForViewPoint(CCPoint(window.width * 0.1f, window.height * 0.5f));
    }
    /// A tap of the window at a level point, through the touch dispatcher.
    void tapAt(KVGameplayLayer* layer, const CCPoint& metres) {
        const CCPoint on = windowPoint(layer, metres.x, metres.y);
        CCTouchDispatcher::getInstance()->touchesBegan(at(on.x, on.y), nullptr);
        CCTouchDispatcher::getInstance()->touchesEnded(at(on.x, on.y), nullptr);
    }
    static KVPawnV* viewOf(KVGameplayLayer* layer, KVPawn* pawn) {
        CCMutableArray<KVActorV*>* views = layer->getViews();
        for (unsigned i = 0; views != nullptr && i < views->count(); ++i) {
            auto* view = dynamic_cast<KVPawnV*>(views->objectAtIndex(i));
            if (view != nullptr && view->getPawn() == pawn) return view;
        }
        return nullptr;
    }
    /// Skips the player's turns, as the HUD's skip button does, until an enemy's turn runs.
    bool skipToAnEnemysTurn(KVGameplayScene* scene, int limit) {
        KVGameController* controller = scene->getGameController();
        for (int i = 0; i < limit; ++i) {
            KVPawn* pawn = controller->getCurrentPawn();
            if (pawn != nullptr && pawn->isAIDriven()) return true;
            if (pawn != nullptr && pawn->isSelected())
                CCNotificationCenter::getInstance()->postNotification(EVENT_SKIP_TURN);
            frame();
        }
        return false;
    }
    static void pressKey(const char* name) {
        auto* key = new CCString(name);
        CCNotificationCenter::getInstance()->postNotification(ccEventKeyPress(), key, key);
        key->release();
    }
};

TEST_F(LayerHostTest, APearlIsTappedInEitherTurnAndTheTapNeverCountsAsUseless) {
    KVGameplayScene* scene = startChapterMission("C0M02");
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(playUntilStarted(scene));
    ASSERT_TRUE(playUntilPlayersTurn(scene, 600));
    KVGameplayLayer* layer = scene->getGameplayLayer();
    KVGameController* controller = scene->getGameController();
    Recorder posts(
        {EVENT_SINGLE_TAP, EVENT_USELESS_TAP_DURING_AI_TURN, EVENT_PULL_START, EVENT_PULL_RELEASE});

    // The player's turn: a tap on the pearl is the game's, and its point goes with the news.
    const CCPoint spot = pointAwayFrom(layer, controller->getCurrentPawn());
    dropPearl(spot.x, spot.y);
    frame();
    auto* tapRecognizer = new CCTapGestureRecognizer();
    EXPECT_TRUE(controller->shouldReceiveGesture(tapRecognizer, spot.x, spot.y));
    tapAt(layer, spot);
    EXPECT_EQ(posts.count("EVENT_SINGLE_TAP"), 1);
    EXPECT_EQ(posts.count("EVENT_PULL_START"), 0) << "not a tap on the kelvo";

    // A pull under way ends when the other finger taps a pearl.
    KVPawn* kelvo = controller->getCurrentPawn();
    float kx = 0.0f, ky = 0.0f;
    kelvo->getPosition(&kx, &ky);
    const CCPoint onKelvo = windowPoint(layer, kx, ky);
    CCTouchDispatcher* touches = CCTouchDispatcher::getInstance();
    touches->touchesBegan(at(onKelvo.x, onKelvo.y), nullptr);
    touches->touchesMoved(at(onKelvo.x - 60.0f, onKelvo.y), nullptr);
    ASSERT_EQ(posts.count("EVENT_PULL_START"), 1);
    dropPearl(spot.x, spot.y);
    controller->onTap(spot.x, spot.y);
    EXPECT_EQ(posts.count("EVENT_SINGLE_TAP"), 2);
    EXPECT_EQ(posts.count("EVENT_PULL_RELEASE"), 1);
    touches->touchesCancelled(at(onKelvo.x - 60.0f, onKelvo.y), nullptr);

    // The enemies' turn: the pearl is still taken; a tap on open water is the useless one. (An
    // enemy plays only with a kelvo near it: the kelvo is put next to the crab.)
    KVPawn* crab = KVPawnManager::getInstance()->getEnemyPawns()->objectAtIndex(0);
    ASSERT_NE(crab, nullptr);
    float cx = 0.0f, cy = 0.0f;
    crab->getPosition(&cx, &cy);
    kelvo->getBody()->SetTransform(b2Vec2(cx - 4.0f, cy), 0.0f);
    ASSERT_TRUE(skipToAnEnemysTurn(scene, 1200));
    ASSERT_NE(controller->getCurrentPawn(), nullptr);
    ASSERT_TRUE(controller->getCurrentPawn()->isAIDriven()) << "an enemy's turn";
    const CCPoint water = pointAwayFrom(layer, controller->getCurrentPawn());
    dropPearl(water.x, water.y);
    frame();
    EXPECT_TRUE(controller->shouldReceiveGesture(tapRecognizer, water.x, water.y));
    tapAt(layer, water);
    EXPECT_EQ(posts.count("EVENT_SINGLE_TAP"), 3);
    EXPECT_EQ(posts.count("EVENT_USELESS_TAP_DURING_AI_TURN"), 0);
    frames(60); // the pearl has flown to its taker: nothing to pick there any more
    controller->onTap(water.x, water.y);
    EXPECT_EQ(posts.count("EVENT_SINGLE_TAP"), 3);
    EXPECT_EQ(posts.count("EVENT_USELESS_TAP_DURING_AI_TURN"), 1);
    tapRecognizer->release();
}

TEST_F(LayerHostTest, APawnJoiningAfterTheFirstPlayerTurnFlashesInTheLevelsOwnDoNot) {
    KVGameplayScene* scene = startChapterMission("C0M24");
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(playUntilStarted(scene));
    KVGameplayLayer* layer = scene->getGameplayLayer();
    KVPawnManager* pawns = KVPawnManager::getInstance();
    // The level's own pawns are there before any player turn: none flashes in.
    for (KVPawn* pawn : *pawns->getEnemyPawns()) {
        KVPawnV* view = viewOf(layer, pawn);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->getSpawnSprite(), nullptr);
    }
    ASSERT_TRUE(kvtest::passOpeningDialogue([this] { frame(); }));
    ASSERT_TRUE(playUntilPlayersTurn(scene, 600));

    // The nest sends a crab, as the mission's rules do in a later turn.
    const unsigned enemiesBefore = pawns->getEnemyPawns()->count();
    auto* spawn = new KVSpawnEvent();
    spawn->set(kvdata::newString("EastNest"), true, kvdata::newString("crab"));
    CCNotificationCenter::getInstance()->postNotification(EVENT_SPAWN_PAWN, spawn);
    spawn->release();
    ASSERT_EQ(pawns->getEnemyPawns()->count(), enemiesBefore + 1);
    KVPawn* crab = pawns->getEnemyPawns()->objectAtIndex(enemiesBefore);
    frames(4);
    KVPawnV* crabView = viewOf(layer, crab);
    ASSERT_NE(crabView, nullptr);
    ASSERT_NE(crabView->getSpawnSprite(), nullptr) << "the flash plays";
    EXPECT_TRUE(crabView->getSpawnSprite()->isVisible());
    EXPECT_FALSE(crabView->getBodySprite()->isVisible()) << "the crab appears out of the flash";
    frames(50); // 0.8 s after the spawn
    EXPECT_TRUE(crabView->getBodySprite()->isVisible());
    frames(30); // its 13 pictures take 1.3 s
    EXPECT_FALSE(crabView->getSpawnSprite()->isVisible()) << "the flash is over";
}

TEST_F(LayerHostTest, ZoomingOutByHandShowsTheMarkersOfEveryEnemyAndOfNoKelvo) {
    // C0M13 is twice as wide as the window: the keys zoom out.
    KVGameplayScene* scene = startChapterMission("C0M13");
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(playUntilStarted(scene));
    KVGameplayLayer* layer = scene->getGameplayLayer();
    KVPawnManager* pawns = KVPawnManager::getInstance();
    kvtest::passOpeningDialogue([this] { frame(); });
    ASSERT_TRUE(playUntilPlayersTurn(scene, 600));
    // Markers: none at the camera's own zoom; on every enemy, and on no kelvo, once the player has
    // zoomed out; none again at full zoom.
    auto markersShown = [&](CCMutableArray<KVPawn*>* side) {
        int shown = 0;
        for (KVPawn* pawn : *side) {
            KVPawnV* view = viewOf(layer, pawn);
            shown += view != nullptr && view->getTargetMarker()->isVisible() ? 1 : 0;
        }
        return shown;
    };
    frame();
    EXPECT_EQ(markersShown(pawns->getEnemyPawns()), 0);
    // One step a frame, as a held key or the mouse wheel gives them.
    for (int i = 0; i < 5; ++i) {
        pressKey("TOUCH_SUBSTRAC");
        frame();
    }
    KVCamera* camera = layer->getGameCamera();
    ASSERT_LT(layer->getScale(), camera->getMaximumZoom()) << "zoomed out";
    ASSERT_FALSE(camera->isAutomatic());
    EXPECT_EQ(markersShown(pawns->getEnemyPawns()), static_cast<int>(pawns->getEnemyPawns()->count()));
    EXPECT_EQ(markersShown(pawns->getPlayerPawns()), 0);
    for (int i = 0; i < 5; ++i) {
        pressKey("TOUCH_ADD");
        frame();
    }
    frame(); // the views look at the zoom the camera set in the frame before
    EXPECT_FLOAT_EQ(layer->getScale(), camera->getMaximumZoom());
    EXPECT_EQ(markersShown(pawns->getEnemyPawns()), 0);
}

} // namespace
