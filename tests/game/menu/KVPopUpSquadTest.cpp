// The squad pop-up (state 16) over the troops screen: the team members on its frame, the swap a
// tap on a member makes in the profile, and the taps that change nothing.
#include "game/screens/KVPopUpSquadScreenView.h"

#include <map>
#include <string>

#include "MenuFixture.h"
#include "engine/base/CCArray.h"
#include "engine/base/CCLocalizationManager.h"
#include "engine/base/CCString.h"
#include "engine/base/CCUserDefaults.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScene.h"
#include "engine/labels/CCLabelTTF.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVDataAccess.h"
#include "game/data/KVGameSetup.h"
#include "game/data/KVPlayerParameters.h"
#include "game/menu/KVMenuManager.h"
#include "game/screens/KVTroopsScreenView.h"

using namespace kvengine;

namespace {

// True when inner lies within outer, with 0.01 of slack on each edge to absorb rounding in
// converted boxes. For example, an inner right edge of 500.005 against an outer 500 still passes.
bool holds(const CCRect& outer, const CCRect& inner) {
    const float slack = 0.01f;
    return rectGetMinX(inner) >= rectGetMinX(outer) - slack &&
           rectGetMaxX(inner) <= rectGetMaxX(outer) + slack &&
           rectGetMinY(inner) >= rectGetMinY(outer) - slack &&
           rectGetMaxY(inner) <= rectGetMaxY(outer) + slack;
}
float midX(const CCRect& box) {
    return box.origin.x + box.size.width / 2;
}
float midY(const CCRect& box) {
    return box.origin.y + box.size.height / 2;
}

// The squad tests run on the wide fixture. useWidth switches the window between widths within a
// test.
class SquadPopUpTest : public menutest::WideMenuFixture {
protected:
    void setUpWithGL() override {
        WideMenuFixture::setUpWithGL();
        if (IsSkipped() || HasFatalFailure()) return;
        menu = KVMenuManager::getInstance();
        profile = KVPlayerParameters::getInstance();
        recorder = new menutest::Recorder();
        // Only button validations are recorded. They count any button under or in the pop-up that
        // reacted.
        recorder->observe(EVENT_BUTTON_VALIDATED);
    }
    void tearDownWithGL() override {
        if (recorder != nullptr) recorder->release();
        recorder = nullptr;
        // The width is reset to kWidth before the fixture's teardown, so a test that switched
        // widths leaves no trace.
        useWidth(kWidth);
        WideMenuFixture::tearDownWithGL();
    }
    /// The window `width` points wide (800: the narrow design, 960: the wide one).
    void useWidth(float width) {
        director->setWinSizeInPoints(CCSize(width, kHeight));
        // 800 gives wideScreen 0 and 960 gives 1.
        CCDirector::wideScreen = width > 900 ? 1 : 0;
    }
    /// A team of three (steev 1 with the straw hat, vahine 2, kiwa 3) on the troops screen, with
    /// `selected` as the menu manager's selected creature, and the squad pop-up over it.
    KVPopUpSquadScreenView* openOverTroops(const char* selected) {
        // Team members are selected with their slot number as turn speed. Every other listed
        // creature is deselected with speed 5.
        const std::map<std::string, int> team = {{"steev", 1}, {"vahine", 2}, {"kiwa", 3}};
        for (const char* name : {"steev", "vahine", "kiwa", "clint", "sammo", "kiwa0", "kiwa2"}) {
            const auto found = team.find(name);
            profile->setKelvoSelectedStatus(name, found != team.end() ? 1 : 0);
            profile->setKelvoTurnSpeed(name, found != team.end() ? found->second : 5);
            // Helmets are cleared first so only the two straw hats set below remain, on steev and
            // kiwa.
            profile->setKelvoHelmet(name, "");
        }
        profile->setKelvoHelmet("steev", "straw_hat");
        profile->setKelvoHelmet("kiwa", "straw_hat");
        menu->setSelectedKelvoName(selected != nullptr ? kvdata::newString(selected) : nullptr);
        // The troops screen opens first and the pop-up over it, each with a frame. The pop-up's
        // previous state is then the troops state.
        menu->changeState(KVMenuManager::kTroopsState);
        frame();
        menu->changeState(KVMenuManager::kSquadPopUpState);
        frame();
        CCNode* overlay = director->getRunningScene()->getChildByTag(KVMenuManager::kOverlayTag);
        // Null when no overlay is up or it has no children. Otherwise the overlay's first child is
        // taken as the view.
        if (overlay == nullptr || overlay->getChildren() == nullptr) return nullptr;
        return static_cast<KVPopUpSquadScreenView*>(overlay->getChildren()->objectAtIndex(0));
    }
    bool isOpen() const {
        return director->getRunningScene()->getChildByTag(KVMenuManager::kOverlayTag) != nullptr;
    }
    /// The point of the frame at (fx, fy) of its width and height.
    static CCPoint onFrame(KVPopUpSquadScreenView* view, float fx, float fy) {
        CCNode* frameSprite = view->getChildByTag(KVPopUpItem::kFrameTag);
        const CCSize size = frameSprite->getContentSize();
        // Converts a fraction of the frame to window space. For example, (0.4, 0.5) on a 500×240
        // frame is local (200, 120). With members at 0.2, 0.4 and 0.6 of the width, 0.4 lands on
        // the second.
        return frameSprite->convertToWorldSpace(CCPoint(fx * size.width, fy * size.height));
    }
    std::map<std::string, int> team() {
        std::map<std::string, int> members;
        // The map sorts by name, so two teams compare equal whatever order the profile lists them
        // in.
        for (const std::string& name : kvdata::keysOf(profile->getSelectedKelvos()))
            members[name] = profile->getKelvoTurnSpeed(name);
        return members;
    }

