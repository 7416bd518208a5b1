// Hints over a running mission (M01a, the window 960 x 600): a hint is read beside the play and never
// stops the move it asks for. The next move is handed over while it shows, with the kelvo's ring,
// the HUD's skip and pause buttons and the pause keys; only a story dialogue holds the turn.
#include <gtest/gtest.h>

#include <string>

#include <box2d/box2d.h>

#include "SceneFixture.h"
#include "engine/base/CCArray.h"
#include "engine/nodes/CCMenuItemSprite.h"
#include "game/chatter/KVChatterLightTextView.h"
#include "game/chatter/KVChatterTextView.h"
#include "game/hud/KVHudLayer.h"
#include "game/pawns/KVPawnPlayerController.h"
#include "game/pawns/KVTurnManager.h"
#include "game/tutorial/KVHelpCaseFirstMeeting.h"
#include "game/tutorial/KVHelperManager.h"

namespace kvscenetest {

namespace {

int hintTurnPauseScreens(KVHudLayer* hud) {
    int count = 0;
    if (CCArray* children = hud->getChildren())
        for (unsigned i = 0; i < children->count(); ++i)
            count += static_cast<CCNode*>(children->objectAtIndex(i))->isKindOf("KVPauseScene") ? 1 : 0;
    return count;
}

void hintTurnPressKey(const char* key) {
    CCNotificationCenter::getInstance()->postNotification(ccEventKeyPress(), kvdata::newString(key));
}

} // namespace

class HintTurnTest : public SceneTest {
protected:
    // Nothing here is looked at on screen: the frames are not drawn.
    void setUpWithGL() override {
        SceneTest::setUpWithGL();
        director->setDrawsScene(false);
    }
    /// The window point (y from the top) of a pawn.
    CCPoint windowPointOf(KVGameplayScene* scene, KVPawn* pawn) const {
        float x = 0.0f;
        float y = 0.0f;
        pawn->getPosition(&x, &y);
        return director->convertToUI(
            scene->getGameplayLayer()->convertToWorldSpace(CCPoint(x * 32.0f, y * 32.0f)));
    }
    /// Whether the dialogue `name` runs and shows (not put aside).
    static bool shows(const char* name) {
        KVChatterManager* chatter = KVChatterManager::getInstance();
        return chatter->isChatterRunning() && chatter->getLoadedChatterName() == name &&
               !chatter->isAside() && chatter->getDialogueScene() != nullptr &&
               chatter->getDialogueScene()->isVisible();
    }
    static bool turnButtonsShown(KVHudLayer* hud) {
        return hud->getSkipButton() != nullptr && hud->getSkipButton()->isVisible() &&
               hud->getSkipButton()->isEnabled() && hud->getPauseButton() != nullptr &&
               hud->getPauseButton()->isVisible();
    }
    /// M01a started and played until its story shows, its first kelvo handed to the player; null,
    /// with the step that failed reported, when it does not come to that.
    KVGameplayScene* startAtStory() {
        KVGameplayScene* scene = startAtPlayersTurn();
        if (scene == nullptr) return nullptr;
        for (int i = 0; i < 180 && !shows("M01a_chatin"); ++i)
            frame();
        if (!shows("M01a_chatin")) {
            ADD_FAILURE() << "the story did not show";
            return nullptr;
        }
        return scene;
    }
    /// M01a at its first move, its story read, with its hint started over it two frames before;
    /// null, with the step that failed reported, when it does not come to that.
    KVGameplayScene* startAtFirstMoveUnderTheHint() {
        KVGameplayScene* scene = startAtFirstMove();
        if (scene == nullptr) return nullptr;
        KVChatterManager* chatter = KVChatterManager::getInstance();
        chatter->setHostScene(scene);
        chatter->loadChatter("M01a_chatlt");
        chatter->startChatter();
        frames(2);
        return scene;
    }
    /// Steev, the kelvo whose move it is, put 2 m left of the first crab and handed his move again
    /// there: the crab glows as the target of his area attack. Frames until the help on the area
    /// attack shows (at most ten). The crab; null, with a failure, when Steev or the crab is missing.
    KVPawn* bringSteevBesideTheCrab(KVGameplayScene* scene) {
        KVPawn* steev = scene->getGameController()->getCurrentPawn();
        if (steev == nullptr || !steev->hasAOEAttack()) {
            ADD_FAILURE() << "no kelvo with the area attack has the move";
            return nullptr;
        }
        KVPawn* crab = KVPawnManager::getInstance()->getEnemyPawns()->objectAtIndex(0);
        if (crab == nullptr) {
            ADD_FAILURE() << "no crab";
            return nullptr;
        }
        float cx = 0.0f;
        float cy = 0.0f;
        crab->getPosition(&cx, &cy);
        steev->getBody()->SetTransform(b2Vec2(cx - 2.0f, cy), 0.0f);
        KVTurnManager* turns = scene->getGameModel()->getTurnManager();
        turns->setCurrentPawnActive(false);
        turns->setCurrentPawnActive(true);
        for (int i = 0; i < 10 && !shows("Tutos_chatfa"); ++i)
            frame();
        return crab;
    }
};

// The play of the report: the story skipped by its button, then, as soon as the hint shows, Steev
// pressed and pulled far back, and let go. The hint steps aside for the pull and comes back; once
// Steev rests he is handed his next move while the hint shows: selected (his ring), the skip and
// pause buttons shown, Escape opening the pause screen (the hint aside under it, back at its page
// after Continue). Before, the turn waited for the hint's end: no selection followed.
TEST_F(HintTurnTest, AHintThatCameBackLeavesTheNextMoveToThePlayer) {
    Recorder posts({EVENT_PAWN_SELECTED, EVENT_PULL_START, EVENT_KELVO_LAUNCHED});
    KVGameplayScene* scene = startAtStory();
    ASSERT_NE(scene, nullptr);
    KVChatterManager* chatter = KVChatterManager::getInstance();
    frames(10);
    // The story's skip button.
    CCNode* story = chatter->getDialogueScene()->getChildByTag(KVChatterManager::kTextViewTag);
    for (int i = 0; i < 400 && story == nullptr; ++i) { // after the opening picture
        frame();
        story = chatter->getDialogueScene() != nullptr
                    ? chatter->getDialogueScene()->getChildByTag(KVChatterManager::kTextViewTag)
                    : nullptr;
    }
    ASSERT_NE(story, nullptr);
    frames(5); // the box takes touches from its first update
    CCNode* skipMenu = story->getChildByTag(KVChatterTextView::kSkipTag);
    ASSERT_NE(skipMenu, nullptr);
    auto* skipItem = static_cast<CCNode*>(skipMenu->getChildren()->objectAtIndex(0));
    const CCSize skipSize = skipItem->getContentSize();
    const CCPoint skipAt = director->convertToUI(
        skipItem->convertToWorldSpace(CCPoint(skipSize.width / 2, skipSize.height / 2)));
    CCTouchDispatcher* touches = CCTouchDispatcher::getInstance();
    touches->touchesBegan(at(skipAt.x, skipAt.y), nullptr);
    touches->touchesEnded(at(skipAt.x, skipAt.y), nullptr);
    for (int i = 0; i < 60 && !shows("M01a_chatlt"); ++i)
        frame();
    ASSERT_TRUE(shows("M01a_chatlt")) << "the story's end starts the mission's hint";
    frames(20);

    KVGameController* controller = scene->getGameController();
    KVPawn* steev = controller->getCurrentPawn();
    ASSERT_NE(steev, nullptr);
    const CCPoint on = windowPointOf(scene, steev);
    touches->touchesBegan(at(on.x, on.y), nullptr);
    ASSERT_EQ(posts.count("EVENT_PULL_START"), 1) << "the press beside the hint took Steev";
    for (int step = 1; step <= 4; ++step) {
        touches->touchesMoved(at(on.x - 35.0f * step, on.y + 15.0f * step), nullptr);
        frame();
        EXPECT_FALSE(shows("M01a_chatlt")) << "the hint stayed over the pull";
    }
    touches->touchesEnded(at(on.x - 140.0f, on.y + 60.0f), nullptr);
    ASSERT_EQ(posts.count("EVENT_KELVO_LAUNCHED"), 1);
    frame();
    EXPECT_TRUE(shows("M01a_chatlt")) << "the hint came back after the release";
    const int selectedBefore = posts.count("EVENT_PAWN_SELECTED");

    // Steev swims and rests; his next move is handed over while the hint shows.
    int waited = 0;
    while (waited < 900 && posts.count("EVENT_PAWN_SELECTED") == selectedBefore) {
        frame();
        ++waited;
    }
    ASSERT_GT(posts.count("EVENT_PAWN_SELECTED"), selectedBefore)
        << "no move was handed over in " << waited << " frames while the hint showed";
    EXPECT_TRUE(shows("M01a_chatlt"));
    EXPECT_EQ(chatter->getStep(), 1) << "the hint went on by itself";
    KVPawn* next = controller->getCurrentPawn();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->isSelected());
    EXPECT_FALSE(next->isAIDriven());
    frames(30); // the buttons fade in
    KVHudLayer* hud = scene->getHud();
    EXPECT_TRUE(turnButtonsShown(hud)) << "Skip and Pause hidden under the hint";

