// The HUD: its layout at both design sizes, the members it leaves out by the settings and the
// player's stock, the banners over a running mission and the pawn panel.
#include <gtest/gtest.h>

#include <string>

#include "HudFixture.h"
#include "engine/base/CCArray.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCRetained.h"
#include "engine/base/CCString.h"
#include "engine/director/CCScene.h"
#include "engine/labels/CCLabelTTF.h"
#include "engine/nodes/CCMenu.h"
#include "engine/nodes/CCMenuItemSprite.h"
#include "engine/sprites/CCSprite.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVPlayerParameters.h"
#include "game/hud/KVHudComboSFX.h"
#include "game/hud/KVHudPawnInfo.h"
#include "game/hud/KVLabelWithShadow.h"
#include "game/hud/KVPauseScene.h"
#include "game/menu/KVScreenGrid.h"
#include "game/model/KVGameModel.h"
#include "game/pawns/KVPawn.h"
#include "game/pawns/KVPawnManager.h"
#include "game/pawns/KVTurnManager.h"
#include "game/score/KVScoreManagerSolo.h"
#include "game/world/KVActionEvent.h"
#include "support/PawnStandIns.h"

using namespace kvengine;

namespace {

using hudtest::HudFixture;
using kvtest::pawnWith;

void hudLayerPost(CCString* name, CCObject* object = nullptr) {
    CCNotificationCenter::getInstance()->postNotification(name, object);
}

std::string hudLayerTextOf(CCLabelTTF* label) {
    return label != nullptr && label->getString() != nullptr ? label->getString() : "";
}

void expectAt(const CCPoint& point, const CCPoint& expected) {
    EXPECT_FLOAT_EQ(point.x, expected.x);
    EXPECT_FLOAT_EQ(point.y, expected.y);
}

class HudLayerTest : public HudFixture {};

// The rectangle of a menu item in the window's points (its menu's position is its centre).
CCRect windowRect(CCNode* item) {
    const CCPoint at = item->getParent()->getPosition();
    const CCSize size = item->getContentSize();
    return CCRect(at.x - size.width / 2, at.y - size.height / 2, size.width, size.height);
}

TEST_F(HudLayerTest, ControlsBannersBarSlotsAndPauseScreenStandWhereTheWindowPutsThem) {
    // The design sizes, a 5:4 and a 21:9 desktop.
    const CCSize windows[] = {CCSize(800, 600), CCSize(960, 600), CCSize(1280, 1024), CCSize(2560, 1080)};
    for (const CCSize& window : windows) {
        const float w = window.width, h = window.height;
        SCOPED_TRACE(std::to_string(int(w)) + "x" + std::to_string(int(h)));
        useWindow(w, h);
        KVHudLayer* hud = KVHudLayer::create();
        ASSERT_NE(hud, nullptr);
        base->addChild(hud);
        ASSERT_NE(hud->getPauseButton(), nullptr);
        ASSERT_NE(hud->getSkipButton(), nullptr);
        // Pause in the top-right corner as every screen's corner controls, skip left of it on the
        // same row, neither over the other.
        const float margin = KVHudLayer::kControlsMargin;
        const CCRect pause = windowRect(hud->getPauseButton());
        const CCRect skip = windowRect(hud->getSkipButton());
        EXPECT_FLOAT_EQ(pause.origin.x + pause.size.width, w - KVScreenGrid::kMargin);
        EXPECT_FLOAT_EQ(pause.origin.y + pause.size.height / 2, KVScreenGrid::topRowY());
        EXPECT_LE(skip.origin.y + skip.size.height, h - margin);
        EXPECT_FLOAT_EQ(skip.origin.x + skip.size.width + margin, pause.origin.x) << "skip and pause apart";
        EXPECT_FLOAT_EQ(skip.origin.y + skip.size.height / 2, pause.origin.y + pause.size.height / 2);
        EXPECT_GT(pause.origin.y, h - 80) << "at the top of the window";
        const float rowY = pause.origin.y + pause.size.height / 2;
        EXPECT_EQ(hud->getSkipButton()->getParent(), hud->getChildByTag(KVHudLayer::kSkipMenuTag));
        // The skip hint sits under the button, hidden.
        const float skipX = skip.origin.x + skip.size.width / 2;
        EXPECT_FLOAT_EQ(hud->getSkipHint()->getPosition().x, skipX);
        EXPECT_LT(hud->getSkipHint()->getPosition().y, rowY);
        EXPECT_FALSE(hud->getSkipHint()->isVisible());
        ASSERT_NE(hud->getBubbleMenu(), nullptr);
        EXPECT_EQ(hud->getBubbleMenu(), hud->getChildByTag(KVHudLayer::kBubbleMenuTag));
        // Above the pawn panel's row of icons (whose tops reach y 55), not over them.
        expectAt(hud->getBubbleMenu()->getPosition(), CCPoint(60, 125));
        for (CCNode* banner :
             {static_cast<CCNode*>(hud->getTurnLabel()), static_cast<CCNode*>(hud->getHelmetLabel()),
              static_cast<CCNode*>(hud->getObjectiveLabel()), static_cast<CCNode*>(hud->getBannerPanel())}) {
            ASSERT_NE(banner, nullptr);
            expectAt(banner->getPosition(), CCPoint(w / 2, h / 2));
        }
        // The open bar's rows, on the controls' top row: three at x0 + 60, 120, 180, then three at
        // x0 + 90, 150, 210, one button height lower.
        const CCPoint origin = hud->getBarOrigin();
        // The 44-point toggle in the top-left corner.
        expectAt(origin, CCPoint(KVScreenGrid::kMargin + 22, KVScreenGrid::topRowY()));
        EXPECT_NEAR(origin.y, rowY, 1.0f);
        const float rowX[] = {60, 120, 180, 90, 150, 210};
        for (int k = 0; k < 6; ++k) {
            const CCPoint slot = hud->barSlot(k, 40);
            EXPECT_FLOAT_EQ(slot.x, origin.x + rowX[k]) << k;
            EXPECT_FLOAT_EQ(slot.y, k < 3 ? origin.y : origin.y - 40) << k;
        }

        auto* pauseScreen = new KVPauseScene(hud);
        pauseScreen->autorelease();
        hud->addChildAtZ(pauseScreen, KVHudLayer::kPauseZ);
        const struct {
            int tag;
            float y;
        } rows[] = {{KVPauseScene::kContinueTag, 3 * h / 8 + h / 6},
                    {KVPauseScene::kRestartTag, 3 * h / 8},
                    {KVPauseScene::kQuitTag, 3 * h / 8 - h / 6}};
        for (const auto& row : rows) {
            CCNode* child = pauseScreen->getChildByTag(row.tag);
            ASSERT_NE(child, nullptr) << row.tag;
            expectAt(child->getPosition(), CCPoint(w / 2, row.y));
        }
        // The objective across the middle, between the quit question's frame and the HUD's top row
        // (PauseSceneTest measures its band).
        ASSERT_NE(pauseScreen->getChildByTag(KVPauseScene::kTitleTag), nullptr);
        EXPECT_FLOAT_EQ(pauseScreen->getChildByTag(KVPauseScene::kTitleTag)->getPosition().x, w / 2);
        base->removeChild(hud, true);
    }
    useWindow(960);
}

TEST_F(HudLayerTest, WhatTheSettingsAndTheStockLeaveOutIsNotBuiltAndEveryHandlerSkipsIt) {
    setConfig("HUDHideOOS", true);
    setConfig("HUDHideExceptOOS", true);
    ASSERT_EQ(KVPlayerParameters::getInstance()->getConsumableAmount("sushi"), 0);
    KVGameplayScene* scene = startMission();
    ASSERT_NE(scene, nullptr);
    KVHudLayer* hud = hudOf(scene);
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->getBubble(), nullptr);
    EXPECT_EQ(hud->getBubbleMenu(), nullptr);
    EXPECT_EQ(hud->getDoubleTapHint(), nullptr);
    EXPECT_EQ(hud->getChildByTag(KVHudLayer::kBubbleMenuTag), nullptr);
    EXPECT_EQ(hud->getPawnInfo(), nullptr);
    EXPECT_EQ(hud->getConsumablesBar(), nullptr);
    EXPECT_EQ(hud->getConsumablesToggle(), nullptr);
    // Every path that touches them runs without them.
    KVPawn* pawn = scene->getGameModel()->getCurrentPawn();
    hud->showOutOfScreenBubble(pawn);
    hud->popOutOfScreenBubble(pawn);
    hud->onOutOfScreenBubbleTapped(nullptr);
    hud->refreshConsumableButtons();
    hud->relayoutConsumableButtons();
    hud->toggleConsumablesBar(nullptr);
    hudLayerPost(EVENT_PAWN_SELECTED, pawn);
    hudLayerPost(EVENT_START_TURN, pawn);
    hudLayerPost(EVENT_KELVO_ATTACK_MODE_AVAILABLE, pawn);
    hudLayerPost(EVENT_CONSUMABLE_START_HUD_FX_MIRACLE_TENTACLES);
    hudLayerPost(EVENT_CONSUMABLE_START_HUD_FX_TENTACLE_GRIP);
    run(1.5f);
    EXPECT_EQ(hud->getBubble(), nullptr);
    EXPECT_TRUE(hud->isVisible());
    // The match end hides the whole HUD.
    hudLayerPost(EVENT_VICTORY_DANCE);
    EXPECT_FALSE(hud->isVisible());
    EXPECT_FALSE(hud->getSkipButton()->isEnabled());
}

