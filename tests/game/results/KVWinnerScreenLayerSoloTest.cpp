// The solo victory screen: over a won M01a (stars, loot, pop-ups, buttons, the way on), and made
// directly over a plain scene for the button rules.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ResultsFixture.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCUserDefaults.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScene.h"
#include "engine/files/CCResourceIndex.h"
#include "engine/input/CCView.h"
#include "engine/labels/CCLabelTTF.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVDataAccess.h"
#include "game/data/KVGameParameters.h"
#include "game/data/KVGameSetup.h"
#include "game/data/KVPlayerParameters.h"
#include "game/hud/KVLabelFit.h"
#include "game/menu/KVButton.h"
#include "game/menu/KVButtonItem.h"
#include "game/menu/KVLoadingScreenView.h"
#include "game/menu/KVMenuManager.h"
#include "game/results/KVWinnerScreenLayerSolo.h"
#include "game/scene/KVGameplayScene.h"
#include "game/score/KVScoreManagerSolo.h"
#include "support/MissionTestSupport.h"

using namespace kvengine;

namespace {

using WinnerScreenLayerSoloScreen = KVWinnerScreenLayerSolo;

// Tests the solo victory screen KVWinnerScreenLayerSolo, first after really playing and winning
// M01a, then created directly over a plain scene. The fixture's winM01a gives the player a
// doubler, starts the mission, passes its opening dialogue, finds the hidden star and finishes
// with 40 pearls, returning the screen the win shows. The checks cover the timing of the rows, a
// loot paid out once whether played through or cut short by a tap, the final layout, the pop-ups
// while the overlay is hidden from the director's overlay list, the description font size in every
// language, and which buttons work and carry the new mark. WinnerButtonsTest skips straight to the
// buttons with two taps, confirming every pop-up in between.
bool winnerScreenLayerSoloOverlayShown(CCView* overlay) {
    for (CCView* view : CCDirector::getInstance()->getOverlayViews())
        if (view == overlay) return true;
    return false;
}

class WinnerScreenTest : public resultstest::ResultsFixture {
protected:
    /// A new player holding one "pearlfish": M01a is won with three new stars and 40 pearls.
    WinnerScreenLayerSoloScreen* winM01a(menutest::Recorder* stars = nullptr) {
        // One doubler, so the 40 pearls of the match are doubled in the loot.
        KVPlayerParameters::getInstance()->addConsumable("pearlfish", 1);
        KVGameplayScene* scene = startMission();
        if (scene == nullptr) return nullptr;
        // The mission's opening dialogue would cover the screen and take its taps.
        EXPECT_TRUE(kvtest::passOpeningDialogue([this] { frame(); }));
        // Finding the hidden star gives the third star row its star.
        soloScore(scene)->onHiddenStarFound(nullptr);
        // Read after the mission started and before the win, so later comparisons measure only
        // what the victory screen pays.
        pearlsBefore = KVPlayerParameters::getInstance()->getPearlAmount();
        // The observers must be attached before finish() so the screen's first star posts are
        // counted.
        if (stars != nullptr) {
            stars->observe(EVENT_VICTORY_STAR_GAINED);
            stars->observe(EVENT_VICTORY_STAR_NOT_OBTAINED);
        }
        // Null when the win does not produce a KVWinnerScreenLayerSolo.
        return dynamic_cast<WinnerScreenLayerSoloScreen*>(finish(scene, true, 40));
    }
    void tapScreen() { tap(100, 100); }
    KVButton* button(WinnerScreenLayerSoloScreen* screen, int tag) {
        return dynamic_cast<KVButton*>(screen->getChildByTag(tag));
    }
    // Null-safe, so a missing button reads as disabled.
    static bool enabled(KVButton* button) { return button != nullptr && button->getItem()->isEnabled(); }
    // A button counts as marked when its item has a child, other than its label, at z-order 10.
    static bool marked(KVButton* button) {
        if (button == nullptr) return false;
        CCArray* children = button->getItem()->getChildren();
        for (unsigned i = 0; children != nullptr && i < children->count(); ++i) {
            auto* child = static_cast<CCNode*>(children->objectAtIndex(i));
            if (child->getTag() != KVButtonItem::kLabelTag && child->getZOrder() == 10) return true;
        }
        return false;
    }
    /// The rows' final layout, as (x, y) of every bubble, description, reward and star.
    static std::vector<CCPoint> layout(WinnerScreenLayerSoloScreen* screen) {
        std::vector<CCPoint> points;
        for (int row = 0; row < WinnerScreenLayerSoloScreen::kRows; ++row)
            for (int tag :
                 {WinnerScreenLayerSoloScreen::kBubbleTag, WinnerScreenLayerSoloScreen::kDescriptionTag,
                  WinnerScreenLayerSoloScreen::kRewardTag, WinnerScreenLayerSoloScreen::kStarTag})
                if (CCNode* node = screen->getChildByTag(tag + row)) points.push_back(node->getPosition());
        return points;
    }