    // Escape: the pause screen opens, the hint steps aside under it and comes back after Continue.
    hintTurnPressKey("TOUCH_ESCAPE");
    ASSERT_EQ(hintTurnPauseScreens(hud), 1) << "Escape was ignored under the hint";
    frame();
    EXPECT_FALSE(shows("M01a_chatlt")) << "the hint stood over the pause screen";
    EXPECT_TRUE(chatter->isChatterRunning());
    frames(10);
    auto* pause = static_cast<KVLayer*>(hud->getChildren()->lastObject());
    ASSERT_TRUE(pause->isKindOf("KVPauseScene"));
    hintTurnPressKey("TOUCH_ESCAPE"); // Continue
    frame();
    EXPECT_EQ(hintTurnPauseScreens(hud), 0);
    frame();
    EXPECT_TRUE(shows("M01a_chatlt"));
    EXPECT_EQ(chatter->getStep(), 1);
}

// Every kind of hint the game shows during a mission, started (as its starter does) while the
// player's kelvo swims after a launch: once it rests, the next move is handed over while the hint
// still shows, with the skip and pause buttons. The mission's story, started the same way, holds the
// turn until it ends.
TEST_F(HintTurnTest, EveryKindOfHintLeavesTheTurnToThePlayerAndAStoryHoldsIt) {
    struct Case {
        const char* kind;
        const char* dialogue;
        bool holdsTheTurn;
    };
    const Case cases[] = {
        {"the mission's hint (a rule starts it)", "M01a_chatlt", false},
        {"first meeting: the area attack", "Tutos_chatfa", false},
        {"first meeting: the distance attack", "Tutos_chatfd", false},
        {"first meeting: the dash", "Tutos_chatfs", false},
        {"first meeting: the heal", "Tutos_chatfh", false},
        {"first meeting: the pearls", "Tutos_chatfp", false},
        {"help after missed shots", "Tutos_chatot", false},
        {"help after missed area attacks", "Tutos_chatmp", false},
        {"help after taps during the enemies' turn", "Tutos_chatrn", false},
        {"help on the dash never used", "Tutos_chatah", false},
        {"the mission's story", "M01a_chatin", true},
    };
    KVGameplayScene* scene = startAtFirstMove();
    ASSERT_NE(scene, nullptr);
    KVChatterManager* chatter = KVChatterManager::getInstance();
    KVGameController* controller = scene->getGameController();
    KVHudLayer* hud = scene->getHud();
    float side = 1.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_TRUE(playUntilPlayersTurn(scene, 1200));
        KVPawn* kelvo = controller->getCurrentPawn();
        KVPawnPlayerController* hand = controller->getPlayerController();
        ASSERT_NE(hand, nullptr);
        // A short launch to and fro, with stamina for another move after it.
        kelvo->setStamina(kelvo->getMaxSP());
        float x = 0.0f;
        float y = 0.0f;
        kelvo->getPosition(&x, &y);
        ASSERT_TRUE(hand->beginPull(x, y));
        hand->updatePull(x + 2.5f * side, y);
        hand->releasePull();
        side = -side;
        ASSERT_FALSE(kelvo->isSelected());
        frame();
        chatter->setHostScene(scene);
        chatter->loadChatter(c.dialogue);
        chatter->startChatter();
        ASSERT_TRUE(chatter->isChatterRunning());
        int waited = 0;
        auto handedOver = [&]() {
            KVPawn* pawn = controller->getCurrentPawn();
            return pawn != nullptr && !pawn->isAIDriven() && pawn->isSelected();
        };
        while (waited < 900 && !handedOver()) {
            frame();
            ++waited;
        }
        if (c.holdsTheTurn) {
            EXPECT_FALSE(handedOver()) << "the story did not hold the turn";
            EXPECT_TRUE(shows(c.dialogue));
            chatter->endChatter();
            for (int i = 0; i < 120 && !handedOver(); ++i)
                frame();
            EXPECT_TRUE(handedOver()) << "the story's end did not hand the move over";
        } else {
            ASSERT_TRUE(handedOver()) << "no move in " << waited << " frames under the hint";
            EXPECT_TRUE(shows(c.dialogue)) << "the hint went before the move came";
            frames(30);
            EXPECT_TRUE(turnButtonsShown(hud)) << "Skip and Pause hidden under the hint";
            EXPECT_TRUE(scene->getGameModel()->getTurnManager()->isAllIdle());
        }
        chatter->endChatter();
        frames(30);
    }
}

