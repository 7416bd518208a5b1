#include <gtest/gtest.h>

#include "engine/base/CCAutoreleasePoolStack.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCSet.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/input/CCTouch.h"
#include "engine/input/EGLTouchDelegate.h"
#include "engine/platform/CCEGLView.h"
#include "support/PointerDevices.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace kvengine;

namespace {

struct Delivered {
    std::string phase;
    float x, y;
};

class RecordingTouches : public EGLTouchDelegate {
public:
    void touchesBegan(CCSet* s, CCEvent*) override {
        record("began", s);
        // As a pull does: the drag follows the mouse's motion from the press on.
        if (followsOnPress != nullptr) followsOnPress->followMouseMotion(true);
    }
    void touchesMoved(CCSet* s, CCEvent*) override { record("moved", s); }
    void touchesEnded(CCSet* s, CCEvent*) override { record("ended", s); }
    void touchesCancelled(CCSet* s, CCEvent*) override { record("cancelled", s); }
    std::vector<Delivered> delivered;
    CCEGLView* followsOnPress = nullptr;

private:
    void record(const char* phase, CCSet* set) {
        auto* touch = static_cast<CCTouch*>(set->anyObject());
        ASSERT_NE(touch, nullptr);
        const CCPoint p = touch->getLocationInView();
        delivered.push_back({phase, p.x, p.y});
    }
};

std::vector<std::string> phases(const std::vector<Delivered>& d) {
    std::vector<std::string> out;
    for (const Delivered& e : d)
        out.push_back(e.phase);
    return out;
}

class EGLViewTest : public ::testing::Test {
public:
    void SetUp() override { open(1920, 1080, 600, 960); }
    void TearDown() override {
        view.reset();
        CCDirector::destroyInstance();
        CCAutoreleasePoolStack::getInstance().clearAllPools();
    }
    void open(int desktopW, int desktopH, int frameW, int frameH, bool fullScreen = true) {
        view.reset();
        auto window = std::make_unique<CCHeadlessWindow>(desktopW, desktopH);
        headless = window.get();
        view = std::make_unique<CCEGLView>(std::move(window));
        view->setFullScreen(fullScreen);
        ASSERT_TRUE(view->create("test", frameW, frameH));
        view->syncOrientation();
        view->setTouchDelegate(&touches);
    }
    void send(const CCPlatformEvent& e) { view->handleEvent(e); }
    void press(int x, int y, unsigned flags = kCCMouseLeft) {
        send(CCPlatformEvent::mouse(CCEventType::MouseDown, x, y, flags));
    }
    void move(int x, int y, unsigned flags = kCCMouseLeft) {
        send(CCPlatformEvent::mouse(CCEventType::MouseMove, x, y, flags));
    }
    void lift(int x, int y) { send(CCPlatformEvent::mouse(CCEventType::MouseUp, x, y, 0)); }
    std::vector<unsigned> takeKeys() {
        std::vector<unsigned> keys = CCDirector::getInstance()->getQueuedKeyCodes();
        CCDirector::getInstance()->drawScene(); // posts and empties the queue
        return keys;
    }

    RecordingTouches touches;
    CCHeadlessWindow* headless = nullptr;
    std::unique_ptr<CCEGLView> view;
};

using Phases = std::vector<std::string>;
using Codes = std::vector<unsigned>;

} // namespace