    // The profile's pearls just before the win, set by winM01a.
    int pearlsBefore = 0;
};

TEST_F(WinnerScreenTest, PlayedThroughTheRowsComeEveryOneAndAHalfSecondsAndPayEveryPearlOnce) {
    menutest::Recorder stars;
    WinnerScreenLayerSoloScreen* screen = winM01a(&stars);
    ASSERT_NE(screen, nullptr);
    // The screen sits at z-order 1100 over the gameplay scene.
    EXPECT_EQ(screen->getZOrder(), 1100);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(screen->starResult(row), KVScoreManagerSolo::kStarEarned) << row;
    // Three new stars and 40 pearls doubled: 1580 announced, nothing paid yet.
    EXPECT_EQ(screen->getLoot(), 1580);
    EXPECT_EQ(KVPlayerParameters::getInstance()->getPearlAmount(), pearlsBefore);

    float elapsed = 0;
    // The rows arrive 1.5 s apart from 0.5 s, so the fourth is due at 5.0 s.
    const std::vector<float> expected = {0.5f, 2.0f, 3.5f, 5.0f};
    for (int row = 0; row < WinnerScreenLayerSoloScreen::kRows; ++row) {
        // runUntil returns the seconds it ran, up to 3 s.
        elapsed += runUntil([&] { return screen->getRowsShown() > row; }, 3.0f);
        // Each step of a row's chain may end up to a frame late.
        EXPECT_NEAR(elapsed, expected[row], 0.02f + (row + 1) / 60.0f) << "row " << row;
        // 24 frames at 60 per second add 0.4 s to the clock.
        frames(24);
        elapsed += 24 / 60.0f;
        screenshot("victory_row_" + std::to_string(row) + ".png");
    }
    elapsed += runUntil([&] { return screen->isDone(); }, 3.0f);
    // Done 1.5 s after the last row.
    EXPECT_NEAR(elapsed, 6.5f, 0.02f + 5 / 60.0f);
    EXPECT_EQ(stars.count("EVENT_VICTORY_STAR_GAINED"), 3);
    EXPECT_EQ(stars.count("EVENT_VICTORY_STAR_NOT_OBTAINED"), 0);
    // The loot counts down to zero while the full 1580 reaches the profile, so each pearl is paid
    // once.
    EXPECT_EQ(screen->getLoot(), 0);
    EXPECT_EQ(KVPlayerParameters::getInstance()->getPearlAmount(), pearlsBefore + 1580);
    expectTheMenusPearlCounter(screen->getChildByTag(WinnerScreenLayerSoloScreen::kPearlCounterTag));
    // Each row's reward in its description's font: one weight in the bubble.
    for (int row = 0; row < WinnerScreenLayerSoloScreen::kRows; ++row) {
        auto* description = dynamic_cast<CCLabelTTF*>(
            screen->getChildByTag(WinnerScreenLayerSoloScreen::kDescriptionTag + row));
        auto* reward =
            dynamic_cast<CCLabelTTF*>(screen->getChildByTag(WinnerScreenLayerSoloScreen::kRewardTag + row));
        ASSERT_NE(description, nullptr) << row;
        ASSERT_NE(reward, nullptr) << row;
        EXPECT_EQ(reward->getFontName(), description->getFontName()) << row;
    }

    // The pop-ups: the coral crown now in the shop, then the mission's message; the overlay is
    // away meanwhile, so a tap reaches the pop-up only.
    KVMenuManager* menu = KVMenuManager::getInstance();
    frame();
    // While pop-ups show, the overlay is out of the director's list, so taps reach only the
    // pop-up.
    EXPECT_FALSE(winnerScreenLayerSoloOverlayShown(screen->getOverlay()));
    EXPECT_EQ(kvdata::textOf(menu->getPopUpText()), "coral_crown");
    screenshot("victory_pop_up.png");
    EXPECT_EQ(confirmPopUp(), 6);
    EXPECT_EQ(kvdata::textOf(menu->getPopUpText()), "M01a victory message");
    EXPECT_EQ(confirmPopUp(), 8);
    // A return of 0 means no pop-up was left to confirm.
    EXPECT_EQ(confirmPopUp(), 0);
    EXPECT_TRUE(winnerScreenLayerSoloOverlayShown(screen->getOverlay()));
    EXPECT_FALSE(screen->isClosing());

    // The next tap (twice, quickly) clears the rows and shows the buttons once.
    tapScreen();
    frame();
    tapScreen();
    EXPECT_TRUE(screen->isClosing());
    run(0.6f);
    int buttons = 0;
    // Exactly four KVButton children: Continue, Restart, Team and Shop.
    for (unsigned i = 0; i < screen->getChildren()->count(); ++i)
        buttons +=
            static_cast<CCNode*>(screen->getChildren()->objectAtIndex(i))->isKindOf("KVButton") ? 1 : 0;
    EXPECT_EQ(buttons, 4);
    EXPECT_FALSE(winnerScreenLayerSoloOverlayShown(screen->getOverlay()));
    for (int tag : {WinnerScreenLayerSoloScreen::kContinueTag, WinnerScreenLayerSoloScreen::kRestartTag,
                    WinnerScreenLayerSoloScreen::kTeamTag, WinnerScreenLayerSoloScreen::kShopTag})
        EXPECT_TRUE(enabled(button(screen, tag))) << tag;
    // The crown now in the shop is unseen, so Shop carries the new mark and Team does not.
    EXPECT_TRUE(marked(button(screen, WinnerScreenLayerSoloScreen::kShopTag)));
    EXPECT_FALSE(marked(button(screen, WinnerScreenLayerSoloScreen::kTeamTag)));
    screenshot("victory_buttons.png");

    // What was saved: the loot once, the next mission open.
    CCUserDefaults::getInstance()->release();
    KVPlayerParameters::getInstance()->release();
    KVPlayerParameters* saved = KVPlayerParameters::getInstance();
    EXPECT_EQ(saved->getPearlAmount(), pearlsBefore + 1580);
    EXPECT_EQ(saved->getMissionLockStatus("M01b", "Prologue"), kLockStatusUnlocked);
    EXPECT_EQ(saved->getLastPlayedMission(), "M01b");

    // Continue: M01b through a loading screen of kind 2.
    const CCPoint at = centreOf(button(screen, WinnerScreenLayerSoloScreen::kContinueTag));
    tap(at.x, at.y);
    frame();
    auto* loading = dynamic_cast<KVLoadingScreenView*>(director->getRunningScene());
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->getKind(), 2);
    EXPECT_EQ(kvdata::textOf(menu->getMissionName()), "M01b");
}

