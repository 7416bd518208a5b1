/*
 * Tests CCMenu and its item kinds by sending touches through the shared CCTouchDispatcher. The
 * fixture sets an 800 x 600 window in points and owns one touch held in a set. Before each phase
 * it converts a GL point to the touch's top-left-based coordinates. Recorder and TraceItem log
 * activations and selection changes by tag, so each test compares an exact sequence of events.
 * Tear-down removes the dispatcher's delegates, drains the autorelease pools and purges the
 * dispatcher, so a menu from one test gets nothing from the next.
 */
#include <gtest/gtest.h>

#include "engine/nodes/CCMenu.h"

#include "engine/base/CCArray.h"
#include "engine/base/CCAutoreleasePoolStack.h"
#include "engine/base/CCSet.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/input/CCTouch.h"
#include "engine/input/CCTouchDispatcher.h"
#include "engine/labels/CCLabelTTF.h"
#include "engine/nodes/CCMenuItemFont.h"
#include "engine/nodes/CCMenuItemLabel.h"
#include "engine/nodes/CCMenuItemSprite.h"
#include "engine/nodes/CCMenuItemToggle.h"
#include "engine/platform/CCGL.h"
#include "engine/sprites/CCSprite.h"
#include "engine/textures/CCTexture2D.h"
#include "engine/textures/CCTextureCache.h"
#include "engine/textures/CCTexturePixels.h"

#include "support/GLFixture.h"

#include <string>
#include <vector>

using namespace kvengine;

namespace {

// Window size in points. The menu's position is the window centre, (400, 300), which is the origin
// for the item positions below.
constexpr float kWinWidth = 800, kWinHeight = 600;

// Records the events its items receive, by tag.
class Recorder : public CCObject {
public:
    // Items reach the handler as CCObject, so it casts to CCNode to read the tag it logs.
    void hit(CCObject* item) {
        events.push_back("activate " + std::to_string(static_cast<CCNode*>(item)->getTag()));
    }
    std::vector<std::string> events;
};

// A plain item that also records selection changes.
class TraceItem : public CCMenuItem {
public:
    // The item autoreleases itself, so the test's new leaves ownership with the pool until a menu
    // or array takes it.
    TraceItem(Recorder* recorder, int tag, float width, float height) : m_recorder(recorder) {
        EXPECT_TRUE(initWithTarget(recorder, static_cast<SEL_MenuHandler>(&Recorder::hit)));
        setTag(tag);
        setContentSize(CCSize(width, height));
        autorelease();
    }
    // Both overrides keep the base behaviour and add a log entry, so the sequence shows when the
    // menu selects and unselects.
    void selected() override {
        CCMenuItem::selected();
        m_recorder->events.push_back("select " + std::to_string(getTag()));
    }
    void unselected() override {
        CCMenuItem::unselected();
        m_recorder->events.push_back("unselect " + std::to_string(getTag()));
    }

private:
    // Only a pointer to the fixture's recorder; the item does not retain it.
    Recorder* m_recorder;
};

class CCMenuTest : public kvtest::GLFixture {
protected:
    // A 64 x 64 GL surface is enough because these tests check events, not pixels. The window size
    // the menu sees is set on its own, in points.
    CCMenuTest() : GLFixture(64, 64) {}
    void setUpWithGL() override {
        CCDirector::getInstance()->setWinSizeInPoints(CCSize(kWinWidth, kWinHeight));
        // One touch object is reused for every phase. The set holds it, and both are released in
        // tear-down.
        touch = new CCTouch();
        touches = new CCSet();
        touches->addObject(touch);
    }
    void tearDownWithGL() override {
        // Unregistering delegates, draining the pools and purging the shared dispatcher keep this
        // test's menus from receiving touches or holding objects in the next test.
        CCTouchDispatcher::getInstance()->removeAllDelegates();
        touches->release();
        touch->release();
        recorder.events.clear();
        CCAutoreleasePoolStack::getInstance().clearAllPools();
        CCTouchDispatcher::purgeSharedDispatcher();
    }

    CCSprite* sprite(float size) {
        // A white sprite whose size matches the argument, used for each image of a sprite item;
        // sprite(40) covers 40 points.
        return CCSprite::createWithTexture(makeTexture(64, 64, size, size, {255, 255, 255, 255}));
    }