TEST_F(HudLayerTest, ASoloMissionShowsThePawnPanelAndTheBubbleWithTheDefaultSettings) {
    KVGameplayScene* scene = startMission();
    ASSERT_NE(scene, nullptr);
    KVHudLayer* hud = hudOf(scene);
    ASSERT_NE(hud, nullptr);
    EXPECT_NE(hud->getPawnInfo(), nullptr);
    EXPECT_NE(hud->getBubble(), nullptr);
    EXPECT_NE(hud->getPawnInfo()->getPawn(), nullptr);
}

TEST_F(HudLayerTest, TheComboStickerHasItsPicturesThoughTheHudIsBuiltBeforeTheLevel) {
    KVGameplayScene* scene = startMission();
    ASSERT_NE(scene, nullptr);
    KVHudComboSFX* combo = hudOf(scene)->getComboDisplay();
    ASSERT_NE(combo, nullptr);
    // Built from the stickers' sheet, not empty stand-ins.
    for (kvengine::CCSprite* sprite : {combo->getBand(), combo->getBadge(), combo->getPicture()})
        EXPECT_GT(sprite->getContentSize().width, 0.0f);
}

TEST_F(HudLayerTest, TurnBannersCountThePlayerTurnsAndNeverCutTheObjectiveShort) {
    KVGameplayScene* scene = startMission();
    ASSERT_NE(scene, nullptr);
    KVHudLayer* hud = hudOf(scene);
    KVScoreManagerSolo* score = soloScore(scene);
    ASSERT_NE(score, nullptr);
    run(5.0f); // the opening objective banner (shown at 1.5 s for 2.8 s) is over
    while (score->getPlayerTurns() < 3)
        hudLayerPost(EVENT_TURN_START_PLAYER);
    EXPECT_EQ(hudLayerTextOf(hud->getTurnLabel()), "Your turn (3)");
    EXPECT_GT(hud->getTurnLabel()->numberOfRunningActions(), 0u);
    EXPECT_GT(hud->getBannerPanel()->numberOfRunningActions(), 0u);
    run(3.0f);
    EXPECT_EQ(hud->getTurnLabel()->getOpacity(), 0);

    hudLayerPost(EVENT_TURN_START_ENEMY);
    EXPECT_EQ(hudLayerTextOf(hud->getTurnLabel()), "Enemy turn");
    run(3.0f);

    // An objective banner on screen: the next turn banner changes its text only.
    KVGameSetup::getInstance()->setMissionObjective(kvdata::newString("Beat the crabs"));
    hudLayerPost(EVENT_MISSION_OBJECTIVE);
    EXPECT_EQ(hudLayerTextOf(hud->getObjectiveLabel()), "Beat the crabs");
    run(0.5f);
    hudLayerPost(EVENT_TURN_START_PLAYER);
    EXPECT_EQ(hudLayerTextOf(hud->getTurnLabel()), "Your turn (4)");
    EXPECT_EQ(hud->getTurnLabel()->numberOfRunningActions(), 0u);
    EXPECT_EQ(hud->getTurnLabel()->getOpacity(), 0);
    EXPECT_GT(hud->getObjectiveLabel()->numberOfRunningActions(), 0u);
    EXPECT_GT(hud->getObjectiveLabel()->getOpacity(), 0);
    run(3.0f);

    // With every enemy gone the banner is "Turn n".
    hudLayerPost(EVENT_COCONUT_CRAB_DEAD);
    ASSERT_TRUE(score->areAllEnemiesDefeated());
    hudLayerPost(EVENT_TURN_START_PLAYER);
    EXPECT_EQ(hudLayerTextOf(hud->getTurnLabel()), "Turn 5");

    // Once the match is decided no banner changes.
    score->requestVictory();
    hudLayerPost(EVENT_TURN_START_ENEMY);
    EXPECT_EQ(hudLayerTextOf(hud->getTurnLabel()), "Turn 5");
}