// A tap at any moment gives the final layout (against the totem where it stands) and the same
// pearls as playing it through; only the stars already stamped were announced.
TEST_F(WinnerScreenTest, ATapAnyTimeGivesTheFinalLayoutAndTheSamePearls) {
    // tapAt is the second at which the screen is tapped; starPosts is the number of
    // EVENT_VICTORY_STAR_GAINED posts expected by then.
    struct Case {
        float tapAt; // < 0: no tap
        int starPosts;
    };
    // A tap at 0.2 s comes before the first row at 0.5 s, so no star is announced; at 2.7 s two
    // rows have already arrived, at 0.5 and 2.0 s; played through, all three are.
    for (const Case& c : {Case{0.2f, 0}, Case{2.7f, 2}, Case{-1.0f, 3}}) {
        SCOPED_TRACE(c.tapAt);
        // A new scene and two frames drop the previous case's gameplay and screen before the
        // profile is reset.
        director->replaceScene(CCScene::create());
        frame();
        frame();
        KVPlayerParameters::getInstance()->release();
        CCUserDefaults::getInstance()->release();
        forgetSavedProfile();
        menutest::Recorder stars;
        WinnerScreenLayerSoloScreen* screen = winM01a(&stars);
        ASSERT_NE(screen, nullptr);
        if (c.tapAt >= 0) {
            run(c.tapAt);
            tapScreen();
            // A tap ends the presentation at once rather than speeding it up.
            EXPECT_TRUE(screen->isDone());
        } else {
            runUntil([&] { return screen->isDone(); }, 8.0f);
        }
        // One more second, so any movement still pending would show in the checks below.
        run(1.0f);
        EXPECT_EQ(stars.count("EVENT_VICTORY_STAR_GAINED"), c.starPosts);
        EXPECT_EQ(KVPlayerParameters::getInstance()->getPearlAmount(), pearlsBefore + 1580);
        EXPECT_EQ(screen->getLoot(), 0);
        auto* totem = static_cast<CCSprite*>(screen->getChildByTag(WinnerScreenLayerSoloScreen::kTotemTag));
        // Every row is measured from the totem's x plus a sixth of its width.
        const float left = totem->getPosition().x + totem->getContentSize().width / 6;
        // The played-through bubbles keep their recoil's 4 points.
        const float recoil = c.tapAt < 0 ? 4.0f : 0.0f;
        for (int row = 0; row < WinnerScreenLayerSoloScreen::kRows; ++row) {
            SCOPED_TRACE(row);
            const float y = screen->rowY(row);
            CCNode* bubble = screen->getChildByTag(WinnerScreenLayerSoloScreen::kBubbleTag + row);
            EXPECT_NEAR(bubble->getPosition().x, left + bubble->getContentSize().width / 2 + recoil, 0.01f);
            EXPECT_NEAR(bubble->getPosition().y, y, 0.01f);
            EXPECT_NEAR(
                screen->getChildByTag(WinnerScreenLayerSoloScreen::kDescriptionTag + row)->getPosition().x,
                left + screen->getDescriptionEnd() + recoil, 0.01f);
            CCNode* reward = screen->getChildByTag(WinnerScreenLayerSoloScreen::kRewardTag + row);
            EXPECT_NEAR(reward->getPosition().x, left + screen->getRewardStart(), 0.01f);
            EXPECT_EQ(dynamic_cast<CCRGBAProtocol*>(reward)->getOpacity(), 255);
            EXPECT_TRUE(reward->isVisible());
            // The pearl row has no star.
            if (row == WinnerScreenLayerSoloScreen::kPearlRow) continue;
            CCNode* star = screen->getChildByTag(WinnerScreenLayerSoloScreen::kStarTag + row);
            EXPECT_FLOAT_EQ(star->getScale(), 1.0f);
            EXPECT_TRUE(star->isVisible());
        }
        if (c.tapAt == 0.2f) {
            // The slide stopped short: the totem is left of where it would have stopped.
            EXPECT_LT(totem->getPosition().x,
                      director->getWinSize().width / 2 - 0.8f * totem->getContentSize().width - 1);
            screenshot("victory_tapped_during_slide.png");
        }
    }
}

