/*
 * Tests drive a director with a headless window one frame at a time. Platform mouse, key and text
 * events are handed to the view, and the checks look at what reaches the touch dispatcher, a tap
 * recognizer, keypad delegates and the focused text receiver. The fixture installs a fake shared
 * clock before it builds the view. It takes the singletons down in teardown, so each test starts
 * with a fresh director, notification center and autorelease pools. The helper classes only log
 * what they receive, and the tests compare those logs after calls to frame().
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "InputTestSupport.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/director/CCDirector.h"
#include "engine/input/CCIMEDelegate.h"
#include "engine/input/CCKeypadDispatcher.h"
#include "engine/input/CCTapGestureRecognizer.h"
#include "engine/input/CCTouchDispatcher.h"
#include "engine/input/CCView.h"
#include "engine/platform/CCEGLView.h"

using namespace kvengine;

namespace {

// Targeted callbacks log a phase name and the touch's x in view space. The standard began callback
// logs the view id of one touch in the set instead, which the overlay test compares with overlay
// ids.
class PhaseRecorder : public CCTouchDelegate {
public:
    bool touchBegan(CCTouch* touch, CCEvent*) override {
        record("began", touch);
        // Returning true claims the touch, so moved and ended follow for it. An unclaimed touch
        // gets no later phases.
        return true;
    }
    void touchMoved(CCTouch* touch, CCEvent*) override { record("moved", touch); }
    void touchEnded(CCTouch* touch, CCEvent*) override { record("ended", touch); }
    void touchesBegan(CCSet* touches, CCEvent*) override {
        viewIds.push_back(static_cast<CCTouch*>(touches->anyObject())->getViewId());
    }
    void record(const char* phase, CCTouch* touch) {
        phases.push_back(phase);
        xs.push_back(touch->getLocationInView().x);
    }
    std::vector<std::string> phases;
    std::vector<float> xs;
    std::vector<int> viewIds;
};

// Target of the tap recognizer's callback. It counts taps and keeps the latest location so it can
// be compared with the x that the recorder saw.
class TapCounter : public CCObject {
public:
    void onTap(CCGestureRecognizer* recognizer, CCNode*) {
        ++taps;
        // The cast holds because this callback is only registered on a CCTapGestureRecognizer.
        location = static_cast<CCTapGestureRecognizer*>(recognizer)->getLocation();
    }
    int taps = 0;
    CCPoint location;
};

class KeyRecorder : public CCKeypadDelegate {
public:
    void keyPressed(int keyCode) override { codes.push_back(keyCode); }
    std::vector<int> codes;
};

// Always accepts focus and allows losing it, so requesting and releasing focus both succeed. A
// backspace is written as the marker "<bs>" so that its position among the received characters can
// be checked.
class TextField : public CCIMEDelegate {
public:
    bool acceptsInputFocus() override { return true; }
    bool allowsInputFocusLoss() override { return true; }
    void receiveText(const char* chars, int length) override {
        text.append(chars, static_cast<size_t>(length));
    }
    void receiveBackspace() override { text += "<bs>"; }
    std::string text;
};

/// A director with a headless window, driven frame by frame on a fake clock.
class FrameInputTest : public testing::Test {
protected:
    // The shared clock is installed and set to one second before the gesture clock is reset and
    // the view exists, so the time they read starts from a fixed value.
    void SetUp() override {
        CCClock::setShared(&clock);
        clock.setMicroseconds(1000000);
        CCGestureRecognizer::resetClock();
        director = CCDirector::getInstance();
        // The overlay test reads the window size from the director instead of assuming either of
        // the sizes given here.
        view = new CCEGLView(std::make_unique<CCHeadlessWindow>(1600, 1200));
        view->setFullScreen(true);
        ASSERT_TRUE(view->create("input", 600, 800));
        director->setOpenGLView(view);
        director->updateOrientation();
    }
    // The keypad delegate is a fixture member, so it is unregistered from the keypad singleton
    // before the fixture goes away. The fake clock is also a member, so it is unhooked last, after
    // everything that could still read it.
    void TearDown() override {
        CCKeypadDispatcher::getInstance()->removeDelegate(&keys);
        CCDirector::destroyInstance();
        CCNotificationCenter::purgeInstance();
        CCAutoreleasePoolStack::getInstance().clearAllPools();
        CCGestureRecognizer::resetClock();
        CCClock::setShared(nullptr);
    }
    // One sixtieth of a second, then one main-loop pass. Queued platform input is delivered during
    // that pass, as the tests check only after frame().
    void frame() {
        clock.advanceSeconds(1.0 / 60.0);
        director->mainLoop();
    }
    // A release carries an empty button mask; every other type carries the left button.
    void mouse(CCEventType type, int x, int y) {
        view->handleEvent(
            CCPlatformEvent::mouse(type, x, y, type == CCEventType::MouseUp ? 0u : kCCMouseLeft));
    }

    kvengine::CCFakeClock clock;
    CCDirector* director = nullptr;
    CCEGLView* view = nullptr;
    KeyRecorder keys;
};

} // namespace

// Events are delivered up to and including a release in one frame; anything after the release
// waits. The second frame() gives began(100), moved(110) and ended(110) plus one tap. The third
// gives began(300) and ended(300) and a second tap. The fourth adds nothing.
TEST_F(FrameInputTest, MouseEventsReachTheDispatcherInOrderOneReleasePerFrame) {
    PhaseRecorder recorder;
    TapCounter* counter = new TapCounter();
    CCTouchDelegate tapOwner;
    CCTapGestureRecognizer* tap = new CCTapGestureRecognizer();
    tap->setCallback(counter, gesture_selector(TapCounter::onTap));
    tapOwner.addGestureRecognizer(tap);
    CCTouchDispatcher::getInstance()->addTargetedDelegate(&recorder, 0, false);
    CCTouchDispatcher::getInstance()->addStandardDelegate(&tapOwner);

    frame();
    mouse(CCEventType::MouseDown, 100, 100);
    mouse(CCEventType::MouseMove, 110, 100);
    mouse(CCEventType::MouseUp, 110, 100);
    mouse(CCEventType::MouseDown, 300, 100); // after a release: waits for the next frame
    mouse(CCEventType::MouseUp, 300, 100);
    frame();
    EXPECT_EQ(recorder.phases, (std::vector<std::string>{"began", "moved", "ended"}));
    EXPECT_EQ(counter->taps, 1);
    frame();
    EXPECT_EQ(recorder.phases, (std::vector<std::string>{"began", "moved", "ended", "began", "ended"}));
    ASSERT_EQ(recorder.xs.size(), 5u);
    // Only the order of the converted x values is checked: 100 before 110 for began and moved, and
    // 110 before 300 across the two presses.
    EXPECT_LT(recorder.xs[0], recorder.xs[1]);
    EXPECT_LT(recorder.xs[2], recorder.xs[3]);
    EXPECT_EQ(counter->taps, 2);
    // The tap location matches the second press's x as the touch delegate saw it.
    EXPECT_FLOAT_EQ(counter->location.x, recorder.xs[3]);
    frame();
    EXPECT_EQ(recorder.phases.size(), 5u);

    // The recorder and tapOwner live on the stack, so they are unregistered before they go out of
    // scope.
    CCTouchDispatcher::getInstance()->removeAllDelegates();
    CCAutoreleasePoolStack::getInstance().clearAllPools(); // handlers die before the delegates
    tap->release();
    counter->release();
}

// The cases expect the id of the topmost overlay containing a GL point, with a point on an edge
// still counting, and 0 where no overlay lies.
TEST_F(FrameInputTest, TouchesCarryTheIdOfTheTopmostOverlayViewUnderThem) {
    const CCSize win = director->getWinSize();
    ASSERT_GT(win.height, 0.0f);
    CCView* below = new CCView();
    CCView* above = new CCView();
    EXPECT_TRUE(below->initWithFrame(CCRect(0, 0, 400, 300)));
    EXPECT_TRUE(above->initWithFrame(CCRect(0, 0, 400, 300)));
    above->setPosition(CCPoint(200, 100));
    director->addOverlayView(below);
    director->addOverlayView(above);
    EXPECT_TRUE(above->isRunning());

    const struct {
        float glX, glY;
        int expected;
    } cases[] = {{300, 150, above->getViewId()},
                 {50, 50, below->getViewId()},
                 {400, 300, above->getViewId()}, // edges count
                 {700, 500, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.glX << ", " << c.glY);
        EXPECT_EQ(director->overlayViewIdAtPoint(CCPoint(c.glX, c.glY)), c.expected);
    }

    // The dispatcher stamps each touch before anyone sees it (window y runs downwards).
    PhaseRecorder recorder;
    CCTouchDispatcher::getInstance()->addStandardDelegate(&recorder);
    kvtest::TouchFixture touch;
    // Window y runs downwards, so GL y 50 becomes win.height - 50. The stamped ids are then
    // below's for (50, 50) and 0 for (700, 500).
    CCTouchDispatcher::getInstance()->touchesBegan(touch.at(50, win.height - 50), nullptr);
    CCTouchDispatcher::getInstance()->touchesBegan(touch.at(700, win.height - 500), nullptr);
    EXPECT_EQ(recorder.viewIds, (std::vector<int>{below->getViewId(), 0}));

    // After removal, the point that hit above now falls to below. A second removal through the
    // director finds nothing to do.
    above->removeFromDirector();
    EXPECT_FALSE(above->isRunning());
    EXPECT_EQ(director->overlayViewIdAtPoint(CCPoint(300, 150)), below->getViewId());
    director->removeOverlayView(above); // no longer there: nothing happens
    CCTouchDispatcher::getInstance()->removeAllDelegates();
    CCAutoreleasePoolStack::getInstance().clearAllPools(); // handlers die before the delegates
    above->release();
    below->release();
}

// Escape and Left are queued and arrive on the next frame as codes 0 and 2. Text, Backspace and
// Return reach the focused field straight away, with no frame in between, and Return becomes "\n".
TEST_F(FrameInputTest, KeysReachNotificationsAndKeypadDelegatesTextReachesTheFocusedField) {
    CCKeypadDispatcher::getInstance()->addDelegate(&keys);
    view->handleEvent(CCPlatformEvent::keyDown(CCKey::Escape));
    view->handleEvent(CCPlatformEvent::keyDown(CCKey::Left));
    frame();
    EXPECT_EQ(keys.codes, (std::vector<int>{0, 2}));

    TextField field;
    ASSERT_TRUE(field.requestInputFocus());
    // The UTF-8 bytes of the text event are expected to arrive unchanged.
    view->handleEvent(CCPlatformEvent::textInput("h\xC3\xA9"));
    view->handleEvent(CCPlatformEvent::keyDown(CCKey::Backspace));
    view->handleEvent(CCPlatformEvent::keyDown(CCKey::Return));
    EXPECT_EQ(field.text, "h\xC3\xA9<bs>\n");
    EXPECT_TRUE(field.releaseInputFocus());
}
