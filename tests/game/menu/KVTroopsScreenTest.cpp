// The troops screen on the wide window: the team row built from the profile, the slot hit test,
// every kind of drop with what it writes to the profile and shows, taps by lock status, the
// tutorial hands, the creature cards' looks, the page arrows and the sheets the screen loads.
#include "game/screens/KVTroopsScreenView.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "engine/base/CCArray.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScene.h"
#include "engine/labels/CCLabelTTF.h"
#include "engine/nodes/CCMenu.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/app/KVGlobalNames.h"
#include "game/chatter/KVChatterLightTextView.h"
#include "game/chatter/KVChatterManager.h"
#include "game/data/KVGameParameters.h"
#include "game/data/KVPlayerParameters.h"
#include "game/menu/KVButton.h"
#include "game/menu/KVButtonItem.h"
#include "game/menu/KVMenuManager.h"
#include "game/menu/KVScrollOverlayView.h"
#include "game/menu/KVScrollScalableItem.h"
#include "game/screens/KVSquadItem.h"

using namespace kvengine;

namespace {

using Team = std::map<std::string, int>; // member -> "turnSpeed"

// Holds the menu manager and the player profile for every test, and drives the troops screen by
// calling its touch and scroll callbacks directly, so a case's taps, drags and drops happen
// without real touches. Most tests open the screen with openTroops after writing the team with
// setTeam, in that order, because a screen already open would write its own order back when it
// leaves.
class TroopsTest : public menutest::WideMenuFixture {
protected:
    // The base fixture sets up the window first; when it skipped or failed fatally the method
    // returns early, so menu and profile stay null and the test body is expected not to run.
    void setUpWithGL() override {
        WideMenuFixture::setUpWithGL();
        if (IsSkipped() || HasFatalFailure()) return;
        menu = KVMenuManager::getInstance();
        profile = KVPlayerParameters::getInstance();
    }
    /// Exactly these creatures in the team, with these positions; the others out of it.
    void setTeam(const Team& team) {
        // A troops screen still running writes its own order when it leaves: leave it first.
        if (menu->getCurrentState() == KVMenuManager::kTroopsState) {
            menu->changeState(KVMenuManager::kWorldMapState);
            frame();
        }
        // Only these seven creatures are written: one named in `team` but missing from this list
        // keeps whatever its record already held.
        for (const char* name : {"steev", "vahine", "kiwa", "clint", "sammo", "kiwa0", "kiwa2"}) {
            const auto found = team.find(name);
            profile->setKelvoSelectedStatus(name, found != team.end() ? 1 : 0);
            // A creature left out of the team gets turn speed 5, the same value the cases expect
            // for a member that opening the screen demoted for lack of a slot.
            profile->setKelvoTurnSpeed(name, found != team.end() ? found->second : 5);
        }
    }
    // Changes to the troops state and runs one frame so the scene is built, then looks only at the
    // running scene's direct children and returns the first of kind KVTroopsScreenView; with no
    // scene or no children it returns null, which every caller asserts against.
    KVTroopsScreenView* openTroops() {
        menu->changeState(KVMenuManager::kTroopsState);
        frame();
        CCScene* scene = director->getRunningScene();
        if (scene == nullptr || scene->getChildren() == nullptr) return nullptr;
        for (unsigned i = 0; i < scene->getChildren()->count(); ++i) {
            auto* child = static_cast<CCNode*>(scene->getChildren()->objectAtIndex(i));
            if (child->isKindOf("KVTroopsScreenView")) return static_cast<KVTroopsScreenView*>(child);
        }
        return nullptr;
    }
    // Reads the shown name of each slot in order, an empty string for an empty slot; the cases'
    // expected rows therefore need one entry per slot, since the tests index them by slot.
    static std::vector<std::string> row(KVTroopsScreenView* view) {
        std::vector<std::string> names;
        for (int s = 0; s < KVTroopsScreenView::kSlotCount; ++s)
            names.push_back(view->teamName(s));
        return names;
    }
    // The view's card callbacks take the creature's name as a CCString, so the helpers wrap plain
    // names with this.
    static CCString* text(const char* value) { return kvdata::newString(value); }
    /// Where a card is drawn, in the view's coordinates.
    static CCPoint cardAt(KVTroopsScreenView* view, const char* name) {
        // Takes the centre of the card's content and converts it to world space, which is where a
        // finger pressing that card would be.
        CCNode* card = view->getCardCarousel()->cardForKelvo(name);
        return card->convertToWorldSpace(
            CCPoint(card->getContentSize().width / 2, card->getContentSize().height / 2));
    }
    /// A pan that starts at `from` (already pressed) and ends at `to`, reported as the scroll view
    /// does, then the drop.
    static void panTo(KVTroopsScreenView* view, const CCPoint& from, const CCPoint& to) {
        // The offset passed is the whole movement from the press to `to`, not a step, and the
        // pan's end then performs the drop at that point.
        view->onCardsScrolled(to.x - from.x, to.y - from.y);
        view->onPanFinished();
    }
    void dragCard(KVTroopsScreenView* view, const char* name, const CCPoint& to) {
        // Each drag starts with a zero scroll report before the card's place is read; the
        // tutorial-hand test shows that such a first report also clears the hand.
        view->onCardsScrolled(0, 0);
        const CCPoint from = cardAt(view, name);
        // The lock status comes from the profile, so an owned card is pressed as owned (0) and a
        // shop card as one in the shop (2); the tap test shows the view picks a different touch
        // state for each.
        view->onTouchBeganOnCard(from.x, from.y, text(name), profile->getKelvoLockStatus(name));
        panTo(view, from, to);
    }
    void dragSlot(KVTroopsScreenView* view, int slot, const CCPoint& to) {
        view->onCardsScrolled(0, 0);
        const CCPoint from = KVTroopsScreenView::slotPosition(slot);
        // A press off the cards at a slot's centre: the view itself works out which slot it lies
        // on.
        view->onTouchBeganOffCard(from.x, from.y);
        panTo(view, from, to);
    }
    int speed(const char* name) { return profile->getKelvoTurnSpeed(name); }
    int selected(const char* name) { return profile->getKelvoSelectedStatus(name); }
    // False both when the card shows no mark and when the carousel has no card for that name.
    static bool hasEquipMark(KVTroopsScreenView* view, const char* name) {
        CCNode* card = view->getCardCarousel()->cardForKelvo(name);
        return card != nullptr && card->getChildByTag(KVSquadItem::kEquipMarkTag) != nullptr;
    }