/// The buttons over a plain scene: the screen made directly for a mission of the Prologue.
class WinnerButtonsTest : public WinnerScreenTest {
protected:
    WinnerScreenLayerSoloScreen* showButtonsOf(const char* mission) {
        KVGameSetup* setup = KVGameSetup::getInstance();
        // The screen reads the chapter and mission from KVGameSetup, so they are set before it is
        // created.
        setup->setChapterName(kvdata::newString("Prologue"));
        setup->setMissionName(kvdata::newString(mission));
        CCResourceIndex* index = CCResourceIndex::getInstance();
        // Both sprite sheets must be in the frame cache before the screen is created.
        for (const char* sheet : {"victory_screen_88_ss.plist", "victory_screen_tc4_ss.plist"})
            CCSpriteFrameCache::getInstance()->addSpriteFramesWithFile(index->pathForFileName(sheet).c_str());
        WinnerScreenLayerSoloScreen* screen =
            WinnerScreenLayerSoloScreen::create(ccColor4B{0, 0, 0, 150}, nullptr);
        base->addChildAtZ(screen, 1100);
        // The first tap skips the presentation; the pop-ups are confirmed until none is left, the
        // second tap closes, and 0.6 s lets the buttons appear.
        screen->onTap(nullptr, nullptr);
        while (confirmPopUp() != 0) {
        }
        screen->onTap(nullptr, nullptr);
        run(0.6f);
        return screen;
    }
};