// The picture fills the desktop with its points stretched apart by no more than a 16:10 design on
// a 16:9 desktop is (10/9); a wider or taller desktop gets the design frame centred at the largest
// size that keeps that shape, and the window shows the design plane around it at the same scale.
TEST_F(EGLViewTest, ThePictureKeepsItsShapeOnEveryDesktop) {
    struct Case {
        int desktopW, desktopH, frameW, frameH;
        CCPictureRect rect;
    };
    const Case cases[] = {
        {800, 600, 600, 800, {0, 0, 800, 600}},       // 4:3, the design's own shape
        {1024, 768, 600, 800, {0, 0, 1024, 768}},     // 4:3
        {1280, 1024, 600, 800, {0, 0, 1280, 1024}},   // 5:4: 6.7 % taller, within the limit
        {1366, 768, 600, 960, {0, 0, 1366, 768}},     // 16:9 and a pixel
        {1920, 1080, 600, 960, {0, 0, 1920, 1080}},   // 16:9: 11.1 % wider
        {1920, 1200, 600, 960, {0, 0, 1920, 1200}},   // 16:10, the wide design's own shape
        {1920, 1080, 600, 800, {153, 0, 1766, 1080}}, // the narrow design on 16:9
        {2560, 1080, 600, 960, {312, 0, 2247, 1080}}, // 21:9
        {3440, 1440, 600, 960, {430, 0, 3010, 1440}}, // 21:9
        {1080, 1920, 600, 800, {0, 506, 1080, 1413}}, // portrait
    };
    for (const Case& c : cases) {
        open(c.desktopW, c.desktopH, c.frameW, c.frameH);
        SCOPED_TRACE(std::to_string(c.desktopW) + "x" + std::to_string(c.desktopH) + " design " +
                     std::to_string(c.frameH) + "x" + std::to_string(c.frameW));
        const float sx = view->getScaleX();
        const float sy = view->getScaleY();
        EXPECT_LE(std::max(sx, sy) / std::min(sx, sy), CCEGLView::kMaxStretch + 1e-4f);
        const CCPictureRect& r = view->getPictureRect();
        EXPECT_EQ(r.left, c.rect.left);
        EXPECT_EQ(r.top, c.rect.top);
        EXPECT_EQ(r.right, c.rect.right);
        EXPECT_EQ(r.bottom, c.rect.bottom);
        // Centred: the bands on either side differ by a pixel at most.
        EXPECT_LE(std::abs(r.left - (c.desktopW - r.right)), 1);
        EXPECT_LE(std::abs(r.top - (c.desktopH - r.bottom)), 1);
        // The scales are what the rectangle shows of the design.
        EXPECT_NEAR(sx * static_cast<float>(c.frameH), static_cast<float>(r.width()), 1.0f);
        EXPECT_NEAR(sy * static_cast<float>(c.frameW), static_cast<float>(r.height()), 1.0f);
        EXPECT_TRUE(view->isOrientationSwapped());
        EXPECT_EQ(view->getSize().width, static_cast<float>(c.frameH));
        const bool whole =
            c.rect.left == 0 && c.rect.top == 0 && c.rect.right == c.desktopW && c.rect.bottom == c.desktopH;
        EXPECT_EQ(view->pictureCoversClientArea(), whole);
        // The plane the desktop shows, in points: the frame where the picture covers it, else as
        // much more on each side as the bands are wide, at the picture's scale (GL rows upwards).
        const CCSize frame = view->getSize();
        const CCRect shown = view->visibleRectOf(frame);
        const float perPixelX = frame.width / static_cast<float>(r.width());
        const float perPixelY = frame.height / static_cast<float>(r.height());
        EXPECT_NEAR(shown.origin.x, -static_cast<float>(r.left) * perPixelX, 1e-3f);
        EXPECT_NEAR(shown.origin.y, -static_cast<float>(c.desktopH - r.bottom) * perPixelY, 1e-3f);
        EXPECT_NEAR(shown.size.width, static_cast<float>(c.desktopW) * perPixelX, 1e-3f);
        EXPECT_NEAR(shown.size.height, static_cast<float>(c.desktopH) * perPixelY, 1e-3f);
        if (whole) {
            EXPECT_EQ(shown.origin.x, 0.0f);
            EXPECT_EQ(shown.origin.y, 0.0f);
            EXPECT_EQ(shown.size.width, frame.width);
            EXPECT_EQ(shown.size.height, frame.height);
        } else {
            // Past the frame on both sides of the long axis, by as much either way within a pixel.
            const bool across = r.left > 0;
            const float before = across ? -shown.origin.x : -shown.origin.y;
            const float after = across ? shown.origin.x + shown.size.width - frame.width
                                       : shown.origin.y + shown.size.height - frame.height;
            EXPECT_GT(before, 0.0f);
            EXPECT_NEAR(before, after, 1.01f * (across ? perPixelX : perPixelY));
        }
    }
    // 21:9: the wide design shows 1270 points across, 155 of them left of the frame.
    open(2560, 1080, 600, 960);
    const CCRect wide = view->visibleRectOf(view->getSize());
    EXPECT_NEAR(wide.origin.x, -154.8f, 0.1f);
    EXPECT_NEAR(wide.size.width, 1270.1f, 0.1f);
    EXPECT_FLOAT_EQ(wide.origin.y, 0.0f);
    EXPECT_FLOAT_EQ(wide.size.height, 600.0f);
    // In the director's pixels (twice the points) the same share of the plane.
    const CCRect widePixels = view->visibleRectOf(CCSize(1920, 1200));
    EXPECT_NEAR(widePixels.origin.x, 2 * wide.origin.x, 0.01f);
    // A window's client area larger than the picture it was laid out for leaves bars beside it.
    open(1920, 1080, 600, 800, false);
    EXPECT_TRUE(view->pictureCoversClientArea());
    headless->setClientSize(1100, 768);
    EXPECT_FALSE(view->pictureCoversClientArea());
}