TEST_F(HudLayerTest, AHelmetFoundNamesTheHelmetInTheBanner) {
    KVGameplayScene* scene = startMission();
    ASSERT_NE(scene, nullptr);
    KVHudLayer* hud = hudOf(scene);
    hudLayerPost(EVENT_TREASURE_CHEST_HELMET_REWARD, kvdata::newString("no_such_helmet"));
    const std::string text = hudLayerTextOf(hud->getHelmetLabel());
    EXPECT_EQ(text.rfind("Helmet found: ", 0), 0u) << text;
    EXPECT_GT(hud->getHelmetLabel()->numberOfRunningActions(), 0u);
}

TEST_F(HudLayerTest, AFallIntoAHoleIsToldOnceAndNamesTheKelvo) {
    KVGameplayScene* scene = startMission();
    ASSERT_NE(scene, nullptr);
    KVHudLayer* hud = hudOf(scene);
    KVPawnManager* pawns = KVPawnManager::existingInstance();
    ASSERT_NE(pawns, nullptr);
    ASSERT_GE(pawns->getPlayerPawns()->count(), 1u);
    ASSERT_GE(pawns->getEnemyPawns()->count(), 1u);
    // Held: the fall takes the pawns off the manager's lists.
    const CCRetained<KVPawn> kelvo(pawns->getPlayerPawns()->objectAtIndex(0));
    const CCRetained<KVPawn> crab(pawns->getEnemyPawns()->objectAtIndex(0));
    run(5.0f); // the opening objective banner is over

    hudLayerPost(EVENT_PAWN_FALL, kelvo);
    EXPECT_EQ(hudLayerTextOf(hud->getHelmetLabel()), "Steev fell into a hole!");
    EXPECT_GT(hud->getHelmetLabel()->numberOfRunningActions(), 0u);
    EXPECT_GT(hud->getBannerPanel()->numberOfRunningActions(), 0u);

    // A pawn crossing a corner of the hole touches two of its edges: the second is not told.
    hud->getHelmetLabel()->setString("-");
    hudLayerPost(EVENT_PAWN_FALL, kelvo);
    EXPECT_EQ(hudLayerTextOf(hud->getHelmetLabel()), "-");

    hudLayerPost(EVENT_PAWN_FALL, crab);
    EXPECT_EQ(hudLayerTextOf(hud->getHelmetLabel()), "An enemy fell into a hole!");

    // Something that is not a pawn falls silently.
    hud->getHelmetLabel()->setString("-");
    hudLayerPost(EVENT_PAWN_FALL, kvdata::newString("rock"));
    hudLayerPost(EVENT_PAWN_FALL);
    EXPECT_EQ(hudLayerTextOf(hud->getHelmetLabel()), "-");
}