// A hint's box over the kelvo whose move it asks for (Kiwa under his dash help, a kelvo that rests
// where the box stands) would take the press meant for him: the box keeps clear of the player's
// kelvo awaiting its move, so the press on him pulls him while the hint shows.
TEST_F(HintTurnTest, AHintsBoxNeverCoversTheKelvoAwaitingItsMove) {
    Recorder posts({EVENT_PULL_START, EVENT_CHATTER_NEXT});
    KVGameplayScene* scene = startAtFirstMoveUnderTheHint();
    ASSERT_NE(scene, nullptr);
    KVChatterManager* chatter = KVChatterManager::getInstance();
    ASSERT_TRUE(shows("M01a_chatlt"));
    // Steev rests where the box's text stands.
    CCNode* box = chatter->getDialogueScene()
                      ->getChildByTag(KVChatterManager::kTextViewTag)
                      ->getChildByTag(KVChatterLightTextView::kBoxTag);
    ASSERT_NE(box, nullptr);
    const CCPoint middle =
        box->convertToWorldSpace(CCPoint(box->getContentSize().width / 2, box->getContentSize().height / 2));
    KVGameplayLayer* layer = scene->getGameplayLayer();
    const CCPoint there = layer->convertToNodeSpace(middle);
    KVPawn* steev = scene->getGameController()->getCurrentPawn();
    steev->getBody()->SetTransform(b2Vec2(there.x / 32.0f, there.y / 32.0f), 0.0f);
    steev->getBody()->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    frames(2);
    ASSERT_TRUE(steev->isSelected());
    ASSERT_TRUE(shows("M01a_chatlt"));
    const int pagesBefore = posts.count("EVENT_CHATTER_NEXT");
    const CCPoint on = windowPointOf(scene, steev);
    CCTouchDispatcher* touches = CCTouchDispatcher::getInstance();
    touches->touchesBegan(at(on.x, on.y), nullptr);
    EXPECT_EQ(posts.count("EVENT_PULL_START"), 1) << "the press on Steev did not take him";
    EXPECT_EQ(posts.count("EVENT_CHATTER_NEXT"), pagesBefore) << "the press turned the hint's page";
    touches->touchesEnded(at(on.x, on.y), nullptr);
    frame();
}