    // Touch phases at a point in GL coordinates, through the dispatcher.
    CCSet* at(float glX, float glY) {
        // The touch's y counts from the top of the window, so the GL y is flipped against the
        // height of 600: GL 150 becomes 450.
        touch->setTouchInfo(0, glX, kWinHeight - glY);
        return touches;
    }
    // Every phase passes the same set, so the dispatcher sees one touch, id 0, throughout.
    void press(float x, float y) { CCTouchDispatcher::getInstance()->touchesBegan(at(x, y), nullptr); }
    void move(float x, float y) { CCTouchDispatcher::getInstance()->touchesMoved(at(x, y), nullptr); }
    void release(float x, float y) { CCTouchDispatcher::getInstance()->touchesEnded(at(x, y), nullptr); }

    Recorder recorder;
    CCTouch* touch = nullptr;
    CCSet* touches = nullptr;
};

using Events = std::vector<std::string>;

TEST_F(CCMenuTest, TapActivatesTheItemUnderItEarlierChildWinningOnOverlap) {
    const auto handler = static_cast<SEL_MenuHandler>(&Recorder::hit);
    CCMenuItemSprite* spriteItem = CCMenuItemSprite::createWithSpritesDisabledAndTarget(
        sprite(40), sprite(40), sprite(40), &recorder, handler);
    CCMenuItemLabel* labelItem = CCMenuItemLabel::createWithLabel(
        CCLabelTTF::createWithString("Label item", "Marker Felt", 20), &recorder, handler);
    auto* fontText = new CCString("Font");
    fontText->autorelease();
    CCMenuItemFont* fontItem = CCMenuItemFont::createWithStringAndTarget(fontText, &recorder, handler);
    ASSERT_TRUE(spriteItem && labelItem && fontItem);
    spriteItem->setTag(1);
    labelItem->setTag(2);
    fontItem->setTag(3);
    CCMenu* menu = CCMenu::createWithItems(spriteItem, labelItem, fontItem, nullptr);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getTouchPriority(), -128);
    // Menu origin at the window centre. The sprite item covers 380..420 x 280..320; the label item
    // starts at the sprite item's centre and reaches further right; the font item is lower down.
    const float labelWidth = labelItem->getContentSize().width;
    ASSERT_GT(labelWidth, 30);
    // With a centred anchor, the label item's left edge falls on x = 400, the sprite item's
    // centre, so the two overlap from 400 to 420.
    labelItem->setPosition(CCPoint(labelWidth / 2, 0));
    fontItem->setPosition(CCPoint(0, -150));
    // The menu takes touches only between onEnter and onExit.
    menu->onEnter();

    struct Case {
        const char* what;
        float x, y;
        Events expected;
    } cases[] = {
        {"sprite item alone", 385, 300, {"activate 1"}},
        {"overlap: the earlier child", 410, 300, {"activate 1"}},
        {"label item alone", 400 + labelWidth - 2, 300, {"activate 2"}},
        {"font item", 400, 150, {"activate 3"}},
        {"nothing there", 100, 100, {}},
    };
    // The state is tracking only while a press has landed on an item. Release brings it back to
    // waiting, whether or not an item fired.
    for (const Case& c : cases) {
        recorder.events.clear();
        press(c.x, c.y);
        EXPECT_EQ(menu->getState(), c.expected.empty() ? CCMenu::kStateWaiting : CCMenu::kStateTrackingTouch)
            << c.what;
        release(c.x, c.y);
        EXPECT_EQ(recorder.events, c.expected) << c.what;
        EXPECT_EQ(menu->getState(), CCMenu::kStateWaiting) << c.what;
    }

    // A disabled item is passed over: the overlap now goes to the label item. A disabled sprite
    // item shows its disabled image.
    spriteItem->setEnabled(false);
    // A disabled sprite item swaps its normal image for its disabled one.
    EXPECT_TRUE(spriteItem->getDisabledImage()->isVisible());
    EXPECT_FALSE(spriteItem->getNormalImage()->isVisible());
    recorder.events.clear();
    press(410, 300);
    release(410, 300);
    // With item 1 disabled, the overlap point goes to the next child that contains it.
    EXPECT_EQ(recorder.events, Events{"activate 2"});
    menu->onExit();
}