// The rows are one list: in every language their descriptions share one font size, drawn at
// their own scale, and the longest still begins inside its bubble.
TEST_F(WinnerButtonsTest, TheRowsShareOneSizeAtWhichTheLongestFitsInEveryLanguage) {
    KVGameSetup* setup = KVGameSetup::getInstance();
    setup->setChapterName(kvdata::newString("Prologue"));
    setup->setMissionName(kvdata::newString("M01a"));
    CCResourceIndex* index = CCResourceIndex::getInstance();
    for (const char* sheet : {"victory_screen_88_ss.plist", "victory_screen_tc4_ss.plist"})
        CCSpriteFrameCache::getInstance()->addSpriteFramesWithFile(index->pathForFileName(sheet).c_str());
    const float scale = director->getContentScaleFactor();
    // Languages 0 to 4, each with a new screen.
    for (int language = 0; language < 5; ++language) {
        SCOPED_TRACE(language);
        setup->setLanguage(language);
        WinnerScreenLayerSoloScreen* screen =
            WinnerScreenLayerSoloScreen::create(ccColor4B{0, 0, 0, 150}, nullptr);
        base->addChildAtZ(screen, 1100);
        // Nothing was found: the long "not found" words of the star rows.
        screen->skipPresentation();
        const float size = screen->getDescriptionSize();
        EXPECT_GE(size, KVLabelFit::kSmallestLegibleSize);
        for (int row = 0; row < WinnerScreenLayerSoloScreen::kRows; ++row) {
            SCOPED_TRACE(row);
            auto* description = dynamic_cast<CCLabelTTF*>(
                screen->getChildByTag(WinnerScreenLayerSoloScreen::kDescriptionTag + row));
            ASSERT_NE(description, nullptr);
            // The font size is the shared size times the content scale while the label's own scale
            // stays 1, so the text is rendered at screen resolution.
            EXPECT_FLOAT_EQ(description->getFontSize(), size * scale);
            EXPECT_FLOAT_EQ(description->getScale(), 1.0f);
            CCNode* bubble = screen->getChildByTag(WinnerScreenLayerSoloScreen::kBubbleTag + row);
            ASSERT_NE(bubble, nullptr);
            const float bubbleLeft = bubble->getPosition().x - bubble->getContentSize().width / 2;
            // The description ends at its x, so its left edge is x minus its width.
            const float textLeft = description->getPosition().x - description->getContentSize().width;
            EXPECT_GE(textLeft, bubbleLeft) << description->getString();
            // The reward after it, inside the bubble's other end.
            auto* reward = dynamic_cast<CCLabelTTF*>(
                screen->getChildByTag(WinnerScreenLayerSoloScreen::kRewardTag + row));
            ASSERT_NE(reward, nullptr);
            EXPECT_LT(description->getPosition().x, reward->getPosition().x);
            // The reward's right edge must not pass the bubble's right edge.
            EXPECT_LE(reward->getPosition().x + reward->getContentSize().width,
                      bubbleLeft + bubble->getContentSize().width)
                << reward->getString();
        }
        // Pop-ups are cleared before the screen is removed, so the next language starts clean.
        while (confirmPopUp() != 0) {
        }
        base->removeChild(screen, true);
    }
    // Restored so later tests run in language 0.
    setup->setLanguage(0);
    // No label may report that it did not fit.
    for (const std::string& line : logLines)
        EXPECT_EQ(line.find("does not fit"), std::string::npos) << line;
}