// M01a's last hint page ("Psst! Press on me and drag far backwards, then let go."), read up to it.
// The player presses Steev beside it and lets go after a short drag: the pull is too short, no
// launch comes (the release and a launch with no power are posted all the same), and the page
// shows again, asking still. Then a pull far back launches him with power: the page is done and
// not shown again, the hint ends as read.
TEST_F(HintTurnTest, ThePullPageStaysAfterAPullTooShortAndEndsOnALaunchWithPower) {
    Recorder posts({EVENT_PULL_START, EVENT_MISSED_PULL, EVENT_PULL_RELEASE, EVENT_KELVO_LAUNCHED});
    KVGameplayScene* scene = startAtFirstMoveUnderTheHint();
    ASSERT_NE(scene, nullptr);
    KVChatterManager* chatter = KVChatterManager::getInstance();
    chatter->nextStep(); // the holes read
    chatter->nextStep(); // the stamina read
    frames(2);
    ASSERT_TRUE(shows("M01a_chatlt"));
    ASSERT_EQ(chatter->getStep(), 3);
    KVPawn* steev = scene->getGameController()->getCurrentPawn();
    ASSERT_NE(steev, nullptr);
    ASSERT_TRUE(steev->isSelected());
    CCTouchDispatcher* touches = CCTouchDispatcher::getInstance();
    const CCPoint on = windowPointOf(scene, steev);
    touches->touchesBegan(at(on.x, on.y), nullptr);
    ASSERT_EQ(posts.count("EVENT_PULL_START"), 1) << "the press beside the hint took no pull";
    touches->touchesMoved(at(on.x - 6.0f, on.y + 3.0f), nullptr);
    frame();
    EXPECT_FALSE(shows("M01a_chatlt")) << "the hint stayed over the pull";
    touches->touchesEnded(at(on.x - 6.0f, on.y + 3.0f), nullptr);
    ASSERT_EQ(posts.count("EVENT_MISSED_PULL"), 1) << "the short pull was not cancelled";
    ASSERT_EQ(posts.count("EVENT_PULL_RELEASE"), 1);
    frames(2);
    EXPECT_TRUE(shows("M01a_chatlt") && chatter->getStep() == 3)
        << "the page asking for the pull went after a pull too short to launch";

    // The release deselects him for a moment; his move is handed back.
    for (int i = 0; i < 120 && !steev->isSelected(); ++i)
        frame();
    ASSERT_TRUE(steev->isSelected());
    EXPECT_TRUE(shows("M01a_chatlt") && chatter->getStep() == 3);
    const CCPoint again = windowPointOf(scene, steev);
    touches->touchesBegan(at(again.x, again.y), nullptr);
    for (int step = 1; step <= 4; ++step) {
        touches->touchesMoved(at(again.x - 35.0f * step, again.y + 15.0f * step), nullptr);
        frame();
    }
    touches->touchesEnded(at(again.x - 140.0f, again.y + 60.0f), nullptr);
    ASSERT_EQ(posts.count("EVENT_KELVO_LAUNCHED"), 2);
    ASSERT_EQ(posts.count("EVENT_MISSED_PULL"), 1) << "the long pull launched nothing";
    frames(2);
    EXPECT_FALSE(chatter->isChatterRunning()) << "the page came back after the launch it asked for";
    EXPECT_TRUE(chatter->wasReadThrough());
}