TEST_F(CCMenuTest, MovesBetweenItemsSwitchTheSelection) {
    auto* a = new TraceItem(&recorder, 1, 40, 40);
    auto* b = new TraceItem(&recorder, 2, 40, 40);
    CCMenu* menu = CCMenu::createWithItems(a, b, nullptr);
    b->setPosition(CCPoint(0, 100));
    menu->onEnter();

    press(400, 300);
    move(400, 400);
    release(400, 400);
    // Moving onto another item unselects the old item before selecting the new one. Release
    // activates only the item under the finger at that moment.
    EXPECT_EQ(recorder.events, (Events{"select 1", "unselect 1", "select 2", "unselect 2", "activate 2"}));

    recorder.events.clear();
    press(400, 300);
    move(100, 100);
    release(100, 100);
    // Dragging off every item unselects without activating anything.
    EXPECT_EQ(recorder.events, (Events{"select 1", "unselect 1"}));
    EXPECT_EQ(menu->getState(), CCMenu::kStateWaiting);
    menu->onExit();
}

TEST_F(CCMenuTest, TrackedItemSurvivesRemovalAndLeavingTheStageResetsTheMenu) {
    auto* a = new TraceItem(&recorder, 1, 40, 40);
    CCMenu* menu = CCMenu::createWithItems(a, nullptr);
    // Retained so the menu outlives the pool drain below and later being added to a parent.
    menu->retain();
    menu->onEnter();
    press(400, 300);
    CCAutoreleasePoolStack::getInstance().clearAllPools(); // the menu's child is a's only owner now
    menu->removeChild(a, true);
    release(400, 300); // the menu kept the item alive while tracking it
    EXPECT_EQ(recorder.events, (Events{"select 1", "unselect 1", "activate 1"}));

    auto* b = new TraceItem(&recorder, 2, 40, 40);
    menu->addChild(b);
    recorder.events.clear();
    press(400, 300);
    EXPECT_EQ(menu->getState(), CCMenu::kStateTrackingTouch);
    menu->onExit(); // leaves the stage in the middle of the touch
    EXPECT_EQ(menu->getState(), CCMenu::kStateWaiting);
    // Leaving mid-touch unselects the tracked item but never activates it.
    EXPECT_EQ(recorder.events, (Events{"select 2", "unselect 2"}));
    menu->onEnter();
    recorder.events.clear();
    press(400, 300);
    release(400, 300);
    // After entering again, the menu takes touches as before.
    EXPECT_EQ(recorder.events, (Events{"select 2", "unselect 2", "activate 2"}));

    // A menu under an invisible parent claims nothing.
    CCNode* parent = CCNode::create();
    menu->onExit();
    parent->addChild(menu);
    parent->setVisible(false);
    recorder.events.clear();
    // Only sets the touch's location. touchBegan is then called directly, because after onExit the
    // dispatcher no longer sends to the menu.
    at(400, 300);
    EXPECT_FALSE(menu->touchBegan(touch, nullptr));
    EXPECT_TRUE(recorder.events.empty());
    // Balances the retain above; the parent still holds the menu.
    menu->release();
}

TEST_F(CCMenuTest, AlignsItemsInRowsAndColumnsAroundItsOrigin) {
    auto* a = new TraceItem(&recorder, 1, 100, 20);
    auto* b = new TraceItem(&recorder, 2, 25, 30);
    auto* c = new TraceItem(&recorder, 3, 100, 40);
    b->setScaleX(2); // scaled width 50
    CCMenu* menu = CCMenu::createWithItems(a, b, c, nullptr);
    menu->alignItemsHorizontallyWithPadding(10);
    // Widths 100, 50 and 100 plus two gaps of 10 make 270, so the row starts at -135. Each centre
    // is its left edge plus half its width: -85, then -25 + 25 = 0, then 35 + 50 = 85.
    EXPECT_FLOAT_EQ(a->getPosition().x, -85);
    EXPECT_FLOAT_EQ(b->getPosition().x, 0);
    EXPECT_FLOAT_EQ(c->getPosition().x, 85);
    menu->alignItemsVerticallyWithPadding(5); // heights 20, 30, 40: total 100
    // The column starts at 50 and goes down. The centres are 50 - 10 = 40, then 25 - 15 = 10, then
    // -10 - 20 = -30.
    EXPECT_FLOAT_EQ(a->getPosition().y, 40);
    EXPECT_FLOAT_EQ(b->getPosition().y, 10);
    EXPECT_FLOAT_EQ(c->getPosition().y, -30);
    EXPECT_FLOAT_EQ(a->getPosition().x, 0);
    // Aligning moves only the items; the menu stays at the window centre.
    EXPECT_FLOAT_EQ(menu->getPosition().x, kWinWidth / 2);
}