TEST_F(HudLayerTest, SkipEndsTheTurnAndLeavesOutTheNextBubbleOnly) {
    KVGameplayScene* scene = startMission();
    ASSERT_NE(scene, nullptr);
    KVHudLayer* hud = hudOf(scene);
    menutest::Recorder posts;
    posts.observe(EVENT_SKIP_TURN);
    posts.observe(EVENT_OOF_ACTIVE);
    hud->onSkipTurnButton(nullptr);
    EXPECT_EQ(posts.count("EVENT_SKIP_TURN"), 1);
    EXPECT_TRUE(hud->isSkipRequested());
    // The first bubble after a skip is left out; the one after shows.
    KVPawn* pawn = pawnWith({});
    hud->showOutOfScreenBubble(pawn);
    if (scene->getGameModel()->getTurnManager()->isAllIdle()) {
        EXPECT_FALSE(hud->isSkipRequested());
        EXPECT_EQ(posts.count("EVENT_OOF_ACTIVE"), 0);
        hud->showOutOfScreenBubble(pawn);
        EXPECT_EQ(posts.count("EVENT_OOF_ACTIVE"), 1);
        EXPECT_TRUE(hud->getDoubleTapHint()->isVisible());
        EXPECT_TRUE(hud->getBubble()->isVisible());
        hud->popOutOfScreenBubble(pawn);
        EXPECT_FALSE(hud->getDoubleTapHint()->isVisible());
    }
}