// The area attack's help ("See the glowing crabs? ... Click one to set it off, or pull me as
// usual."), played when Steev's targets first glow. The player clicks a glowing crab beside the
// hint: the attack goes off, and the hint, back after the click, would ask for what is spent: it is
// not shown again, and ends as read (the help was heeded).
TEST_F(HintTurnTest, TheAreaAttacksHintIsNotShownAgainOnceTheAttackIsMade) {
    Recorder posts({EVENT_AOE_ACTION_START});
    KVHelperManager* helpers = KVHelperManager::getInstance();
    KVGameplayScene* scene = startAtFirstMove();
    ASSERT_NE(scene, nullptr);
    // Steev swims up to the crab and is handed his move there: the crab glows.
    KVPawn* crab = bringSteevBesideTheCrab(scene);
    ASSERT_NE(crab, nullptr);
    ASSERT_TRUE(shows("Tutos_chatfa")) << "the help on the area attack did not play";
    frames(5);

    const CCPoint onCrab = windowPointOf(scene, crab);
    CCTouchDispatcher* touches = CCTouchDispatcher::getInstance();
    touches->touchesBegan(at(onCrab.x, onCrab.y), nullptr);
    frame();
    touches->touchesEnded(at(onCrab.x, onCrab.y), nullptr);
    EXPECT_EQ(posts.count("EVENT_AOE_ACTION_START"), 1) << "the click on the glowing crab set nothing off";
    frames(3);
    KVChatterManager* chatter = KVChatterManager::getInstance();
    EXPECT_FALSE(chatter->isChatterRunning()) << "the hint came back after the attack";
    EXPECT_TRUE(chatter->wasReadThrough());
    helpers->release();
}