TEST_F(CCMenuTest, ItemsShowTheirStateAndPassColourOn) {
    CCMenuItemSprite* item = CCMenuItemSprite::createWithSprites(sprite(40), sprite(40));
    ASSERT_NE(item, nullptr);
    item->selected();
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    EXPECT_TRUE(item->getSelectedImage()->isVisible());
    item->unselected();
    EXPECT_TRUE(item->getNormalImage()->isVisible());
    item->setEnabled(false); // no disabled image: the normal one stays
    EXPECT_TRUE(item->getNormalImage()->isVisible());
    item->setColor(ccColor3B{1, 2, 3});
    EXPECT_EQ(item->getColor(), (ccColor3B{1, 2, 3}));
    // A colour set on the item reaches its images.
    EXPECT_EQ(item->getSelectedImage()->asRGBAProtocol()->getColor(), (ccColor3B{1, 2, 3}));
    // Without a normal image, no item is made.
    EXPECT_EQ(CCMenuItemSprite::createWithSprites(nullptr, sprite(4)), nullptr);

    // Label items: grey while disabled, zoom back to the rest scale after a press.
    CCMenuItemLabel* label = CCMenuItemLabel::createWithLabel(
        CCLabelTTF::createWithString("x", "Marker Felt", 12), nullptr, nullptr);
    label->setColor(ccColor3B{10, 20, 30});
    label->setEnabled(false);
    // A disabled label item shows a fixed grey, and enabling it again restores the colour set
    // before.
    EXPECT_EQ(label->getColor(), (ccColor3B{126, 126, 126}));
    label->setEnabled(true);
    EXPECT_EQ(label->getColor(), (ccColor3B{10, 20, 30}));
    label->setScale(1.5f);
    label->selected();
    label->setScale(3.0f);
    label->unselected();
    EXPECT_NE(label->getActionByTag(CCMenuItemLabel::kZoomActionTag), nullptr);
    label->activate();
    EXPECT_EQ(label->getActionByTag(CCMenuItemLabel::kZoomActionTag), nullptr);
    // The rest scale is the one at selection, 1.5, not the 3.0 set during the press. activate
    // stops the zoom action and puts that scale back.
    EXPECT_FLOAT_EQ(label->getScaleX(), 1.5f);
    EXPECT_EQ(CCMenuItemLabel::createWithLabel(nullptr, nullptr, nullptr), nullptr);

    // Font items take the shared size at creation.
    CCString* text = new CCString("Play");
    CCMenuItemFont* before = CCMenuItemFont::createWithString(text);
    CCMenuItemFont::setFontSize(40);
    CCMenuItemFont* after = CCMenuItemFont::createWithString(text);
    // The shared size is set back to 32, the size "before" was made with.
    CCMenuItemFont::setFontSize(32);
    text->release();
    EXPECT_EQ(before->getFontSize(), 32);
    EXPECT_EQ(after->getFontSize(), 40);
    // An item made without a font name gets the shared default name.
    EXPECT_EQ(before->getFontName(), "Marker Felt");
    EXPECT_EQ(CCMenuItemFont::createWithString(nullptr), nullptr);

    // Toggles cycle through their sub-items.
    auto* items = new CCMutableArray<CCMenuItem*>();
    items->addObject(new TraceItem(&recorder, 1, 10, 10));
    items->addObject(new TraceItem(&recorder, 2, 30, 20));
    CCMenuItemToggle* toggle =
        CCMenuItemToggle::createWithItems(&recorder, static_cast<SEL_MenuHandler>(&Recorder::hit), items);
    items->release();
    ASSERT_NE(toggle, nullptr);
    toggle->setTag(9);
    // The first sub-item starts as the shown child, under the toggle's fixed selected-item tag.
    EXPECT_EQ(toggle->getChildByTag(CCMenuItemToggle::kSelectedItemTag), items->objectAtIndex(0));
    toggle->activate();
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    // The toggle takes the size of the sub-item now shown, so the second one makes it 30 wide.
    EXPECT_FLOAT_EQ(toggle->getContentSize().width, 30);
    toggle->activate();
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    // Both activations report the toggle's own tag, 9, not the tags of its sub-items.
    EXPECT_EQ(recorder.events, (Events{"activate 9", "activate 9"}));
    toggle->setSelectedIndex(5); // refused
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
}

} // namespace