    KVMenuManager* menu = nullptr;
    KVPlayerParameters* profile = nullptr;
    menutest::Recorder* recorder = nullptr;
};

TEST_F(SquadPopUpTest, TheTeamStandsOnTheFrameInNameOrderWithTheirHelmets) {
    // clint is not in the team, so he is the creature that a tap on a member would bring in.
    KVPopUpSquadScreenView* view = openOverTroops("clint");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(menu->getCurrentState(), KVMenuManager::kSquadPopUpState);
    EXPECT_EQ(menu->getPreviousState(), KVMenuManager::kTroopsState);
    EXPECT_EQ(director->getRunningScene()->getChildByTag(KVMenuManager::kOverlayTag)->getZOrder(),
              KVMenuManager::kSquadPopUpZ);
    // The squad pop-up is closed only by a tap on a member or off the frame, not by a button.
    EXPECT_EQ(view->getChildByTag(KVPopUpItem::kCancelTag), nullptr) << "no cancel button";
    CCNode* frameSprite = view->getChildByTag(KVPopUpItem::kFrameTag);
    ASSERT_NE(frameSprite, nullptr);
    const CCSize size = frameSprite->getContentSize();
    // kiwa, steev, vahine: kiwa and steev wear the straw hat.
    struct Member {
        const char* sprite;
        bool helmet;
    };
    const Member members[] = {{"kiwa", true}, {"steev", true}, {"vahine", false}};
    CCSpriteFrameCache* cache = CCSpriteFrameCache::getInstance();
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(members[k].sprite);
        auto* figure =
            static_cast<CCSprite*>(frameSprite->getChildByTag(KVPopUpSquadScreenView::kFigureTag + k));
        ASSERT_NE(figure, nullptr);
        // Members stand at 0.2, 0.4 and 0.6 of the frame's width, in name order.
        EXPECT_FLOAT_EQ(figure->getPosition().x, (k + 1) * 0.2f * size.width);
        // Its picture 26 points into its shadow of the frame's picture, 70 of its 240 points up.
        const float feet =
            figure->getPosition().y - figure->getContentSize().height * figure->getScaleY() / 2;
        // For example, on a frame 480 high the feet stand at 140 − 26 = 114.
        EXPECT_NEAR(feet, size.height * 70 / 240 - 26, 0.01f);
        const std::string first = std::string(members[k].sprite) + "_idle_01.png";
        // Each figure shows its creature's first idle frame.
        EXPECT_TRUE(figure->isFrameDisplayed(cache->findSpriteFrameByName(first.c_str())));
        CCNode* helmet = frameSprite->getChildByTag(KVPopUpSquadScreenView::kHelmetTag + k);
        // Only kiwa and steev have a helmet, drawn at their figure's position.
        EXPECT_EQ(helmet != nullptr, members[k].helmet);
        if (helmet != nullptr) {
            EXPECT_FLOAT_EQ(helmet->getPosition().x, figure->getPosition().x);
            EXPECT_FLOAT_EQ(helmet->getPosition().y, figure->getPosition().y);
        }
    }
    // Three members only: no fourth figure.
    EXPECT_EQ(frameSprite->getChildByTag(KVPopUpSquadScreenView::kFigureTag + 3), nullptr);
    // The helmet sheet two members share is loaded and batched once: one batch per sheet.
    int batches = 0;
    for (unsigned i = 0; i < view->getChildren()->count(); ++i)
        if (static_cast<CCNode*>(view->getChildren()->objectAtIndex(i))->getZOrder() ==
            KVPopUpSquadScreenView::kBatchZ)
            ++batches;
    EXPECT_EQ(batches, 4) << "kiwa_ss, straw_hat_ss, steev_ss, vahine_ss";
    EXPECT_TRUE(view->hasSheetBatch("straw_hat_ss"));
    // Half a unit of run time lets the figures animate before the screenshot.
    run(0.5f);
    screenshot("squad_popup_over_troops.png");
}