// M01a as a player who leaves its hint unread plays it: the story ends, the hint's first page (the
// holes) shows, and Steev swims up to a crab. As his targets light up, the lesson on the area attack
// takes the hint's place at once, counted as shown only now; the hint is put by at its page. Once
// the lesson is read, the hint shows again at the page it was on. Before, the lesson was dropped
// while the hint showed: the player saw the glowing crab and the dashed ring with no word.
TEST_F(HintTurnTest, TheAreaAttacksLessonTakesTheUnreadHintsPlaceAndTheHintComesBackAfterIt) {
    using Meeting = KVHelpCaseFirstMeeting;
    KVHelperManager* helpers = KVHelperManager::getInstance();
    KVGameplayScene* scene = startAtStory();
    ASSERT_NE(scene, nullptr);
    KVChatterManager* chatter = KVChatterManager::getInstance();
    chatter->endChatter();
    for (int i = 0; i < 60 && !shows("M01a_chatlt"); ++i)
        frame();
    ASSERT_TRUE(shows("M01a_chatlt")) << "the story's end starts the mission's hint";
    frames(30);
    ASSERT_EQ(chatter->getStep(), 1);
    EXPECT_FALSE(Meeting::wasShown(Meeting::kAreaAttack));

    // Steev swims up to a crab and is handed his move there: his targets light up.
    ASSERT_NE(bringSteevBesideTheCrab(scene), nullptr);
    ASSERT_TRUE(shows("Tutos_chatfa")) << "the lesson on the area attack did not reach the player";
    EXPECT_TRUE(chatter->isLessonShown());
    EXPECT_TRUE(Meeting::wasShown(Meeting::kAreaAttack));
    EXPECT_EQ(chatter->getHintPutBy(), "M01a_chatlt");
    frames(10);
    EXPECT_TRUE(shows("Tutos_chatfa")) << "the hint came back over the lesson";

    // The lesson read: clicks on its box show its page whole, then turn it.
    CCTouchDispatcher* touches = CCTouchDispatcher::getInstance();
    for (int click = 0; click < 3 && shows("Tutos_chatfa"); ++click) {
        CCNode* box = chatter->getDialogueScene()
                          ->getChildByTag(KVChatterManager::kTextViewTag)
                          ->getChildByTag(KVChatterLightTextView::kBoxTag);
        ASSERT_NE(box, nullptr);
        const CCPoint on = director->convertToUI(box->convertToWorldSpace(CCPoint(30, 20)));
        touches->touchesBegan(at(on.x, on.y), nullptr);
        touches->touchesEnded(at(on.x, on.y), nullptr);
        frame();
    }
    frame();
    EXPECT_TRUE(chatter->wasReadThrough());
    EXPECT_TRUE(shows("M01a_chatlt")) << "the hint put by for the lesson did not come back";
    EXPECT_EQ(chatter->getStep(), 1) << "the hint came back at another page";
    EXPECT_EQ(chatter->getHintPutBy(), "");
    helpers->release();
}

} // namespace kvscenetest
