// The pop-ups with no state id of their own, laid over a screen through the menu manager: the
// shop's buy confirmation, pearl notice and training confirmation, and the level-info pop-up.
// Their texts and button rows, what each button posts and does, and that every other touch stays
// with the pop-up.
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "engine/base/CCArray.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScene.h"
#include "engine/input/CCTouchDispatcher.h"
#include "engine/labels/CCLabelTTF.h"
#include "engine/nodes/CCLayer.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVDataAccess.h"
#include "game/data/KVGameParameters.h"
#include "game/data/KVPlayerParameters.h"
#include "game/menu/KVButton.h"
#include "game/menu/KVMenuManager.h"
#include "game/menu/KVPearlCountItem.h"
#include "game/menu/KVTitleItem.h"
#include "game/screens/KVPopUpLevelInfoScreenView.h"
#include "game/shop/KVPopUpLevelUpScreenView.h"
#include "game/shop/KVPopUpPearlLackScreenView.h"
#include "game/shop/KVPopUpShopBuyScreenView.h"

using namespace kvengine;

namespace {

/// A screen under the pop-up that counts the touches it gets.
class ScreenBelow : public CCLayer {
public:
    // Autoreleased so that the base scene, once it adds the layer, holds the lasting reference. A
    // failed init is reported, but construction still goes on.
    ScreenBelow() {
        EXPECT_TRUE(init());
        setTouchEnabled(true);
        autorelease();
    }
    // Registers as a targeted delegate at priority 0 that swallows what it claims. Any touch the
    // pop-up lets through therefore lands here and is counted.
    void registerWithTouchDispatcher() override {
        m_registered = true;
        CCTouchDispatcher::getInstance()->addTargetedDelegate(this, 0, true);
    }
    // Claims and counts every touch it is offered. A nonzero count means the touch got past the
    // pop-up.
    bool touchBegan(CCTouch*, CCEvent*) override {
        ++touches;
        return true;
    }
    // The tests expect zero while a pop-up is open, and one only after the pop-up has closed.
    int touches = 0;
};

// The screen the pop-ups lie over in these tests: the shop.
constexpr int kScreenState = KVMenuManager::kShopState;

// Each test starts from the same state. The shop is the current screen, a counting layer sits at z
// 0 under any overlay, and a recorder is already listening for the three menu notifications.
class PopUpViewsTest : public menutest::MenuFixture {
protected:
    void setUpWithGL() override {
        MenuFixture::setUpWithGL();
        // If the base fixture skipped or failed fatally, the scene and GL may be missing, so
        // nothing below may run.
        if (IsSkipped() || HasFatalFailure()) return;
        menu = KVMenuManager::getInstance();
        profile = KVPlayerParameters::getInstance();
        recorder = new menutest::Recorder();
        // Only these three notifications are recorded. The tests later count them by their string
        // names, such as "Menu - Buy - Confirm".
        for (CCString* name :
             {SCREEN_MENU_BUY_CONFIRM, SCREEN_MENU_TRAIN_KELVO, SCREEN_MENU_TRAIN_KELVO_CONFIRM})
            recorder->observe(name);
        below = new ScreenBelow();
        base->addChildAtZ(below, 0);
        // This id becomes the screen the pop-up lies over. It is why the previous state is
        // expected to equal kScreenState once a pop-up opens.
        menu->getStateRecord()->setCurrentId(kScreenState);
        // One frame lets the layer under the pop-up register with the touch dispatcher before any
        // tap is sent.
        frame();
    }
    void tearDownWithGL() override {
        // The null check covers a setup that returned early before the recorder was made.
        if (recorder != nullptr) recorder->release();
        recorder = nullptr;
        MenuFixture::tearDownWithGL();
    }
    /// Lays the pop-up of `state` over the base scene and returns its view.
    KVPopUpItem* open(KVScreenState* state) {
        // The frame afterwards lets the manager attach the overlay node that the lookups below
        // search for.
        menu->openPopUpState(state);
        frame();
        CCNode* overlay = base->getChildByTag(KVMenuManager::kOverlayTag);
        // Returns null when there is no overlay or it has no children, so callers can ASSERT_NE on
        // the result. Otherwise the overlay's first child is taken as the pop-up view.
        if (overlay == nullptr || overlay->getChildren() == nullptr) return nullptr;
        return static_cast<KVPopUpItem*>(overlay->getChildren()->objectAtIndex(0));
    }
    // Open means the overlay node tagged kOverlayTag is still a child of the base scene.
    bool isOpen() const { return base->getChildByTag(KVMenuManager::kOverlayTag) != nullptr; }
    /// The button child with `tag` (texts may share the frame's tags).
    static KVButton* button(CCNode* view, int tag) {
        CCArray* children = view->getChildren();
        for (unsigned i = 0; children != nullptr && i < children->count(); ++i) {
            auto* child = static_cast<CCNode*>(children->objectAtIndex(i));
            // The isKindOf check skips labels or sprites that carry the same tag as a button.
            if (child->getTag() == tag && child->isKindOf("KVButton")) return static_cast<KVButton*>(child);
        }
        return nullptr;
    }
    static std::string caption(KVButton* b) {
        const char* text = b != nullptr ? b->getLabelString() : nullptr;
        return text != nullptr ? text : "<none>";
    }
    /// The message: the view's one plain label.
    static CCLabelTTF* message(CCNode* view) {
        CCArray* children = view->getChildren();
        for (unsigned i = 0; children != nullptr && i < children->count(); ++i) {
            auto* child = static_cast<CCNode*>(children->objectAtIndex(i));
            // The message is told apart as the first non-button child at z order 2. Returns null
            // if no child matches.
            if (child->getZOrder() == 2 && !child->isKindOf("KVButton"))
                return static_cast<CCLabelTTF*>(child);
        }
        return nullptr;
    }
    void tapOn(CCNode* node) {
        const CCPoint at = centreOf(node);
        tap(at.x, at.y);
        // The frame after the tap lets its effects, such as closing the overlay or changing state,
        // take place before the caller checks them.
        frame();
    }