// The pop-up covers the troops screen's team panel whole, its title tab included, at both window
// widths, and is a designed panel of its own: its question in its upper part, fitted to the frame
// in every language, and each member's name under the member, the names apart.
TEST_F(SquadPopUpTest, ThePopUpCoversTheTeamPanelAndAsksItsQuestionAboveTheNamedMembers) {
    // The fixture restores the language at the end, since this test walks through five.
    resetLanguageAtEnd = true;
    for (float width : {800.0f, 960.0f}) {
        useWidth(width);
        for (int language = 0; language < 5; ++language) {
            SCOPED_TRACE(std::to_string(language) + " at " + std::to_string(static_cast<int>(width)));
            KVGameSetup::getInstance()->setLanguage(language);
            KVPopUpSquadScreenView* view = openOverTroops("clint");
            ASSERT_NE(view, nullptr);
            auto* troops = runningView<KVTroopsScreenView>("KVTroopsScreenView");
            ASSERT_NE(troops, nullptr);
            CCNode* frameSprite = view->getChildByTag(KVPopUpItem::kFrameTag);
            ASSERT_NE(frameSprite, nullptr);
            const CCRect frameBox = menutest::windowBox(frameSprite);
            // The troops screen's panel and title tab must both lie inside the frame's window box.
            for (int tag : {KVTroopsScreenView::kPanelTag, KVTroopsScreenView::kTitleTag}) {
                CCNode* part = troops->getChildByTag(tag);
                ASSERT_NE(part, nullptr) << tag;
                const CCRect box = menutest::windowBox(part);
                EXPECT_TRUE(holds(frameBox, box)) << "the panel's part " << tag << " stands out";
            }
            auto* title =
                dynamic_cast<CCLabelTTF*>(frameSprite->getChildByTag(KVPopUpSquadScreenView::kTitleTag));
            ASSERT_NE(title, nullptr) << "the pop-up has its title";
            CCString* question = getLocalizedString("Pop Up Squad Title");
            ASSERT_NE(question, nullptr);
            ASSERT_NE(title->getWideString(), nullptr);
            // The title must show the localised question exactly, compared as wide strings.
            EXPECT_EQ(std::u16string(title->getWideString()), std::u16string(question->makeWideString()));
            const CCRect titleBox = menutest::windowBox(title);
            EXPECT_TRUE(holds(frameBox, titleBox));
            // The title's lower edge lies above the frame's middle.
            EXPECT_GT(rectGetMinY(titleBox), midY(frameBox)) << "in the frame's upper half";
            // Starts at the frame's left edge. Each name must begin to the right of the one
            // before.
            float previousRight = rectGetMinX(frameBox);
            for (int k = 0; k < 3; ++k) {
                CCNode* figure = frameSprite->getChildByTag(KVPopUpSquadScreenView::kFigureTag + k);
                CCNode* name = frameSprite->getChildByTag(KVPopUpSquadScreenView::kNameTag + k);
                ASSERT_NE(figure, nullptr) << k;
                ASSERT_NE(name, nullptr) << k;
                const CCRect nameBox = menutest::windowBox(name);
                EXPECT_TRUE(holds(frameBox, nameBox)) << k;
                // The name's top lies below the title's bottom edge, which is max Y minus height.
                EXPECT_LT(rectGetMaxY(nameBox), rectGetMaxY(titleBox) - titleBox.size.height) << k;
                EXPECT_NEAR(midX(nameBox), midX(menutest::windowBox(figure)), 0.5f) << k;
                // The name's top must stay below the figure's window origin raised by 26, with 0.5
                // of slack.
                EXPECT_LT(rectGetMaxY(nameBox), figure->convertToWorldSpace(CCPointZero).y + 26.0f + 0.5f)
                    << "under the member's feet " << k;
                EXPECT_GT(rectGetMinX(nameBox), previousRight) << "apart from the name before " << k;
                previousRight = rectGetMaxX(nameBox);
            }
            // The pop-up is closed after each language so the next round opens it fresh.
            menu->changeState(KVMenuManager::kCloseOverlayState);
            frame();
        }
    }
}