TEST_F(WinnerButtonsTest, LocksLastMissionsAndTheNewMarkDecideWhichButtonsWork) {
    struct Case {
        const char* name;
        const char* mission;
        bool forcedSteps;
        bool unseen;
        bool continueOn, restartOn, shopOn, marked;
    };
    // Columns: forced steps set, something unseen in the shop, then whether Continue, Restart and
    // Shop work and whether Shop is marked.
    const std::vector<Case> cases = {
        {"first win of M01a", "M01a", false, true, true, true, true, true},
        {"nothing unseen: no mark", "M01a", false, false, true, true, true, false},
        {"forced steps first: only Team", "M01a", true, true, false, false, false, false},
        {"last mission of the chapter", "C1M05", false, true, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        base->removeAllChildren(true);
        KVPlayerParameters::getInstance()->release();
        KVGameParameters::getInstance()->release();
        CCUserDefaults::getInstance()->release();
        forgetSavedProfile();
        KVPlayerParameters* profile = KVPlayerParameters::getInstance();
        if (c.forcedSteps) {
            kvdata::Dict* steps = kvdata::newDict();
            kvdata::Dict* step = kvdata::newDict();
            kvdata::Dict* condition = kvdata::newDict();
            kvdata::setText(condition, "screen", "team");
            step->setObject(condition, "condition");
            steps->setObject(step, "step01");
            KVGameParameters::getInstance()
                ->findMissionDefinition(std::string("M01a"))
                ->setObject(steps, "stepsToDoBeforeNextMission");
        }
        profile->setMissionLockStatus(c.mission, "Prologue", 0);
        // Something new in the shop, or nothing.
        KVGameParameters::getInstance()
            ->findMissionDefinition(std::string(c.mission))
            ->setObject(kvdata::newDict(), "unlockable_items");
        if (c.unseen) profile->setHelmetLockStatus("pirate_hat", kLockStatusInShop);
        WinnerScreenLayerSoloScreen* screen = showButtonsOf(c.mission);
        EXPECT_EQ(enabled(button(screen, WinnerScreenLayerSoloScreen::kContinueTag)), c.continueOn);
        EXPECT_EQ(enabled(button(screen, WinnerScreenLayerSoloScreen::kRestartTag)), c.restartOn);
        EXPECT_EQ(enabled(button(screen, WinnerScreenLayerSoloScreen::kShopTag)), c.shopOn);
        // Team works in every case.
        EXPECT_TRUE(enabled(button(screen, WinnerScreenLayerSoloScreen::kTeamTag)));
        EXPECT_EQ(marked(button(screen, WinnerScreenLayerSoloScreen::kShopTag)), c.marked);
        for (int tag : {WinnerScreenLayerSoloScreen::kContinueTag, WinnerScreenLayerSoloScreen::kRestartTag,
                        WinnerScreenLayerSoloScreen::kShopTag}) {
            KVButtonItem* item = button(screen, tag)->getItem();
            // A disabled button and its label are drawn at opacity 80, an enabled one at 255.
            const uint8_t opacity = item->isEnabled() ? 255 : 80;
            EXPECT_EQ(item->getOpacity(), opacity) << tag;
            EXPECT_EQ(
                dynamic_cast<CCRGBAProtocol*>(item->getChildByTag(KVButtonItem::kLabelTag))->getOpacity(),
                opacity)
                << tag;
        }
    }
}

TEST_F(WinnerButtonsTest, TeamAndShopLeaveForTheMenusAndLetEscapeWorkAgain) {
    // Kind 4 is the Team button and kind 5 the Shop button; each must open a loading screen of
    // that kind.
    for (int kind : {4, 5}) {
        SCOPED_TRACE(kind);
        director->replaceScene(CCScene::create());
        frame();
        // base follows the new running scene so showButtonsOf adds the screen there.
        base = director->getRunningScene();
        // Blocked beforehand, so the checks below show that leaving for the menus unblocks Escape
        // and clears the chapter name.
        KVGameSetup::getInstance()->escapeKeyBlocked = true;
        WinnerScreenLayerSoloScreen* screen = showButtonsOf("M01a");
        const CCPoint at = centreOf(button(screen, kind == 4 ? WinnerScreenLayerSoloScreen::kTeamTag
                                                             : WinnerScreenLayerSoloScreen::kShopTag));
        tap(at.x, at.y);
        frame();
        auto* loading = dynamic_cast<KVLoadingScreenView*>(director->getRunningScene());
        ASSERT_NE(loading, nullptr);
        EXPECT_EQ(loading->getKind(), kind);
        EXPECT_FALSE(KVGameSetup::getInstance()->escapeKeyBlocked);
        EXPECT_EQ(kvdata::textOf(KVGameSetup::getInstance()->getChapterName()), "");
    }
}

} // namespace