TEST_F(HudLayerTest, ChattersAndCombosHideThePauseButtonUntilTheyEnd) {
    KVGameplayScene* scene = startMission();
    ASSERT_NE(scene, nullptr);
    KVHudLayer* hud = hudOf(scene);
    struct Case {
        CCString* start;
        CCString* end;
    } const cases[] = {{EVENT_CHATTER_START, EVENT_END_SPEECH}, {EVENT_COMBO_START, EVENT_COMBO_END}};
    for (const Case& c : cases) {
        hudLayerPost(c.start);
        EXPECT_FALSE(hud->getPauseButton()->isVisible());
        hudLayerPost(c.end);
        EXPECT_TRUE(hud->getPauseButton()->isVisible());
        EXPECT_GT(hud->getPauseButton()->numberOfRunningActions(), 0u);
    }
    EXPECT_FALSE(hud->isComboShowing());
}

TEST_F(HudLayerTest, AComboByAComputerPawnShowsNoStickerAndOneWithoutActorDoes) {
    KVGameplayScene* scene = startMission();
    ASSERT_NE(scene, nullptr);
    KVHudComboSFX* combo = hudOf(scene)->getComboDisplay();
    ASSERT_NE(combo, nullptr);
    KVActionEvent* byComputer =
        KVActionEvent::create(KVActionEvent::Combo, 12, 0.0f, pawnWith({}, true), nullptr);
    byComputer->setText(kvdata::newString("combo_sticker.png"));
    hudLayerPost(EVENT_ACTION, byComputer);
    EXPECT_FALSE(combo->isShowing());
    KVActionEvent* bySide = KVActionEvent::create(KVActionEvent::Combo, 12, 0.0f, nullptr, nullptr);
    bySide->setText(kvdata::newString("combo_sticker.png"));
    hudLayerPost(EVENT_ACTION, bySide);
    EXPECT_TRUE(combo->isShowing());
}