    KVMenuManager* menu = nullptr;
    KVPlayerParameters* profile = nullptr;
    menutest::Recorder* recorder = nullptr;
    ScreenBelow* below = nullptr;
};

TEST_F(PopUpViewsTest, ShopPopUpsShowTheirFrameMessageAndButtonRow) {
    // Clint with a cost of 40 feeds the training message, which must read "It'll cost 40 pearls!".
    menu->setSelectedKelvoName(kvdata::newString("clint"));
    kvdata::setInt(KVGameParameters::getInstance()->getKelvoStats("clint"), "cost", 40);
    struct Case {
        const char* what;
        KVScreenState* (*make)();
        const char* frameName;
        const char* action;
        const char* text;
        bool rowAtFrameBottom;
    };
    // Per pop-up: the frame picture, the action caption, the message, and whether the button row
    // sits on the frame's bottom edge or at a fixed offset below the centre.
    const Case cases[] = {
        {"buy", [] { return static_cast<KVScreenState*>(new KVPopUpShopBuyScreenState()); },
         "Bg_PopUpLevelInfo.png", "Buy", "You need more pearls for this.", false},
        {"pearl notice", [] { return static_cast<KVScreenState*>(new KVPopUpPearlLackScreenState()); },
         "Bg_PopUpSquad.png", "More pearls", "You need more pearls for this.", true},
        {"training", [] { return static_cast<KVScreenState*>(new KVPopUpLevelUpScreenState()); },
         "Bg_PopUpLevelInfo.png", "Train", "Do you want to Train this kelvo? It'll cost 40 pearls!", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case opens a fresh state object. The previous pop-up was closed by Cancel at the
        // end of the last case.
        KVPopUpItem* view = open(c.make());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(menu->getCurrentState(), KVMenuManager::kItemPopUpState);
        // Opening a pop-up records the screen under it as the previous state, so Cancel can return
        // to it.
        EXPECT_EQ(menu->getPreviousState(), kScreenState);
        EXPECT_EQ(base->getChildByTag(KVMenuManager::kOverlayTag)->getZOrder(), KVMenuManager::kItemPopUpZ);
        auto* frameSprite = static_cast<CCSprite*>(view->getChildByTag(KVPopUpItem::kFrameTag));
        ASSERT_NE(frameSprite, nullptr);
        EXPECT_TRUE(frameSprite->isFrameDisplayed(
            CCSpriteFrameCache::getInstance()->findSpriteFrameByName(c.frameName)));
        KVButton* cancel = button(view, KVPopUpItem::kCancelTag);
        KVButton* action = button(view, KVPopUpItem::kActionTag);
        ASSERT_NE(cancel, nullptr);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(caption(cancel), "Cancel");
        EXPECT_EQ(caption(action), c.action);
        const CCSize a = action->getContentSize();
        const CCSize k = cancel->getContentSize();
        // The buttons flank the centre by their own widths. For example, a 100-wide Cancel sits at
        // kWidth/2 - 100.
        EXPECT_FLOAT_EQ(cancel->getPosition().x, kWidth / 2.0f - k.width);
        EXPECT_FLOAT_EQ(action->getPosition().x, kWidth / 2.0f + a.width);
        const CCSize f = frameSprite->getContentSize();
        if (c.rowAtFrameBottom) {
            // The row's centre is half a button height above the frame's bottom edge. For example,
            // a frame 300 high and a button 60 high give kHeight/2 - 150 + 30 = kHeight/2 - 120.
            const float rowY = kHeight / 2.0f - f.height / 2 + k.height / 2;
            EXPECT_FLOAT_EQ(cancel->getPosition().y, rowY);
            EXPECT_FLOAT_EQ(action->getPosition().y, rowY);
        } else {
            // Dividing by 0.7 puts the row about 1.43 button heights below the centre. For
            // example, a height of 70 gives kHeight/2 - 100.
            EXPECT_FLOAT_EQ(cancel->getPosition().y, kHeight / 2.0f - k.height / 0.7f);
            EXPECT_FLOAT_EQ(action->getPosition().y, kHeight / 2.0f - a.height / 0.7f);
        }
        CCLabelTTF* text = message(view);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::string(text->getString()), c.text);
        // Only the blue and red channels are checked: full blue and no red.
        EXPECT_EQ(text->getColor().b, 255);
        EXPECT_EQ(text->getColor().r, 0);
        // An extra frame renders the view fully before the screenshot is taken.
        frame();
        screenshot(std::string("popup_view_") + c.what + ".png");
        // Cancel must close the overlay and swap the two states: the shop is current again, and
        // the pop-up is previous.
        tapOn(cancel);
        EXPECT_FALSE(isOpen()) << "Cancel closes the pop-up";
        EXPECT_EQ(menu->getCurrentState(), kScreenState);
        EXPECT_EQ(menu->getPreviousState(), KVMenuManager::kItemPopUpState);
    }
    // Every case closed with Cancel, so only the training pop-up's own opening announcement was
    // recorded, and no buy confirmation was. The layer underneath never saw a touch.
    EXPECT_EQ(recorder->count("Menu - Train Kelvo"), 1) << "the training question announces itself";
    EXPECT_EQ(recorder->count("Menu - Buy - Confirm"), 0);
    EXPECT_EQ(below->touches, 0);
}

TEST_F(PopUpViewsTest, EveryTouchOutsideTheButtonsStaysWithThePopUp) {
    KVPopUpItem* view = open(new KVPopUpShopBuyScreenState());
    ASSERT_NE(view, nullptr);
    const CCPoint centre(kWidth / 2.0f, kHeight / 2.0f);
    // Two corners and the centre: places on and off the frame that miss both buttons. None may
    // reach the layer below, close the pop-up or post anything.
    for (const CCPoint& point : {CCPoint(5, 5), centre, CCPoint(kWidth - 5.0f, kHeight - 5.0f)})
        tap(point.x, point.y);
    EXPECT_EQ(below->touches, 0);
    EXPECT_TRUE(isOpen());
    EXPECT_TRUE(recorder->names.empty());
    tapOn(button(view, KVPopUpItem::kActionTag));
    // Buy posts exactly one confirmation and closes the pop-up, returning to the shop.
    EXPECT_EQ(recorder->names, std::vector<std::string>{"Menu - Buy - Confirm"});
    EXPECT_FALSE(isOpen()) << "Buy closes the pop-up";
    EXPECT_EQ(menu->getCurrentState(), kScreenState);
    // With the overlay gone, the same corner tap now reaches the layer below.
    tap(5, 5);
    EXPECT_EQ(below->touches, 1) << "the screen reacts again";
}

TEST_F(PopUpViewsTest, TheButtonToMorePearlsOpensTheShop) {
    // The pop-up is opened over the equipment screen, so the shop it leads to must record
    // equipment as the screen that was left.
    menu->getStateRecord()->setCurrentId(KVMenuManager::kEquipmentState);
    KVPopUpItem* view = open(new KVPopUpPearlLackScreenState());
    ASSERT_NE(view, nullptr);
    tapOn(button(view, KVPopUpItem::kActionTag));
    EXPECT_EQ(recorder->names, std::vector<std::string>{"Menu - Buy - Confirm"});
    EXPECT_EQ(menu->getCurrentState(), KVMenuManager::kShopState);
    EXPECT_EQ(menu->getPreviousState(), KVMenuManager::kEquipmentState) << "the screen under it was left";
    // Leaving for the shop also empties the manager's pop-up slot.
    EXPECT_EQ(menu->getSlot(KVMenuManager::kPopUpItemSlot), nullptr);
}

TEST_F(PopUpViewsTest, TrainingRaisesTheLevelOnlyWhenThePearlsPayForIt) {
    struct Case {
        const char* what;
        const char* creature;
        int pearls;
        // -1 marks a creature with no record. Its level is neither set nor checked, and only the
        // pearls and the notification are compared.
        int levelAfter; // -1: no record
        int pearlsAfter;
        bool confirmed;
    };
    // At a cost of 40: 100 pearls leave 60 and raise level 1 to 2, 40 leave 0, and 39 are too few,
    // so pearls and level stay.
    kvdata::setInt(KVGameParameters::getInstance()->getKelvoStats("clint"), "cost", 40);
    const Case cases[] = {
        {"enough pearls", "clint", 100, 2, 60, true},
        {"exactly enough", "clint", 40, 2, 0, true},
        {"too few", "clint", 39, 1, 39, false},
        {"no such creature", "whale", 100, -1, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recorder->names.clear();
        // Removing the whole balance and then adding the case's amount sets the pearls exactly,
        // whatever earlier cases left.
        profile->removePearls(profile->getPearlAmount());
        profile->addPearls(c.pearls);
        // Every case that has a record starts from level 1, so levelAfter 2 means exactly one
        // raise.
        if (c.levelAfter >= 0) profile->setKelvoLevel(c.creature, 1);
        menu->setSelectedKelvoName(kvdata::newString(c.creature));
        // The screen under the pop-up with its pearl counter.
        CCLayer* screen = CCLayer::create();
        KVPearlCountItem* counter = KVPearlCountItem::createLarge();
        ASSERT_NE(counter, nullptr);
        // The level-up view looks up the screen and its counter by these two tags. Both must be in
        // place before the pop-up opens.
        screen->addChildAtZWithTag(counter, 1, KVPopUpLevelUpScreenView::kPearlCounterTag);
        base->addChildAtZWithTag(screen, 0, KVPopUpLevelUpScreenView::kScreenTag);
        frame();
        // Read after a frame, so the comparison below shows the counter changed because of the
        // training, not because it was just set up.
        const int shownBefore = counter->getShownAmount();

        KVPopUpItem* view = open(new KVPopUpLevelUpScreenState());
        ASSERT_NE(view, nullptr);
        tapOn(button(view, KVPopUpItem::kActionTag));
        // The pop-up closes whether or not the pearls were enough.
        EXPECT_FALSE(isOpen()) << "closed in every case";
        if (c.levelAfter >= 0) {
            EXPECT_EQ(profile->getKelvoLevel(c.creature), c.levelAfter);
        }
        EXPECT_EQ(profile->getPearlAmount(), c.pearlsAfter);
        EXPECT_EQ(recorder->count("Menu - Train Kelvo - Confirm"), c.confirmed ? 1 : 0);
        if (c.confirmed) {
            // Three seconds of frames give the counter's count animation time to move its shown
            // amount.
            run(3);
            EXPECT_NE(counter->getShownAmount(), shownBefore) << "the counter counted";
        }
        // Removing the screen lets the next case add a fresh one under the same tags.
        base->removeChildByTag(KVPopUpLevelUpScreenView::kScreenTag, true);
    }
}

// The level-info pop-up reads the chosen chapter and mission, here the Prologue's "M01a". It is
// opened over the world map.
class LevelInfoTest : public PopUpViewsTest {
protected:
    void setUpWithGL() override {
        PopUpViewsTest::setUpWithGL();
        if (IsSkipped() || HasFatalFailure()) return;
        menu->setChapterName(kvdata::newString("Prologue"));
        menu->setMissionName(kvdata::newString("M01a"));
        menu->getStateRecord()->setCurrentId(KVMenuManager::kWorldMapState);
    }
    // May return null. The first test asserts that it does not.
    kvdata::Dict* record() { return profile->getMissionRecord("M01a", "Prologue"); }
    static bool shows(CCNode* sprite, const char* frameName) {
        // Buttons and titles lie among the sprites: only a sprite shows a frame.
        auto* shown = dynamic_cast<CCSprite*>(sprite);
        // dynamic_cast gives null for a null node or a non-sprite, so the helper returns false for
        // both. A null picture node therefore just fails the check.
        return shown != nullptr &&
               shown->isFrameDisplayed(CCSpriteFrameCache::getInstance()->findSpriteFrameByName(frameName));
    }
    /// The stars of the view, top row first.
    static std::vector<CCSprite*> stars(CCNode* view) {
        std::vector<CCSprite*> found;
        CCArray* children = view->getChildren();
        for (unsigned i = 0; i < children->count(); ++i) {
            auto* child = static_cast<CCNode*>(children->objectAtIndex(i));
            if (shows(child, "KV_StarNotFound.png")) found.push_back(static_cast<CCSprite*>(child));
        }
        return found;
    }
};

TEST_F(LevelInfoTest, TheRecordDecidesTheButtonStatusPictureAndStars) {
    ASSERT_NE(record(), nullptr) << "the Prologue's first mission is in the profile";
    struct Case {
        const char* what;
        // Each field is written into the record under the matching key. A value of 0 in hidden,
        // survival or speed unlocks that star.
        int played, locked, hidden, survival, speed;
        const char* button;
        const char* picture;
        // One flag per star, top row first: hidden, survival, speed. For example, hidden 0 with
        // speed 0 gives {true, false, true}.
        std::vector<bool> found;
    };
    // Status 0 shows the check picture, and 2 shows the padlock. Status 1 has no picture of its
    // own and also shows the padlock, as does any other value such as 7.
    const Case cases[] = {
        {"open, not played, no star", 0, 0, 1, 1, 1, "Play", "Pic_Check.png", {false, false, false}},
        {"played with the hidden and speed stars",
         1,
         0,
         0,
         1,
         0,
         "RePlay",
         "Pic_Check.png",
         {true, false, true}},
        {"shown locked", 0, 2, 1, 0, 1, "Play", "Pic_Lock.png", {false, true, false}},
        {"hidden: no picture of its own, the padlock",
         0,
         1,
         1,
         1,
         1,
         "Play",
         "Pic_Lock.png",
         {false, false, false}},
        {"an unknown status", 0, 7, 1, 1, 1, "Play", "Pic_Lock.png", {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kvdata::setInt(record(), "status_played", c.played);
        kvdata::setInt(record(), "status_locked", c.locked);
        kvdata::setInt(record(), "hidden_locked", c.hidden);
        kvdata::setInt(record(), "surviva_locked", c.survival);
        kvdata::setInt(record(), "speed_locked", c.speed);
        auto* view = static_cast<KVPopUpLevelInfoScreenView*>(open(new KVPopUpLevelInfoScreenState()));
        ASSERT_NE(view, nullptr);
        // Only an unplayed mission is playable. Played missions show RePlay instead of Play.
        EXPECT_EQ(view->isPlayable(), c.played == 0);
        KVButton* play = button(view, KVPopUpItem::kActionTag);
        EXPECT_EQ(caption(play), c.button);
        CCNode* picture = nullptr;
        CCArray* children = view->getChildren();
        for (unsigned i = 0; i < children->count(); ++i) {
            auto* child = static_cast<CCNode*>(children->objectAtIndex(i));
            // The status picture is the child with kStatusTag at z 1. If several match, the last
            // one wins.
            if (child->getTag() == KVPopUpLevelInfoScreenView::kStatusTag && child->getZOrder() == 1)
                picture = child;
        }
        EXPECT_TRUE(shows(picture, c.picture));
        const std::vector<CCSprite*> rowStars = stars(view);
        ASSERT_EQ(rowStars.size(), 3u);
        std::vector<bool> found;
        for (CCSprite* star : rowStars)
            found.push_back(star->getChildren() != nullptr && star->getChildren()->count() == 1);
        EXPECT_EQ(found, c.found);
        // Closing the overlay before the next case lets the next open build a new view from the
        // rewritten record.
        menu->changeState(KVMenuManager::kCloseOverlayState);
    }
}

TEST_F(LevelInfoTest, LayoutAgainstTheStatusPicture) {
    // Status 0 gives the check picture. The layout is measured against it.
    kvdata::setInt(record(), "status_locked", 0);
    KVPopUpItem* view = open(new KVPopUpLevelInfoScreenState());
    ASSERT_NE(view, nullptr);
    CCNode* picture = nullptr;
    // Indexed directly by tag. Slots 0 and 1 stay empty, since titles use tags 2 to 6.
    std::vector<CCNode*> titles(7, nullptr);
    CCArray* children = view->getChildren();
    for (unsigned i = 0; i < children->count(); ++i) {
        auto* child = static_cast<CCNode*>(children->objectAtIndex(i));
        if (child->isKindOf("KVTitleItem") && child->getTag() >= 2 && child->getTag() <= 6)
            titles[child->getTag()] = child;
        // Tag 1 is shared, so the check picture is picked out by the frame it displays.
        if (child->getTag() == 1 && shows(child, "Pic_Check.png")) picture = child;
    }
    ASSERT_NE(picture, nullptr);
    for (int tag = 2; tag <= 6; ++tag)
        ASSERT_NE(titles[tag], nullptr) << tag;
    const CCSize p = picture->getContentSize();
    const CCPoint at = picture->getPosition();
    // Dividing by 0.33 and 0.55 places the picture about three widths left and 1.8 heights above
    // the centre. For example, a 33 by 55 picture sits at (kWidth/2 - 100, kHeight/2 + 100).
    EXPECT_FLOAT_EQ(at.x, kWidth / 2.0f - p.width / 0.33f);
    EXPECT_FLOAT_EQ(at.y, kHeight / 2.0f + p.height / 0.55f);
    EXPECT_FLOAT_EQ(titles[2]->getPosition().x, at.x + titles[2]->getContentSize().width);
    EXPECT_FLOAT_EQ(titles[3]->getPosition().y, at.y - titles[3]->getContentSize().height / 2);
    // The three star rows: one title height above the centre, a 3.5th of a height below it, and
    // 1/0.7 of a height below it.
    const float rowY[] = {kHeight / 2.0f + titles[4]->getContentSize().height,
                          kHeight / 2.0f - titles[5]->getContentSize().height / 3.5f,
                          kHeight / 2.0f - titles[6]->getContentSize().height / 0.7f};
    for (int row = 0; row < 3; ++row) {
        EXPECT_FLOAT_EQ(titles[4 + row]->getPosition().y, rowY[row]) << row;
        // Each row title starts at the picture's x, shifted by half its own width.
        EXPECT_FLOAT_EQ(titles[4 + row]->getPosition().x, at.x + titles[4 + row]->getContentSize().width / 2);
    }
    const std::vector<CCSprite*> rowStars = stars(view);
    ASSERT_EQ(rowStars.size(), 3u);
    // The first star shares the y of the first row.
    EXPECT_FLOAT_EQ(rowStars[0]->getPosition().y, rowY[0]);
    frame();
    screenshot("popup_view_level_info.png");
}

TEST_F(LevelInfoTest, PlayLaunchesAnOpenMissionReplayDoesNothingCancelCloses) {
    kvdata::setInt(record(), "status_played", 1);
    KVPopUpItem* view = open(new KVPopUpLevelInfoScreenState());
    ASSERT_NE(view, nullptr);
    tapOn(button(view, KVPopUpItem::kActionTag));
    // A played mission's RePlay leaves the pop-up open and the state unchanged.
    EXPECT_TRUE(isOpen()) << "RePlay launches nothing";
    EXPECT_EQ(menu->getCurrentState(), KVMenuManager::kItemPopUpState);
    tapOn(button(view, KVPopUpItem::kCancelTag));
    EXPECT_FALSE(isOpen());
    // Cancel returns to the world map, the screen recorded when the fixture opened the pop-up.
    EXPECT_EQ(menu->getCurrentState(), KVMenuManager::kWorldMapState);

    kvdata::setInt(record(), "status_played", 0);
    view = open(new KVPopUpLevelInfoScreenState());
    ASSERT_NE(view, nullptr);
    tapOn(button(view, KVPopUpItem::kActionTag));
    // Play on an unplayed mission goes straight to the in-game state and empties the pop-up slot.
    EXPECT_EQ(menu->getCurrentState(), KVMenuManager::kInGameState) << "the mission fades in";
    EXPECT_EQ(menu->getSlot(KVMenuManager::kPopUpItemSlot), nullptr);
    EXPECT_EQ(below->touches, 0);
}

} // namespace