    // Both are set in setUpWithGL; the save test replaces `profile` after releasing it, so later
    // code must always go through this member rather than an earlier copy.
    KVMenuManager* menu = nullptr;
    KVPlayerParameters* profile = nullptr;
};

// Each case writes a team, opens the screen, checks the shown row and its nodes, checks the speeds
// that opening alone wrote, then leaves and checks the order written back. Worked example, first
// case: steev and vahine both have position 2; steev, first by name, keeps slot index 1, vahine is
// demoted to speed 5 and takes the first empty slot, index 0; leaving then writes vahine 1 and
// steev 2.
TEST_F(TroopsTest, TheTeamRowPlacesMembersByPositionDemotesDuplicatesAndFillsTheFirstEmptySlots) {
    struct Case {
        const char* what;
        Team team;
        std::vector<std::string> row;
        Team speedsAfter;
    };
    const Case cases[] = {
        {"two on slot 2: the first by name keeps it, the other takes slot 1",
         {{"steev", 2}, {"vahine", 2}},
         {"vahine", "steev", "", ""},
         {{"steev", 2}, {"vahine", 5}}},
        {"a position outside 1..5 is placed as one without a slot",
         {{"kiwa", 0}, {"steev", 1}},
         {"steev", "kiwa", "", ""},
         {{"kiwa", 5}, {"steev", 1}}},
        {"position 6 likewise", {{"steev", 6}, {"vahine", 3}}, {"steev", "", "vahine", ""}, {{"steev", 5}}},
        {"a fifth member without a slot is not shown",
         {{"steev", 1}, {"vahine", 2}, {"kiwa", 3}, {"clint", 4}, {"sammo", 5}},
         {"steev", "vahine", "kiwa", "clint"},
         {{"sammo", 5}}},
        {"members without a slot in name order",
         {{"vahine", 5}, {"kiwa", 5}},
         {"kiwa", "vahine", "", ""},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setTeam(c.team);
        KVTroopsScreenView* view = openTroops();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(row(view), c.row);
        // A slot is filled exactly when its expected name is non-empty, and then both its figure
        // and its icon exist, the figure standing at the slot's x.
        for (int s = 0; s < KVTroopsScreenView::kSlotCount; ++s) {
            const bool filled = !c.row[static_cast<size_t>(s)].empty();
            EXPECT_EQ(view->getChildByTag(KVTroopsScreenView::kFigureTag + s) != nullptr, filled) << s;
            EXPECT_EQ(view->getChildByTag(KVTroopsScreenView::kIconTag + s) != nullptr, filled) << s;
            if (filled) {
                EXPECT_EQ(view->getChildByTag(KVTroopsScreenView::kFigureTag + s)->getPosition().x,
                          KVTroopsScreenView::slotPosition(s).x);
            }
        }
        // Checked before leaving: opening the screen alone writes the demoted members' speed 5 to
        // the profile.
        for (const auto& [name, position] : c.speedsAfter)
            EXPECT_EQ(speed(name.c_str()), position) << name;
        menu->changeState(KVMenuManager::kWorldMapState);
        frame();
        // Leaving writes the shown order.
        for (int s = 0; s < KVTroopsScreenView::kSlotCount; ++s)
            if (!c.row[static_cast<size_t>(s)].empty()) {
                // The written speed is the slot index plus one, e.g. a member shown in slot index
                // 2 gets speed 3.
                EXPECT_EQ(speed(c.row[static_cast<size_t>(s)].c_str()), s + 1);
            }
    }
}

// The static hit test works from the point and the shown frame's size; slot centres sit at x 348,
// 438, 528 and 618. Sixty points above slot index 1, a frame 20 high misses and one 21 high hits,
// so a point exactly on the limit counts as outside. With 100-wide frames the areas overlap: at
// 348+45, midway between the first two slots, the left one wins; at 348+47 the nearer right one
// does.
TEST_F(TroopsTest, TheSlotHitTestUsesTheShownFrameAndTheNearerSlotWhereAreasOverlap) {
    // The same height at which the parts test expects the first figure, at (348, 310).
    const float rowY = 310; // the wide window
    struct Case {
        const char* what;
        CCSize frame;
        CCPoint at;
        int slot;
    };
    const Case cases[] = {
        {"60 above slot 2 with a frame 20 high lies on the limit", CCSize(60, 20), CCPoint(438, rowY + 60),
         -1},
        {"the same with a frame 21 high hits slot 2", CCSize(60, 21), CCPoint(438, rowY + 60), 1},
        {"below the row likewise", CCSize(60, 21), CCPoint(438, rowY - 60), 1},
        {"a narrow frame: the nearer slot", CCSize(60, 40), CCPoint(348 + 40, rowY), 0},
        {"left of the first slot", CCSize(60, 40), CCPoint(348 - 76, rowY), -1},
        {"wide frames: midway the left slot wins", CCSize(100, 40), CCPoint(348 + 45, rowY), 0},
        {"wide frames: nearer the right slot", CCSize(100, 40), CCPoint(348 + 47, rowY), 1},
        {"wide frames: a slot's centre is that slot", CCSize(100, 40), CCPoint(618, rowY), 3},
        {"right of the last slot", CCSize(60, 40), CCPoint(618 + 80, rowY), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KVTroopsScreenView::slotAtPoint(c.at, c.frame), c.slot);
    }
    // With nobody shown in the row nothing can be hit.
    setTeam({});
    KVTroopsScreenView* view = openTroops();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->teamSlotAtPoint(KVTroopsScreenView::slotPosition(0)), -1);
}

// Each case saves a starting team, performs one drag from a card or from a slot, and checks the
// drop event count, the settled row and nodes, the selection, speeds and equip marks, then checks
// that a profile read afresh agrees.
TEST_F(TroopsTest, EachDropWritesTheTeamShowsItAndIsSaved) {
    struct Case {
        const char* what;
        Team team;
        bool fromCard;
        const char* card; // fromCard: the creature; else the slot's index in `slot`
        int slot;
        int to; // target slot, -1 outside the row
        std::vector<std::string> row;
        Team speeds;
        std::map<std::string, bool> marks; // card -> equip mark shown
        // How many EVENT_MENU_DROP notifications the drag posts: 1 when it lands on a slot, 0 when
        // it is cancelled, leaves the team or flies back.
        int drops;
    };
    const Case cases[] = {
        {"a creature from its card into an empty slot",
         {{"steev", 1}, {"vahine", 2}},
         true,
         "kiwa",
         0,
         2,
         {"steev", "vahine", "kiwa", ""},
         {{"kiwa", 3}},
         {{"kiwa", true}},
         1},
        {"a creature from its card onto an occupied slot replaces the occupant",
         {{"steev", 1}, {"vahine", 2}},
         true,
         "kiwa",
         0,
         0,
         {"kiwa", "vahine", "", ""},
         {{"kiwa", 1}, {"steev", 5}},
         {{"kiwa", true}, {"steev", false}},
         1},
        {"a member from its card onto another member's slot: they swap",
         {{"steev", 1}, {"vahine", 2}},
         true,
         "steev",
         0,
         1,
         {"vahine", "steev", "", ""},
         {{"steev", 2}, {"vahine", 1}},
         {{"steev", true}},
         1},
        {"a member from its card into an empty slot moves there",
         {{"steev", 1}, {"vahine", 2}},
         true,
         "steev",
         0,
         3,
         {"", "vahine", "", "steev"},
         {{"steev", 4}},
         {{"steev", true}},
         1},
        {"a member from its card onto its own slot changes nothing",
         {{"steev", 1}, {"vahine", 2}},
         true,
         "steev",
         0,
         0,
         {"steev", "vahine", "", ""},
         {{"steev", 1}},
         {{"steev", true}},
         1},
        {"a creature from its card outside the row is cancelled",
         {{"steev", 1}, {"vahine", 2}},
         true,
         "kiwa",
         0,
         -1,
         {"steev", "vahine", "", ""},
         {{"kiwa", 5}},
         {{"kiwa", false}},
         0},
        {"a member onto another member's slot: they swap",
         {{"steev", 1}, {"vahine", 2}, {"kiwa", 4}},
         false,
         nullptr,
         0,
         3,
         {"kiwa", "vahine", "", "steev"},
         {{"steev", 4}, {"kiwa", 1}},
         {},
         1},
        {"a member into an empty slot",
         {{"steev", 1}, {"vahine", 2}},
         false,
         nullptr,
         1,
         2,
         {"steev", "", "vahine", ""},
         {{"vahine", 3}},
         {},
         1},
        {"a member of three dropped outside leaves the team",
         {{"steev", 1}, {"vahine", 2}, {"kiwa", 3}},
         false,
         nullptr,
         1,
         -1,
         {"steev", "", "kiwa", ""},
         {{"vahine", 5}},
         {{"vahine", false}, {"kiwa", true}},
         0},
        {"the only member dropped outside flies back",
         {{"steev", 2}},
         false,
         nullptr,
         1,
         -1,
         {"", "steev", "", ""},
         {{"steev", 2}},
         {{"steev", true}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setTeam(c.team);
        // Saving the starting team first means any changed speed a reloaded profile shows can only
        // have been written by the drop itself.
        ASSERT_TRUE(profile->saveProfile());
        KVTroopsScreenView* view = openTroops();
        ASSERT_NE(view, nullptr);
        menutest::Recorder drops;
        drops.observe(EVENT_MENU_DROP);
        // (480, 450) is far above the row at y 310, so it lies on no slot.
        const CCPoint to = c.to >= 0 ? KVTroopsScreenView::slotPosition(c.to) : CCPoint(480, 450);
        if (c.fromCard)
            dragCard(view, c.card, to);
        else
            dragSlot(view, c.slot, to);
        // Counted straight after the drag, before any animation has run.
        EXPECT_EQ(drops.count("EVENT_MENU_DROP"), c.drops);
        // A second and a half lets the moving and fading nodes finish; only then must the touch
        // state be idle and no animation left.
        run(1.5f);
        EXPECT_EQ(view->getTouchState(), KVTroopsScreenView::kIdle);
        EXPECT_FALSE(view->isAnimating());
        EXPECT_EQ(row(view), c.row);
        for (int s = 0; s < KVTroopsScreenView::kSlotCount; ++s) {
            const bool filled = !c.row[static_cast<size_t>(s)].empty();
            CCNode* figure = view->getChildByTag(KVTroopsScreenView::kFigureTag + s);
            EXPECT_EQ(figure != nullptr, filled) << "figure " << s;
            EXPECT_EQ(view->getChildByTag(KVTroopsScreenView::kIconTag + s) != nullptr, filled)
                << "icon " << s;
            if (figure != nullptr) {
                EXPECT_FLOAT_EQ(figure->getPosition().x, KVTroopsScreenView::slotPosition(s).x) << s;
                CCNode* icon = view->getChildByTag(KVTroopsScreenView::kIconTag + s);
                if (icon != nullptr) {
                    EXPECT_FLOAT_EQ(icon->getPosition().x, KVTroopsScreenView::iconPosition(s).x);
                }
            }
        }
        // Every temporary node the drag or drop made, the fading figure and icon and the dragged
        // figure and helmet, must be gone once the screen has settled.
        for (int tag : {KVTroopsScreenView::kFadingFigureTag, KVTroopsScreenView::kFadingIconTag,
                        KVTroopsScreenView::kDragFigureTag, KVTroopsScreenView::kDragHelmetTag})
            EXPECT_EQ(view->getChildByTag(tag), nullptr) << "tag " << tag;
        for (int s = 0; s < KVTroopsScreenView::kSlotCount; ++s) {
            const std::string& name = c.row[static_cast<size_t>(s)];
            if (name.empty()) continue;
            EXPECT_EQ(selected(name.c_str()), 1) << name;
        }
        for (const auto& [name, position] : c.speeds)
            EXPECT_EQ(speed(name.c_str()), position) << name;
        for (const auto& [name, shown] : c.marks)
            EXPECT_EQ(hasEquipMark(view, name.c_str()), shown) << name;
        // What the drop changed is on disk already: a profile read afresh has the same team.
        profile->release();
        // The released instance must not be used again; getInstance gives the one read from the
        // saved profile, and later cases use it too.
        profile = KVPlayerParameters::getInstance();
        for (int s = 0; s < KVTroopsScreenView::kSlotCount; ++s) {
            const std::string& name = c.row[static_cast<size_t>(s)];
            if (!name.empty()) {
                EXPECT_EQ(profile->getKelvoSelectedStatus(name), 1) << "saved " << name;
            }
        }
        for (const auto& [name, position] : c.speeds)
            EXPECT_EQ(speed(name.c_str()), position) << "saved " << name;
    }
}

TEST_F(TroopsTest, ACreatureTakenFromACardShowsAsTheFingerRisesOutOfTheCards) {
    setTeam({{"steev", 1}});
    KVTroopsScreenView* view = openTroops();
    ASSERT_NE(view, nullptr);
    view->onCardsScrolled(0, 0);
    const CCPoint from = cardAt(view, "kiwa");
    view->onTouchBeganOnCard(from.x, from.y, text("kiwa"), 0);
    EXPECT_EQ(view->getTouchState(), KVTroopsScreenView::kOwnedCardPressed);
    // An owned card's press enables the carousel's scroll view so the pan can run; cancelling the
    // drag disables it again.
    EXPECT_TRUE(view->getCardCarousel()->getScrollView()->isEnabled());
    const struct {
        float rise;
        int opacity;
    } steps[] = {{10, 0}, {74, 0}, {112.5f, 127}, {149, 251}, {151, 255}, {300, 255}};
    for (const auto& step : steps) {
        view->onCardsScrolled(0, step.rise);
        ASSERT_NE(view->getDragFigure(), nullptr);
        EXPECT_EQ(view->getDragFigure()->getOpacity(), step.opacity) << step.rise;
        EXPECT_TRUE(view->isDragInProgress());
    }
    // The dragged figure follows the finger: its y is the press point plus the last rise reported.
    EXPECT_FLOAT_EQ(view->getDragFigure()->getPosition().y, from.y + 300);
    view->onPanFinished(); // far from any slot: cancelled
    EXPECT_EQ(view->getTouchState(), KVTroopsScreenView::kIdle);
    EXPECT_FALSE(view->isDragInProgress());
    EXPECT_FALSE(view->getCardCarousel()->getScrollView()->isEnabled());
    // After the cancel, kiwa's sheet is unloaded because nothing on the screen uses it any more,
    // while steev's stays loaded for the figure in the row.
    EXPECT_FALSE(view->isSheetLoaded("kiwa_ss")) << "only the dragged figure used it";
    EXPECT_TRUE(view->isSheetLoaded("steev_ss"));
}

// Each case presses and releases on a card or on the first slot and expects the equipment screen
// for an owned creature, the shop for one in the shop, or nothing (state 0) for a team member
// whose record says locked.
TEST_F(TroopsTest, TapsOpenTheEquipmentScreenOrTheShopByLockStatus) {
    struct Case {
        const char* what;
        const char* creature;
        bool onCard;
        bool slot; // the press was on a team slot (slot 0)
        int lockStatus;
        int state; // 0: no change
    };
    const Case cases[] = {
        {"an owned creature's card", "kiwa", true, false, 0, KVMenuManager::kEquipmentState},
        {"a card of a creature in the shop", "clint", true, false, 2, KVMenuManager::kShopState},
        {"a shop card released off the cards", "clint", false, false, 2, KVMenuManager::kShopState},
        {"a team slot", "steev", false, true, 0, KVMenuManager::kEquipmentState},
        {"a team member whose record says locked: no screen to open", "steev", false, true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setTeam({{"steev", 1}});
        KVTroopsScreenView* view = openTroops();
        ASSERT_NE(view, nullptr);
        // The record as a broken save may hold it (the lock setter never locks an owned creature).
        kvdata::setInt(profile->getKelvoRecord("steev"), "status_locked", c.slot ? c.lockStatus : 0);
        // For a shop card released off the cards, the tap still counts and exactly one light
        // validation sound is posted, as the check below expects.
        menutest::Recorder sounds;
        sounds.observe(EVENT_BUTTON_VALIDATED_LIGHT);
        if (c.slot) {
            const CCPoint at = KVTroopsScreenView::slotPosition(0);
            view->onTouchBeganOffCard(at.x, at.y);
            EXPECT_EQ(view->getTouchState(), KVTroopsScreenView::kSlotPressed);
            view->onTouchEndedOffCard(at.x, at.y);
        } else {
            const CCPoint at = cardAt(view, c.creature);
            view->onTouchBeganOnCard(at.x, at.y, text(c.creature), c.lockStatus);
            if (c.onCard)
                view->onTouchEndedOnCard(at.x, at.y, text(c.creature), c.lockStatus);
            else
                view->onTouchEndedOffCard(at.x, 590);
            if (!c.onCard) {
                EXPECT_EQ(sounds.count("EVENT_BUTTON_VALIDATED_LIGHT"), 1);
            }
        }
        // No screen opens: the view stays usable and idle, the troops state stays current and the
        // first slot's figure is still shown.
        if (c.state == 0) {
            EXPECT_FALSE(view->isInputBlocked()) << "the screen stays usable";
            EXPECT_EQ(view->getTouchState(), KVTroopsScreenView::kIdle);
            EXPECT_EQ(menu->getCurrentState(), KVMenuManager::kTroopsState);
            EXPECT_NE(view->getChildByTag(KVTroopsScreenView::kFigureTag), nullptr);
            continue;
        }
        // Once a screen is chosen, input is blocked and the tapped creature is recorded as both
        // the menu's selected creature and the profile's last visited one.
        EXPECT_TRUE(view->isInputBlocked());
        EXPECT_EQ(menu->getCurrentState(), c.state);
        ASSERT_NE(menu->getSelectedKelvoName(), nullptr);
        EXPECT_STREQ(menu->getSelectedKelvoName()->c_str(), c.creature);
        EXPECT_EQ(profile->getLastVisitedKelvo(), c.creature);
        // Blocked: a further press is ignored.
        const CCPoint other = cardAt(view, "vahine");
        // Pressing vahine's card while blocked leaves the selected name as it was.
        view->onTouchBeganOnCard(other.x, other.y, text("vahine"), 0);
        EXPECT_STREQ(view->getSelectedName()->c_str(), c.creature);
        // One frame lets the state change finish before the next case rewrites the team.
        frame();
    }
    // A press on a shop creature's card never enables the pan (no drag can start).
    setTeam({{"steev", 1}});
    // Clears the lock left by the last case and saves it, so the screen opened next reads an owned
    // steev.
    kvdata::setInt(profile->getKelvoRecord("steev"), "status_locked", 0);
    ASSERT_TRUE(profile->saveProfile());
    KVTroopsScreenView* view = openTroops();
    ASSERT_NE(view, nullptr);
    // Disabled beforehand so the check after the press can show that a shop card's press does not
    // enable it.
    view->getCardCarousel()->getScrollView()->setEnabled(false);
    const CCPoint at = cardAt(view, "clint");
    view->onTouchBeganOnCard(at.x, at.y, text("clint"), 2);
    EXPECT_EQ(view->getTouchState(), KVTroopsScreenView::kShopCardPressed);
    EXPECT_FALSE(view->getCardCarousel()->getScrollView()->isEnabled());
    // A rise of 200, past the point where an owned card's figure is fully shown, still makes no
    // dragged figure.
    view->onCardsScrolled(0, 200);
    EXPECT_EQ(view->getDragFigure(), nullptr);
}

// Each case starts one forced step whose condition maps creatures to what they must do, and checks
// that the hand starts on the card or slot and ends on the slot to fill. Worked example, second
// case: kiwa already holds slot index 0, so the hand goes from vahine's card to index 1; in the
// last-position cases it goes to index 3.
TEST_F(TroopsTest, TheTutorialHandGoesFromTheCardOrSlotToTheSlotToFill) {
    struct Case {
        const char* what;
        Team team;
        std::vector<std::pair<std::string, std::string>> condition;
        bool fromCard;
        const char* creature; // the card, or the slot's occupant
        int toSlot;
    };
    const Case cases[] = {
        {"one creature to place, the row full of others: to slot 1",
         {{"steev", 1}, {"vahine", 2}, {"clint", 3}, {"sammo", 4}},
         {{"kiwa", "placeInTeam"}},
         true,
         "kiwa",
         0},
        {"two to place, one already in slot 1: from the other's card to slot 2",
         {{"kiwa", 1}, {"steev", 2}},
         {{"kiwa", "placeInTeam"}, {"vahine", "placeInTeam"}},
         true,
         "vahine",
         1},
        {"the last position for a member in slot 2: from that slot",
         {{"steev", 1}, {"kiwa", 2}},
         {{"kiwa", "placeInTeamLastPosition"}},
         false,
         "kiwa",
         3},
        {"the last position for a creature out of the team: from its card",
         {{"steev", 1}},
         {{"vahine", "placeInTeamLastPosition"}},
         true,
         "vahine",
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setTeam(c.team);
        // Clears any steps left by earlier cases or tests before starting this case's single step.
        profile->getProfile()->removeObjectForKey("forcedSteps");
        kvdata::Dict* condition = kvdata::newDict();
        for (const auto& [key, value] : c.condition)
            kvdata::setText(condition, key, value);
        kvdata::Dict* step = kvdata::newDict();
        step->setObject(condition, "condition");
        kvdata::Dict* steps = kvdata::newDict();
        steps->setObject(step, "step01");
        profile->startForcedSteps(steps);
        // Leaving and reopening builds the troops screen anew, so it reads the forced step just
        // started.
        menu->changeState(KVMenuManager::kWorldMapState);
        frame();
        KVTroopsScreenView* view = openTroops();
        ASSERT_NE(view, nullptr);
        frame();
        CCNode* hand = view->getChildByTag(KVTroopsScreenView::kHandTag);
        ASSERT_NE(hand, nullptr);
        // Starts from the creature's slot; the card cases then replace this with the card's x at a
        // height of 150.
        CCPoint start = KVTroopsScreenView::slotPosition(view->teamIndexOf(c.creature));
        if (c.fromCard) {
            const CCPoint card = cardAt(view, c.creature);
            start = CCPoint(card.x, 150); // a quarter of the window's height
        }
        // The vertical check allows 8 points against 1 for the horizontal one.
        EXPECT_NEAR(hand->getPosition().x, start.x, 1.0f);
        EXPECT_NEAR(hand->getPosition().y, start.y, 8.0f);
        run(1.0f); // fade in, press, then half a second's move
        // After the second run the hand must stand on the target slot's centre.
        const CCPoint dest = KVTroopsScreenView::slotPosition(c.toSlot);
        EXPECT_NEAR(hand->getPosition().x, dest.x, 1.0f);
        EXPECT_NEAR(hand->getPosition().y, dest.y, 8.0f);
        // The first scroll report of a drag takes the hand away.
        view->onCardsScrolled(0, 0);
        // Must hold right after the zero scroll report the drag helpers send first.
        EXPECT_EQ(view->getChildByTag(KVTroopsScreenView::kHandTag), nullptr);
    }
}

// With a step asking to buy clint, the screen opens with one hand on the shop button; the first
// EVENT_STEP_VALIDATED adds a second hand, and a further one adds no child at all.
TEST_F(TroopsTest, TheShopHintComesWithTheScreenAndOnceMoreAfterAValidatedStep) {
    setTeam({{"steev", 1}});
    profile->getProfile()->removeObjectForKey("forcedSteps");
    kvdata::Dict* condition = kvdata::newDict();
    kvdata::setText(condition, "clint", "buyKelvo");
    kvdata::Dict* step = kvdata::newDict();
    step->setObject(condition, "condition");
    kvdata::Dict* steps = kvdata::newDict();
    steps->setObject(step, "step01");
    profile->startForcedSteps(steps);
    KVTroopsScreenView* view = openTroops();
    ASSERT_NE(view, nullptr);
    KVButtonItem* shop = static_cast<KVButton*>(view->getChildByTag(KVTroopsScreenView::kShopTag))->getItem();
    ASSERT_NE(shop, nullptr);
    EXPECT_NE(shop->getChildByTag(KVTroopsScreenView::kShopHintTag), nullptr);
    EXPECT_EQ(shop->getChildByTag(KVTroopsScreenView::kShopStepHintTag), nullptr);
    // The child count before the notifications, so the second notification can be shown to add
    // nothing beyond the one new hand.
    const unsigned before = shop->getChildren()->count();
    CCNotificationCenter::getInstance()->postNotification(EVENT_STEP_VALIDATED);
    EXPECT_NE(shop->getChildByTag(KVTroopsScreenView::kShopStepHintTag), nullptr);
    CCNotificationCenter::getInstance()->postNotification(EVENT_STEP_VALIDATED);
    EXPECT_EQ(shop->getChildren()->count(), before + 1) << "a third hint adds nothing";
    // Each hand points at the button from its corner: its fingertip on the button, its drawing
    // clear of the caption in the button's middle.
    const CCSize button = shop->getContentSize();
    for (int tag : {KVTroopsScreenView::kShopHintTag, KVTroopsScreenView::kShopStepHintTag}) {
        SCOPED_TRACE(tag);
        CCNode* hand = shop->getChildByTag(tag);
        ASSERT_NE(hand, nullptr);
        // The hand's position is its fingertip and must lie strictly inside the button's content.
        const CCPoint tip = hand->getPosition();
        EXPECT_TRUE(tip.x > 0 && tip.x < button.width && tip.y > 0 && tip.y < button.height);
        const CCSize size = hand->getContentSize();
        // The drawing's left and top edges follow from the anchor: left is the tip minus the
        // anchor's x share of the width, top the tip plus the rest of the height above the anchor.
        const float left = tip.x - hand->getAnchorPoint().x * size.width;
        const float top = tip.y + (1 - hand->getAnchorPoint().y) * size.height;
        // The caption area here is left of the button's centre plus 20 and above its middle; a
        // hand whose left edge and top edge both reach into it would cover the caption.
        const bool overCaption = left < button.width * 0.5f + 20 && top > button.height * 0.5f;
        EXPECT_FALSE(overCaption) << "the hand hides the caption";
    }
}

// The squad lesson that the first win of M01b starts, shown when the squad screen opens: the lesson
// is the step's whole point. Left unread (Back pressed beside the hint straight away), the step is
// not done: the next mission stays closed and the lesson comes again with the screen. Read to its
// end, it is: the next mission opens and a hand points at the shop.
TEST_F(TroopsTest, TheSquadLessonLeftUnreadComesBackWithTheScreenAndOpensTheNextMissionOnceRead) {
    setTeam({{"steev", 1}, {"vahine", 2}, {"kiwa", 3}});
    profile->getProfile()->removeObjectForKey("forcedSteps");
    // Locked first, so the test can tell whether reading the lesson is what opens M01c.
    profile->setMissionLockStatus("M01c", "Prologue", kLockStatusLocked);
    profile->startForcedSteps(kvdata::dictAt(KVGameParameters::getInstance()->findMissionDefinition("M01b"),
                                             "stepsToDoBeforeNextMission"));
    KVChatterManager* chatter = KVChatterManager::getInstance();
    // The lesson counts as shown only while a chatter runs and the loaded one is the squad lesson,
    // not any other chatter.
    auto lessonShown = [&] {
        return chatter->isChatterRunning() && chatter->getLoadedChatterName() == "Tutos_chatsq";
    };

    KVTroopsScreenView* view = openTroops();
    ASSERT_NE(view, nullptr);
    frame();
    ASSERT_TRUE(lessonShown());
    // Back is tapped at its centre while the lesson is still on screen.
    const CCPoint back = centreOf(view->getChildByTag(KVTroopsScreenView::kBackTag));
    tap(back.x, back.y);
    frames(3);
    ASSERT_EQ(menu->getCurrentState(), KVMenuManager::kWorldMapState) << "Back did not leave the screen";
    EXPECT_FALSE(chatter->isChatterRunning());
    EXPECT_NE(profile->getMissionLockStatus("M01c", "Prologue"), kLockStatusUnlocked)
        << "the next mission opened on a lesson left unread";
    // The step still waits on the screen condition, so it is not counted as done.
    EXPECT_EQ(profile->getForcedStepConditionType(), "screen");

    view = openTroops();
    ASSERT_NE(view, nullptr);
    frame();
    ASSERT_TRUE(lessonShown()) << "the lesson did not come again";
    // The lesson comes back from its first step, not from where it was left.
    EXPECT_EQ(chatter->getStep(), 1);
    // Taps inside the lesson's text box until the chatter ends; the bound of 20 taps keeps a
    // lesson that never ends from looping forever.
    for (int taps = 0; chatter->isChatterRunning() && taps < 20; ++taps) {
        CCNode* hint = chatter->getDialogueScene()->getChildByTag(KVChatterManager::kTextViewTag);
        CCNode* box = hint != nullptr ? hint->getChildByTag(KVChatterLightTextView::kBoxTag) : nullptr;
        ASSERT_NE(box, nullptr);
        // A point 30 by 20 into the box, converted to world space, lies inside the box for the
        // tap.
        const CCPoint at = box->convertToWorldSpace(CCPoint(30, 20));
        tap(at.x, at.y);
        frame();
    }
    EXPECT_FALSE(chatter->isChatterRunning());
    EXPECT_EQ(profile->getMissionLockStatus("M01c", "Prologue"), kLockStatusUnlocked);
    // Reading the lesson through advances the forced steps to the shop's buy step.
    EXPECT_EQ(profile->getForcedStepConditionType(), "buyKelvo");
    KVButtonItem* shop = static_cast<KVButton*>(view->getChildByTag(KVTroopsScreenView::kShopTag))->getItem();
    ASSERT_NE(shop, nullptr);
    EXPECT_NE(shop->getChildByTag(KVTroopsScreenView::kShopStepHintTag), nullptr) << "no hand to the shop";
    // Removes the forced steps so none are left on the profile.
    profile->getProfile()->removeObjectForKey("forcedSteps");
}

// Each case builds a card from a sprite name and three flags and checks the picture, the equip
// mark, the padlock and whether it is inactive. Worked cases: an inactive kiwa0 shows the hidden
// picture; an unknown name like nobody shows it too, without being inactive; a locked clint shows
// its lock picture and the padlock.
TEST_F(TroopsTest, CardsLookByLockedSelectedAndActive) {
    CCSpriteFrameCache* frames = CCSpriteFrameCache::getInstance();
    struct Case {
        const char* sprite;
        bool locked, selected, active;
        const char* picture; // null: none
        bool mark, padlock, inactive;
    };
    const Case cases[] = {
        {"steev", false, false, true, "KV_steevLarge.png", false, false, false},
        {"steev", false, true, true, "KV_steevLarge.png", true, false, false},
        {"clint", true, false, true, "KV_clintLargeLock.png", false, true, false},
        {"kiwa0", false, false, false, "KV_hiddenLarge.png", false, false, true},
        {"kiwa0", true, false, false, nullptr, false, false, true},
        {"nobody", false, false, true, "KV_hiddenLarge.png", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sprite) + (c.locked ? " locked" : "") + (c.selected ? " selected" : "") +
                     (c.active ? " active" : ""));
        KVSquadItem* card =
            KVSquadItem::createWithCard(text(c.sprite), c.locked, c.selected, c.active, nullptr);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->isInactive(), c.inactive);
        EXPECT_EQ(card->getChildByTag(KVSquadItem::kEquipMarkTag) != nullptr, c.mark);
        bool picture = false;
        bool padlock = false;
        // Looks at the card's direct sprite children only, noting whether any displays the
        // expected picture's frame or the padlock frame.
        for (unsigned i = 0; i < card->getChildren()->count(); ++i) {
            auto* child =
                dynamic_cast<CCSprite*>(static_cast<CCNode*>(card->getChildren()->objectAtIndex(i)));
            if (child == nullptr) continue;
            if (c.picture != nullptr && child->isFrameDisplayed(frames->findSpriteFrameByName(c.picture)))
                picture = true;
            if (child->isFrameDisplayed(frames->findSpriteFrameByName("KV_Iconelocked.png"))) padlock = true;
        }
        // A null picture skips the picture check, so the locked, inactive kiwa0 is only checked
        // for the padlock and inactivity.
        if (c.picture != nullptr) {
            EXPECT_TRUE(picture);
        }
        EXPECT_EQ(padlock, c.padlock);
    }

    // A hidden card refuses to be selected; an active card is re-enabled half a second after a tap.
    menutest::Recorder sounds;
    sounds.observe(EVENT_BUTTON_INVALIDATED);
    // A hidden (inactive) card refuses selection and posts exactly one invalidation sound.
    KVSquadItem* hidden = KVSquadItem::createWithCard(text("kiwa0"), false, false, false, nullptr);
    hidden->selected();
    EXPECT_FALSE(hidden->isSelected());
    EXPECT_EQ(sounds.count("EVENT_BUTTON_INVALIDATED"), 1);
    KVSquadItem* card = KVSquadItem::createWithCard(text("steev"), false, true, true, nullptr);
    base->addChild(card);
    // Activating a card disables it for a short time: still disabled after 0.4 s, enabled again by
    // 0.6 s.
    card->activate();
    EXPECT_FALSE(card->isEnabled());
    run(0.4f);
    EXPECT_FALSE(card->isEnabled());
    run(0.2f);
    EXPECT_TRUE(card->isEnabled());
    // Hiding the mark removes it at once and leaves a fading copy: present 0.2 s later, gone by
    // 0.4 s.
    card->showEquipMark(false);
    run(0.2f);
    EXPECT_NE(card->getChildByTag(KVSquadItem::kFadingMarkTag), nullptr) << "fading";
    EXPECT_EQ(card->getChildByTag(KVSquadItem::kEquipMarkTag), nullptr);
    run(0.2f);
    EXPECT_EQ(card->getChildByTag(KVSquadItem::kFadingMarkTag), nullptr) << "gone after 0.3 s";
    // Showing the mark again puts it back at once, without waiting for a frame.
    card->showEquipMark(true);
    EXPECT_NE(card->getChildByTag(KVSquadItem::kEquipMarkTag), nullptr);
    base->removeChild(card, true);
}

TEST_F(TroopsTest, TheScreenShowsItsPartsNamesTheCurrentCardAndPagesWithArrowsAndKeys) {
    setTeam({{"steev", 1}});
    KVTroopsScreenView* view = openTroops();
    ASSERT_NE(view, nullptr);
    // Expected centres on the 960 by 600 window: Back is 150 by 56 with 20-point margins, so (95,
    // 552); Shop is 180 wide at the right, so x 850; the first figure and icon stand over slot
    // index 0.
    const struct {
        int tag;
        CCPoint at;
    } parts[] = {{KVTroopsScreenView::kBackTag, CCPoint(20 + 150 / 2, 600 - 20 - 56 / 2)},
                 {KVTroopsScreenView::kShopTag, CCPoint(960 - 20 - 180 / 2, 600 - 20 - 56 / 2)},
                 {KVTroopsScreenView::kPanelTag, CCPoint(480, 337.5f)},
                 {KVTroopsScreenView::kTitleTag, CCPoint(479.5f, 400)},
                 {KVTroopsScreenView::kFigureTag, CCPoint(348, 310)},
                 {KVTroopsScreenView::kIconTag, CCPoint(348, 367)},
                 {KVTroopsScreenView::kNameTag, CCPoint(480, 60)}};
    for (const auto& part : parts) {
        CCNode* node = view->getChildByTag(part.tag);
        ASSERT_NE(node, nullptr) << part.tag;
        EXPECT_NEAR(node->getPosition().x, part.at.x, 0.5f) << part.tag;
        EXPECT_NEAR(node->getPosition().y, part.at.y, 0.5f) << part.tag;
    }
    // The carousel must hold one card per creature in the game data's stats table.
    KVScrollScalableItem* cards = view->getCardCarousel();
    const int creatures =
        static_cast<int>(kvdata::keysOf(KVGameParameters::getInstance()->getKelvoStatsTable()).size());
    EXPECT_EQ(cards->getCount(), creatures) << "every creature of the game data has a card";
    // Reads the text of the view's child with tag 7, which must be a CCLabelTTF, each time the
    // lambda is called, so it reflects the current card.
    auto name = [view] { return std::string(static_cast<CCLabelTTF*>(view->getChildByTag(7))->getString()); };
    EXPECT_EQ(name(), "Steev");
    // The wide window holds every card: no arrow is offered, and the keys leave the row alone (the
    // arrows' steps on the narrow window: ScreenGridTest).
    EXPECT_EQ(view->getLastPageIndex(), 0);
    // With one page only, both arrow menus stay hidden.
    EXPECT_FALSE(view->getPreviousArrowMenu()->isVisible());
    EXPECT_FALSE(view->getNextArrowMenu()->isVisible());
    auto key = [](const char* which) {
        CCNotificationCenter::getInstance()->postNotification(ccEventKeyPress(), kvdata::newString(which));
    };
    // The key is posted as a key-press notification; after half a second neither the page nor the
    // current card has moved.
    key("TOUCH_RIGHT");
    run(0.5f);
    EXPECT_EQ(view->getPageIndex(), 0);
    EXPECT_EQ(cards->getCurrentIndex(), 0);
    EXPECT_EQ(name(), "Steev");
    // A locked creature's card names nobody.
    CCString* locked = cards->keyAtPosition(6);
    // The card at carousel position 6 is keyed by "..." rather than by a name.
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(locked->text, "...");
    // Every word after a space gets a capital first letter while the first word keeps its case;
    // double and trailing spaces pass through unchanged.
    EXPECT_EQ(KVTroopsScreenView::titleCaseWords("kiwa the bold"), "kiwa The Bold");
    EXPECT_EQ(KVTroopsScreenView::titleCaseWords("Kiwa the  Bold "), "Kiwa The  Bold ");
}

// Ten rounds of opening and pressing Back check that every round unloads the sheets and their
// frames again, so none pile up.
TEST_F(TroopsTest, LeavingTenTimesUnloadsEverySheetTheScreenLoaded) {
    setTeam({{"steev", 1}, {"vahine", 2}});
    CCSpriteFrameCache* frames = CCSpriteFrameCache::getInstance();
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        KVTroopsScreenView* view = openTroops();
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->isSheetLoaded("steev_ss"));
        EXPECT_TRUE(frames->hasSpriteFrame("steev_idle_01.png"));
        // Back unloads the team's sheets and their frames and blocks input at once; the state only
        // changes on the following frame.
        view->backPressed(nullptr);
        EXPECT_TRUE(view->isInputBlocked());
        EXPECT_FALSE(view->isSheetLoaded("steev_ss"));
        EXPECT_FALSE(view->isSheetLoaded("vahine_ss"));
        EXPECT_FALSE(frames->hasSpriteFrame("steev_idle_01.png"));
        frame();
        EXPECT_EQ(menu->getCurrentState(), KVMenuManager::kWorldMapState);
    }
}

} // namespace