// On a 21:9 desktop a click lands on the point of the plane under it: beside the design frame that
// is a point outside it (where the HUD's corner controls stand), at the picture's scale.
TEST_F(EGLViewTest, AClickBesideANarrowerPictureIsATouchOutsideTheFrame) {
    open(2560, 1080, 600, 960);
    const float scale = view->getScaleX();
    struct Case {
        int x, y;
        float designX, designY;
    };
    const Case cases[] = {
        {1280, 540, 480.0f, 300.0f},                 // the middle of the desktop: the design's
        {100, 540, (100 - 312) / scale, 300.0f},     // in the left band: left of the frame
        {2550, 10, (2550 - 312) / scale, 10 / 1.8f}, // the top-right corner: right of it
        {0, 1079, -312 / scale, 1079 / 1.8f},        // the bottom-left pixel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        touches.delivered.clear();
        press(c.x, c.y);
        lift(c.x, c.y);
        view->dispatchQueuedTouches();
        ASSERT_EQ(touches.delivered.size(), 2u);
        EXPECT_NEAR(touches.delivered[0].x, c.designX, 0.5f);
        EXPECT_NEAR(touches.delivered[0].y, c.designY, 0.5f);
    }
    // Beyond the window there is nothing to touch.
    touches.delivered.clear();
    press(2560, 540);
    lift(2560, 540);
    view->dispatchQueuedTouches();
    EXPECT_TRUE(touches.delivered.empty());
}

TEST_F(EGLViewTest, AClickBecomesATouchInPoints) {
    press(960, 540);
    lift(960, 540);
    view->dispatchQueuedTouches();
    ASSERT_EQ(touches.delivered.size(), 2u);
    EXPECT_FLOAT_EQ(touches.delivered[0].x, 480.0f);
    EXPECT_FLOAT_EQ(touches.delivered[0].y, 300.0f);
}