TEST_F(SquadPopUpTest, ATapOnAMemberPutsTheSelectedCreatureInItsPlace) {
    KVPopUpSquadScreenView* view = openOverTroops("clint");
    ASSERT_NE(view, nullptr);
    const CCPoint second = onFrame(view, 0.4f, 0.5f); // steev
    tap(second.x, second.y);
    frame();
    // clint takes steev's slot, turn speed 1. Steev leaves the team, and kiwa and vahine keep
    // theirs.
    EXPECT_EQ(team(), (std::map<std::string, int>{{"clint", 1}, {"kiwa", 3}, {"vahine", 2}}))
        << "clint takes steev's place in the team and in the row";
    // One validation is posted for the swap, the pop-up closes and the troops state is back.
    EXPECT_EQ(recorder->count("EVENT_BUTTON_VALIDATED"), 1);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(menu->getCurrentState(), KVMenuManager::kTroopsState);
    // Saved: what a new start of the program reads.
    profile->release();
    // Releasing both singletons makes the next getInstance build a new profile.
    CCUserDefaults::getInstance()->release();
    profile = KVPlayerParameters::getInstance();
    EXPECT_EQ(profile->getKelvoSelectedStatus("clint"), 1);
    EXPECT_EQ(profile->getKelvoSelectedStatus("steev"), 0);
}

TEST_F(SquadPopUpTest, TapsOffTheMembersChangeNothingAndKeepThePopUp) {
    KVPopUpSquadScreenView* view = openOverTroops("clint");
    ASSERT_NE(view, nullptr);
    const std::map<std::string, int> before = team();
    // Just above the second member's picture: the members are taken where they are drawn (the tap
    // area once stood a third of a figure above them).
    CCNode* figure =
        view->getChildByTag(KVPopUpItem::kFrameTag)->getChildByTag(KVPopUpSquadScreenView::kFigureTag + 1);
    ASSERT_NE(figure, nullptr);
    const CCSize drawn = figure->getContentSize();
    // None of these points is on a drawn member. The last lies 10 points above the second figure's
    // picture, a place the members' tap areas do not reach.
    const CCPoint points[] = {
        onFrame(view, 0.8f, 0.5f),  // where a fourth member would stand
        onFrame(view, 0.3f, 0.95f), // on the frame, between and above the members
        CCPoint(5, 5),              // outside the frame, over the troops screen
        figure->convertToWorldSpace(CCPoint(drawn.width / 2, drawn.height + 10)),
    };
    for (const CCPoint& point : points) {
        tap(point.x, point.y);
        frame();
    }
    // The team is unchanged, the pop-up is still open in its own state, and no button anywhere
    // reacted.
    EXPECT_EQ(team(), before);
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(recorder->count("EVENT_BUTTON_VALIDATED"), 0) << "nothing under the pop-up reacted either";
    EXPECT_EQ(menu->getCurrentState(), KVMenuManager::kSquadPopUpState);
}

TEST_F(SquadPopUpTest, WithoutAFitSelectedCreatureATapClosesWithoutChange) {
    struct Case {
        const char* what;
        const char* selected;
    };
    // No selection, a name the profile lacks and a creature already in the team. In each case a
    // tap on the first member closes the pop-up and leaves the team as it was.
    for (const Case c :
         {Case{"none", nullptr}, Case{"unknown", "whale"}, Case{"already a member", "vahine"}}) {
        SCOPED_TRACE(c.what);
        KVPopUpSquadScreenView* view = openOverTroops(c.selected);
        ASSERT_NE(view, nullptr);
        const std::map<std::string, int> before = team();
        const CCPoint first = onFrame(view, 0.2f, 0.5f);
        tap(first.x, first.y);
        frame();
        EXPECT_EQ(team(), before);
        EXPECT_FALSE(isOpen());
        // Each closing returns to the troops state, so the next case opens from there.
        EXPECT_EQ(menu->getCurrentState(), KVMenuManager::kTroopsState);
    }
}

} // namespace