TEST_F(HudLayerTest, ThePawnPanelLinesUpTheAbilitiesAndEmptiesForAnEnemy) {
    KVHudLayer* hud = KVHudLayer::create(); // loads the HUD sheets
    ASSERT_NE(hud, nullptr);
    base->addChild(hud);
    struct Case {
        std::initializer_list<const char*> flags;
        std::vector<std::pair<int, float>> icons; // icon tag, x
    };
    const Case cases[] = {
        {{"hasDashAbility", "hasHealingPower"},
         {{KVHudPawnInfo::kDashIcon, 35}, {KVHudPawnInfo::kHealIcon, 85}}},
        {{"hasDashAbility", "hasAOEAttack", "hasDistanceAttack", "hasHealingPower"},
         {{KVHudPawnInfo::kDashIcon, 35},
          {KVHudPawnInfo::kAreaIcon, 85},
          {KVHudPawnInfo::kDistanceIcon, 135},
          {KVHudPawnInfo::kHealIcon, 185}}},
    };
    for (const Case& c : cases) {
        auto* panel = new KVHudPawnInfo(pawnWith(c.flags), 117.5f, 64.5f);
        panel->autorelease();
        hud->addChild(panel);
        for (const auto& icon : c.icons) {
            CCNode* node = panel->getChildByTag(icon.first);
            ASSERT_NE(node, nullptr) << icon.first;
            expectAt(node->getPosition(), CCPoint(icon.second, 35));
            expectAt(panel->getChildByTag(icon.first - 1)->getPosition(), CCPoint(icon.second + 5, 37));
        }
        EXPECT_EQ(panel->getChildByTag(KVHudPawnInfo::kHealIcon + 1), nullptr); // the heal has no counter
        auto* counter = dynamic_cast<CCLabelTTF*>(panel->getChildByTag(KVHudPawnInfo::kDashCounter));
        ASSERT_NE(counter, nullptr);
        EXPECT_EQ(hudLayerTextOf(counter), "2");
        // A badge at the dash icon's lower right: the figure wholly on a disc of its own (not
        // across a rim), the disc's centre right of and below the icon's centre.
        CCNode* dash = panel->getChildByTag(KVHudPawnInfo::kDashIcon);
        CCNode* badge = panel->getChildByTag(KVHudPawnInfo::kDashCounter + KVHudPawnInfo::kBadgeTagShift);
        ASSERT_NE(badge, nullptr);
        EXPECT_LT(panel->getChildren()->indexOfObject(badge), panel->getChildren()->indexOfObject(counter))
            << "the badge is drawn under its figure";
        const CCPoint centre = badge->getPosition();
        // The disc's drawn radius: 21 of its picture's 23 half-width points, scaled.
        const float radius = badge->getContentSize().width / 2 * (21.0f / 23.0f) * badge->getScale();
        EXPECT_GT(centre.x, dash->getPosition().x);
        EXPECT_LT(centre.y, dash->getPosition().y);
        const CCSize size = counter->getContentSize();
        for (float dx : {-0.5f, 0.5f})
            for (float dy : {-0.5f, 0.5f}) {
                const float x = counter->getPosition().x + dx * size.width - centre.x;
                const float y = counter->getPosition().y + dy * size.height - centre.y;
                EXPECT_LE(x * x + y * y, radius * radius) << "corner " << dx << ", " << dy;
            }
        // An enemy's turn: the icons fade out and leave.
        panel->setupForPawn(pawnWith({}, true));
        run(0.3f);
        EXPECT_EQ(panel->getChildren() != nullptr ? panel->getChildren()->count() : 0u, 0u);
        hud->removeChild(panel, true);
    }
    base->removeChild(hud, true);
}

} // namespace