TEST_F(EGLViewTest, OneFrameDeliversUpToTheFirstRelease) {
    struct Case {
        const char* name;
        std::function<void(EGLViewTest*)> input;
        Phases firstFrame, secondFrame;
    };
    const Case cases[] = {
        {"press, move, release in one frame",
         [](EGLViewTest* t) {
             t->press(10, 10);
             t->move(20, 20);
             t->lift(20, 20);
         },
         {"began", "moved", "ended"},
         {}},
        {"release then press: the press waits",
         [](EGLViewTest* t) {
             t->press(10, 10);
             t->lift(10, 10);
             t->press(30, 30);
         },
         {"began", "ended"},
         {"began"}},
        {"shift held while dragging: no moves",
         [](EGLViewTest* t) {
             t->press(10, 10);
             t->move(20, 20, kCCMouseLeft | kCCMouseShift);
             t->lift(20, 20);
         },
         {"began", "ended"},
         {}},
        {"a press outside the picture is ignored and so is its release",
         [](EGLViewTest* t) {
             t->press(-5, 10);
             t->lift(10, 10);
         },
         {},
         {}},
        {"Alt held: no press",
         [](EGLViewTest* t) {
             t->send(CCPlatformEvent::make(CCEventType::SysKeyDown));
             t->press(10, 10);
             t->lift(10, 10);
             t->send(CCPlatformEvent::make(CCEventType::SysKeyUp));
         },
         {},
         {}},
        {"a second button pressed too: ignored",
         [](EGLViewTest* t) {
             t->press(10, 10, kCCMouseLeft | kCCMouseRight);
             t->lift(10, 10);
         },
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(1920, 1080, 600, 960);
        touches.delivered.clear();
        c.input(this);
        view->dispatchQueuedTouches();
        EXPECT_EQ(phases(touches.delivered), c.firstFrame);
        touches.delivered.clear();
        view->dispatchQueuedTouches();
        EXPECT_EQ(phases(touches.delivered), c.secondFrame);
    }
}

TEST_F(EGLViewTest, DragsPastTheTopLeftEdgeKeepNegativeCoordinates) {
    press(100, 100);
    move(-30, -40);
    lift(-30, -40);
    view->dispatchQueuedTouches();
    ASSERT_EQ(touches.delivered.size(), 3u);
    EXPECT_FLOAT_EQ(touches.delivered[1].x, -15.0f);
    EXPECT_NEAR(touches.delivered[1].y, -40.0f / 1.8f, 1e-4f);
    EXPECT_EQ(view->getPendingReleases(), 0);
}

// A drag that follows the mouse's motion (the pull of a kelvo), by every pointing device: the
// platform holds the pointer, and the touch stays where the pointer stands, plus the motion a mouse
// reports past the screen's edge, also when the mouse's events are read a frame after or before
// the pointer is seen to move. The hand takes the device from x = 40 to the left, 100 pixels a
// step past the edge, then back right 200 a step; the touch at each step, once what waited of it
// has come in, client pixels.
TEST_F(EGLViewTest, AHeldDragFollowsEveryDeviceAndAMouseGoesOnPastTheEdge) {
    struct Case {
        kvtest::PointerDevice device;
        kvtest::MotionTiming timing;
        bool held;
        std::vector<int> touchX;
    };
    using kvtest::MotionTiming;
    using kvtest::PointerDevice;
    const Case cases[] = {
        {PointerDevice::Mouse, MotionTiming::WithThePointer, true, {-60, -160, -260, -60, 140}},
        {PointerDevice::Mouse, MotionTiming::Late, true, {-60, -160, -260, -60, 140}},
        {PointerDevice::Mouse, MotionTiming::Early, true, {-60, -160, -260, -60, 140}},
        {PointerDevice::RemoteDesktop, MotionTiming::WithThePointer, true, {0, 0, 0, 0, 140}},
        {PointerDevice::Tablet, MotionTiming::WithThePointer, true, {0, 0, 0, 0, 140}},
        {PointerDevice::Silent, MotionTiming::WithThePointer, true, {0, 0, 0, 0, 140}},
        {PointerDevice::TouchScreen, MotionTiming::WithThePointer, false, {0, 0, 0, 0, 140}},
    };
    const int hand[] = {-60, -160, -260, -60, 140};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(kvtest::pointerDeviceName(c.device)) + " timed " +
                     std::to_string(static_cast<int>(c.timing)));
        touches.delivered.clear();
        kvtest::HeadlessPointer pointer(*headless, *view, c.device, {1.0, c.timing});
        pointer.moveTo(40, 540);
        pointer.press();
        view->followMouseMotion(true);
        EXPECT_EQ(headless->isRelativePointer(), c.held);
        for (size_t step = 0; step < std::size(hand); ++step) {
            pointer.moveTo(hand[step], 540);
            view->dispatchQueuedTouches();
            pointer.catchUp();
            view->dispatchQueuedTouches();
            ASSERT_FALSE(touches.delivered.empty());
            EXPECT_FLOAT_EQ(touches.delivered.back().x, c.touchX[step] / 2.0f) << "step " << step;
            EXPECT_NEAR(touches.delivered.back().y, 540.0f / 1.8f, 1e-3f);
        }
        pointer.release();
        EXPECT_FALSE(headless->isRelativePointer()) << "the release lets the pointer go";
        EXPECT_FALSE(view->isFollowingMouseMotion());
        view->dispatchQueuedTouches();
        EXPECT_EQ(touches.delivered.back().phase, "ended");
        EXPECT_FLOAT_EQ(touches.delivered.back().x, 70.0f) << "released where the touch was";
    }
}

// A press that may begin a drag that follows the mouse (the view's press hold says so, at the
// press's point in the design frame) holds the pointer at once, so that a flick read right after
// the press, before the touch is delivered, already comes as motion and goes on past the screen's
// edge. The hold stays when the press's receiver follows the motion as it takes the touch, and is
// let go once the press is delivered when it does not; a press the hold says no to holds nothing.
TEST_F(EGLViewTest, APressThatMayBeginAPullHoldsThePointerFromThePressItself) {
    std::vector<std::pair<float, float>> asked;
    view->setPressHold([&asked](float x, float y) {
        asked.emplace_back(x, y);
        return x < 100.0f;
    });
    struct Case {
        const char* name;
        int x;
        bool taken; // the receiver follows the motion
        bool held;  // once the press is delivered
    };
    const Case cases[] = {
        {"a press on the kelvo, taken", 60, true, true},
        {"a press on the kelvo, not taken", 60, false, false},
        {"a press elsewhere", 800, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        asked.clear();
        touches.delivered.clear();
        touches.followsOnPress = c.taken ? view.get() : nullptr;
        kvtest::HeadlessPointer pointer(*headless, *view, kvtest::PointerDevice::Mouse);
        pointer.moveTo(c.x, 540);
        pointer.press();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_FLOAT_EQ(asked[0].first, c.x / 2.0f) << "asked at the press's point in the design frame";
        const bool heldAtThePress = c.x < 200;
        EXPECT_EQ(headless->isRelativePointer(), heldAtThePress);
        // A flick toward the left edge read before the touch is delivered.
        pointer.moveTo(c.x - 300, 540);
        view->dispatchQueuedTouches();
        ASSERT_FALSE(touches.delivered.empty());
        EXPECT_EQ(touches.delivered.front().phase, "began");
        EXPECT_EQ(headless->isRelativePointer(), c.held);
        if (heldAtThePress && c.taken) {
            EXPECT_FLOAT_EQ(touches.delivered.back().x, (c.x - 300) / 2.0f)
                << "the flick stopped at the edge";
        }
        pointer.release();
        view->dispatchQueuedTouches();
        EXPECT_FALSE(headless->isRelativePointer());
    }
    view->setPressHold(nullptr);
    touches.followsOnPress = nullptr;
}

// What else a held drag meets: positions the program is handed (a script's events) while the real
// pointer stands still, a focus lost, a drag's owner that lets go before the release, a platform
// that cannot tell where its pointer stands.
TEST_F(EGLViewTest, AHeldDragTakesPositionsEndsOnAFocusLostAndNeedsToKnowThePointer) {
    press(400, 540);
    view->followMouseMotion(true);
    ASSERT_TRUE(headless->isRelativePointer());
    move(300, 540);
    move(200, 540);
    view->dispatchQueuedTouches();
    EXPECT_EQ(phases(touches.delivered), (Phases{"began", "moved"}))
        << "one move a frame, to the last position";
    EXPECT_FLOAT_EQ(touches.delivered.back().x, 100.0f);

    // A focus lost mid-drag cancels the touch where it was, and lets the pointer go.
    touches.delivered.clear();
    send(CCPlatformEvent::make(CCEventType::FocusLost));
    EXPECT_FALSE(headless->isRelativePointer());
    EXPECT_FALSE(view->isButtonDown());
    view->dispatchQueuedTouches();
    ASSERT_EQ(phases(touches.delivered), (Phases{"cancelled"}));
    EXPECT_FLOAT_EQ(touches.delivered[0].x, 100.0f);
    send(CCPlatformEvent::make(CCEventType::FocusGained));

    // Let go by its owner before the release: the pointer is free again, the drag goes on as the
    // pointer moves.
    touches.delivered.clear();
    press(400, 540);
    view->followMouseMotion(true);
    view->followMouseMotion(false);
    EXPECT_FALSE(headless->isRelativePointer());
    move(300, 540);
    lift(300, 540);
    view->dispatchQueuedTouches();
    ASSERT_EQ(phases(touches.delivered), (Phases{"began", "moved", "ended"}));
    EXPECT_FLOAT_EQ(touches.delivered[2].x, 150.0f);

    // Nothing is held without a drag, or where the pointer's position cannot be asked.
    view->followMouseMotion(true);
    EXPECT_FALSE(headless->isRelativePointer()) << "held without a drag";
    headless->setPointerKnown(false);
    press(400, 540);
    view->followMouseMotion(true);
    EXPECT_FALSE(headless->isRelativePointer());
    lift(400, 540);
}

TEST_F(EGLViewTest, AtMostFourReleasesWait) {
    for (int i = 0; i < 6; ++i) {
        press(10, 10);
        lift(10, 10);
    }
    EXPECT_EQ(view->getPendingReleases(), 4);
    EXPECT_FALSE(view->isCaptured()) << "a dropped release still releases the capture";
    EXPECT_FALSE(headless->isMouseCaptured());
    int frames = 0;
    while (!view->getQueuedMouseEvents().empty() && frames < 10) {
        view->dispatchQueuedTouches();
        ++frames;
    }
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(view->getPendingReleases(), 0);
    EXPECT_EQ(touches.delivered.size(), 8u);
}

TEST_F(EGLViewTest, KeysWheelAndAltMovesBecomeKeyCodes) {
    struct Case {
        const char* name;
        std::function<void(EGLViewTest*)> input;
        Codes codes;
    };
    const Case cases[] = {
        {"arrows and letters",
         [](EGLViewTest* t) {
             for (CCKey k : {CCKey::Right, CCKey::A, CCKey::Z, CCKey::S, CCKey::KeypadPlus,
                             CCKey::KeypadMinus, CCKey::Space, CCKey::Escape})
                 t->send(CCPlatformEvent::keyDown(k));
         },
         {1, 2, 3, 4, 5, 6, 7, 0}},
        {"auto-repeat queues one code per key-down",
         [](EGLViewTest* t) {
             for (int i = 0; i < 3; ++i)
                 t->send(CCPlatformEvent::keyDown(CCKey::Up));
         },
         {3, 3, 3}},
        {"blocked keys drop space and Escape only",
         [](EGLViewTest* t) {
             t->view->setKeysBlocked(true);
             for (CCKey k : {CCKey::Space, CCKey::Escape, CCKey::Left})
                 t->send(CCPlatformEvent::keyDown(k));
             t->view->setKeysBlocked(false);
         },
         {2}},
        {"wheel forward and back, ignored while the button is down",
         [](EGLViewTest* t) {
             CCPlatformEvent wheel = CCPlatformEvent::make(CCEventType::MouseWheel);
             wheel.wheel = 1;
             t->send(wheel);
             wheel.wheel = -2;
             t->send(wheel);
             t->press(10, 10);
             t->send(wheel);
             t->lift(10, 10);
         },
         {5, 6}},
        {"Alt + moving up zooms in, down zooms out",
         [](EGLViewTest* t) {
             t->move(50, 100, 0);
             t->send(CCPlatformEvent::make(CCEventType::SysKeyDown));
             t->move(50, 95, 0);
             t->move(50, 90, 0);
             t->move(60, 90, 0);
             t->move(50, 99, 0);
             t->send(CCPlatformEvent::make(CCEventType::SysKeyUp));
             t->move(50, 50, 0);
         },
         {5, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.input(this);
        EXPECT_EQ(takeKeys(), c.codes);
    }
}

TEST_F(EGLViewTest, FocusPausesWhenAskedAndCloseRequestsThePurge) {
    CCDirector* director = CCDirector::getInstance();
    send(CCPlatformEvent::make(CCEventType::FocusLost));
    EXPECT_FALSE(director->isPaused()) << "pausing on focus loss is off by default";
    view->setPauseOnFocusLoss(true);
    send(CCPlatformEvent::make(CCEventType::FocusLost));
    EXPECT_TRUE(director->isPaused());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 0.25);
    send(CCPlatformEvent::make(CCEventType::FocusGained));
    EXPECT_FALSE(director->isPaused());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60.0);
    send(CCPlatformEvent::make(CCEventType::WindowClose));
    EXPECT_TRUE(director->isPurgeRequested());
}

TEST_F(EGLViewTest, CreatingTwiceOrWithABadFrameFails) {
    EXPECT_FALSE(view->create("again", 600, 960));
    CCEGLView other(std::make_unique<CCHeadlessWindow>());
    EXPECT_FALSE(other.create("bad", 0, 960));
    EXPECT_EQ(CCEGLView::getSharedView(), view.get());
}

// The window holds the mouse from press to release: a release outside the window still comes,
// and a focus lost mid-drag (the platform then drops the capture) cancels the touch where it was.
TEST_F(EGLViewTest, TheMouseIsCapturedWhileTheButtonIsDownSoTheTouchAlwaysEnds) {
    press(100, 100);
    EXPECT_TRUE(headless->isMouseCaptured());
    move(-300, 1500);
    lift(-300, 1500); // outside the window
    EXPECT_FALSE(headless->isMouseCaptured());
    view->dispatchQueuedTouches();
    EXPECT_EQ(phases(touches.delivered), (Phases{"began", "moved", "ended"}));
    EXPECT_FLOAT_EQ(touches.delivered[2].x, -150.0f);

    touches.delivered.clear();
    press(100, 100);
    move(200, 180);
    send(CCPlatformEvent::make(CCEventType::FocusLost));
    EXPECT_FALSE(headless->isMouseCaptured());
    EXPECT_FALSE(view->isButtonDown());
    lift(200, 180); // the release that reaches the window later changes nothing
    view->dispatchQueuedTouches();
    EXPECT_EQ(phases(touches.delivered), (Phases{"began", "moved", "cancelled"}));
    EXPECT_FLOAT_EQ(touches.delivered[2].x, 100.0f);
    EXPECT_FLOAT_EQ(touches.delivered[2].y, 100.0f);

    touches.delivered.clear();
    press(-5, 10); // outside the picture: no touch and no capture
    EXPECT_FALSE(headless->isMouseCaptured());
    press(10, 10);
    view->destroyWindowAndContext();
    EXPECT_FALSE(headless->isMouseCaptured()) << "closing the window lets the mouse go";
}

TEST_F(EGLViewTest, AWindowIsCentredInTheWorkAreaAndRaisedWhenShown) {
    struct Case {
        const char* name;
        int workX, workY, workW, workH;
        int marginW, marginH;
        int x, y;
    };
    // The 600 x 960 frame is shown landscape: 960 x 600 client pixels.
    const Case cases[] = {
        {"whole desktop, no frame", 0, 0, 1920, 1080, 0, 0, 480, 240},
        {"task bar on the left, title bar and borders", 64, 0, 1856, 1080, 8, 30, 508, 225},
        {"work area smaller than the window", 0, 40, 800, 560, 8, 30, 0, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(1920, 1080, 600, 960, false);
        headless->setWorkArea(c.workX, c.workY, c.workW, c.workH);
        headless->setFrameMargins(c.marginW, c.marginH);
        view->centerWindow();
        EXPECT_EQ(headless->getPositionX(), c.x);
        EXPECT_EQ(headless->getPositionY(), c.y);
    }

    open(1920, 1080, 600, 960, true);
    headless->setWorkArea(64, 0, 1856, 1080);
    view->centerWindow();
    EXPECT_EQ(headless->getPositionX(), 0) << "a full-screen window stays over the whole desktop";

    EXPECT_EQ(headless->raiseCount(), 0);
    send(CCPlatformEvent::make(CCEventType::WindowShown));
    EXPECT_EQ(headless->raiseCount(), 1);
}
