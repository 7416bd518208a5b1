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

// A drag that follows the mouse's motion (the pull of a kelvo), by every pointing device, a mouse's
// events read with its pointer, a frame late or its report a frame early, at 1x or accelerated: the
// receiver follows the motion as it takes the press, and the hand takes the device from x = 40 out
// 300 past the left edge and back the same way (its 3-unit steps slow enough to go unaccelerated),
// then on to the right. At each step, once what waited of it has come in, a mouse's touch is where
// its pointer would stand on a screen without edges, and back at the press with the hand; every
// other device's touch is on its pointer, which the edge stops. The release is where the touch is.
// A touch screen's drag never follows.
TEST_F(EGLViewTest, AFollowingDragTakesEveryDevicesMotionAndAMousesGoesOnPastTheEdge) {
    using kvtest::MotionTiming;
    using kvtest::PointerDevice;
    struct Case {
        const char* name;
        PointerDevice device;
        kvtest::MouseTraits mouse;
        CCEGLView::DragDevice shown;
    };
    const Case cases[] = {
        {"a mouse read with its pointer",
         PointerDevice::Mouse,
         {1.0, MotionTiming::WithThePointer},
         CCEGLView::DragDevice::Motion},
        {"a mouse read a frame late",
         PointerDevice::Mouse,
         {1.0, MotionTiming::Late},
         CCEGLView::DragDevice::Motion},
        {"a mouse whose reports come a frame early",
         PointerDevice::Mouse,
         {1.0, MotionTiming::Early},
         CCEGLView::DragDevice::Motion},
        {"a mouse at 2.5x read a frame late",
         PointerDevice::Mouse,
         {2.5, MotionTiming::Late},
         CCEGLView::DragDevice::Motion},
        {"a mouse with X's acceleration (2x past 4 units), reports early",
         PointerDevice::Mouse,
         {2.0, MotionTiming::Early, 4.0},
         CCEGLView::DragDevice::Motion},
        {"a mouse on a smooth curve toward 3x",
         PointerDevice::Mouse,
         {3.0, MotionTiming::WithThePointer, 0.0, true},
         CCEGLView::DragDevice::Motion},
        {"a remote desktop", PointerDevice::RemoteDesktop, {}, CCEGLView::DragDevice::Positions},
        {"a tablet", PointerDevice::Tablet, {}, CCEGLView::DragDevice::Positions},
        {"a pointer that sends no reports", PointerDevice::Silent, {}, CCEGLView::DragDevice::Unknown},
        {"a touch screen", PointerDevice::TouchScreen, {}, CCEGLView::DragDevice::Touch},
    };
    const int hand[] = {-60, -160, -260, -263, -260, -160, -60, 40, 140};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(1920, 1080, 600, 960);
        touches.delivered.clear();
        touches.followsOnPress = view.get();
        headless->setPointerPosition(40, 540);
        kvtest::HeadlessPointer pointer(*headless, *view, c.device, c.mouse);
        pointer.press();
        view->dispatchQueuedTouches();
        const bool motion = c.shown == CCEGLView::DragDevice::Motion;
        EXPECT_EQ(view->isFollowingMouseMotion(), c.device != PointerDevice::TouchScreen);
        for (const int x : hand) {
            SCOPED_TRACE("the hand at x = " + std::to_string(x));
            pointer.moveTo(x, 540);
            view->dispatchQueuedTouches();
            pointer.catchUp();
            view->dispatchQueuedTouches();
            ASSERT_FALSE(touches.delivered.empty());
            const Delivered& last = touches.delivered.back();
            EXPECT_NEAR(last.x * 2.0, pointer.edgelessX(), 1.0)
                << "the pull is " << last.x * 2.0 - pointer.edgelessX() << " px off the hand ("
                << pointer.edgelessX() << "), the pointer at " << pointer.pointerX();
            EXPECT_NEAR(last.y, 540.0f / 1.8f, 1e-3f);
            if (x == -263) {
                EXPECT_TRUE(motion ? last.x < -100.0f : last.x == 0.0f)
                    << "300 px out past the edge, the touch stood at " << last.x * 2.0f << " px";
            }
            if (x == 40) {
                EXPECT_FLOAT_EQ(last.x, 20.0f) << "back the same way, the touch is back at the press";
            }
        }
        EXPECT_EQ(view->dragDevice(), c.shown);
        const float lastX = touches.delivered.back().x;
        pointer.release();
        view->dispatchQueuedTouches();
        EXPECT_EQ(touches.delivered.back().phase, "ended");
        EXPECT_FLOAT_EQ(touches.delivered.back().x, lastX) << "released where the touch was";
        EXPECT_FALSE(view->isFollowingMouseMotion()) << "the drag is over";
    }
    touches.followsOnPress = nullptr;
}

// Motion read with the press, before the press is delivered: a flick out past the left edge, and
// even the release, in the press's own batch. The receiver follows the motion as it takes the press,
// and then the moves it is handed and the release are at the held touch (a mouse's past the edge, a
// remote desktop's on its pointer); a receiver that does not follow gets the pointer's positions. The
// view need not know at the press whether the drag will follow.
TEST_F(EGLViewTest, MotionReadWithThePressCountsForAReceiverThatFollowsIt) {
    using kvtest::PointerDevice;
    struct Case {
        const char* name;
        PointerDevice device;
        double gain;
        bool follows;
        bool releasedInTheBatch;
        float touchX; // points: the flick's move, and the release in the batch
        float thenX;  // points: the hand 100 px back to the right, a frame later
    };
    const Case cases[] = {
        {"a mouse's flick, followed", PointerDevice::Mouse, 1.0, true, false, -120.0f, -70.0f},
        {"a mouse's flick and release, followed", PointerDevice::Mouse, 1.0, true, true, -120.0f, 0.0f},
        {"a 2x mouse's flick and release, followed", PointerDevice::Mouse, 2.0, true, true, -270.0f, 0.0f},
        {"a mouse's flick, not followed", PointerDevice::Mouse, 1.0, false, false, 0.0f, 50.0f},
        {"a mouse's flick and release, not followed", PointerDevice::Mouse, 1.0, false, true, 0.0f, 0.0f},
        {"a remote desktop's jump, followed", PointerDevice::RemoteDesktop, 1.0, true, false, 0.0f, 0.0f},
        {"a remote desktop's jump and release, followed", PointerDevice::RemoteDesktop, 1.0, true, true, 0.0f,
         0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(1920, 1080, 600, 960);
        touches.delivered.clear();
        touches.followsOnPress = c.follows ? view.get() : nullptr;
        headless->setPointerPosition(60, 540);
        kvtest::HeadlessPointer pointer(*headless, *view, c.device, {c.gain});
        pointer.press();
        pointer.moveTo(-240, 540);
        if (c.releasedInTheBatch) pointer.release();
        view->dispatchQueuedTouches();
        const Phases batch =
            c.releasedInTheBatch ? Phases{"began", "moved", "ended"} : Phases{"began", "moved"};
        ASSERT_EQ(phases(touches.delivered), batch);
        EXPECT_FLOAT_EQ(touches.delivered[0].x, 30.0f) << "pressed where the pointer stood";
        EXPECT_FLOAT_EQ(touches.delivered[1].x, c.touchX) << "the flick";
        if (c.releasedInTheBatch) {
            EXPECT_FLOAT_EQ(touches.delivered[2].x, c.touchX) << "the release";
            EXPECT_FALSE(view->isFollowingMouseMotion());
            continue;
        }
        EXPECT_EQ(view->isFollowingMouseMotion(), c.follows);
        touches.delivered.clear();
        pointer.moveTo(-140, 540);
        pointer.release();
        view->dispatchQueuedTouches();
        // A mouse's report and the position it led to bring one move; a remote desktop's pointer
        // stopped at the edge moves nothing.
        const Phases then = c.device == PointerDevice::Mouse ? Phases{"moved", "ended"} : Phases{"ended"};
        ASSERT_EQ(phases(touches.delivered), then);
        for (const Delivered& d : touches.delivered)
            EXPECT_FLOAT_EQ(d.x, c.thenX) << d.phase;
    }
    touches.followsOnPress = nullptr;
}

// A flick on into the edge with the press and the release in one batch: the last reports move the
// held touch but not the pointer, which the edge stopped, so no move of the pointer's carries them.
// The receiver that follows the drag is moved to the release's point before it is let go, as a
// pull launches by its last move; one that does not follow is released where the pointer stood.
TEST_F(EGLViewTest, AReceiverThatFollowsIsMovedWhereItIsLetGo) {
    for (const bool follows : {true, false}) {
        SCOPED_TRACE(follows ? "followed" : "not followed");
        open(1920, 1080, 600, 960);
        touches.delivered.clear();
        touches.followsOnPress = follows ? view.get() : nullptr;
        headless->setPointerPosition(60, 540);
        kvtest::HeadlessPointer pointer(*headless, *view, kvtest::PointerDevice::Mouse);
        pointer.press();
        pointer.moveTo(-240, 540);
        pointer.moveTo(-340, 540);
        pointer.release();
        view->dispatchQueuedTouches();
        ASSERT_GE(touches.delivered.size(), 3u);
        const Delivered& last = touches.delivered.back();
        const Delivered& before = touches.delivered[touches.delivered.size() - 2];
        EXPECT_EQ(last.phase, "ended");
        EXPECT_EQ(before.phase, "moved");
        EXPECT_FLOAT_EQ(last.x, follows ? -170.0f : 0.0f);
        EXPECT_NEAR(last.y, 540.0f / 1.8f, 1e-3f);
        EXPECT_FLOAT_EQ(before.x, last.x) << "let go away from its last move";
        EXPECT_FLOAT_EQ(before.y, last.y) << "let go away from its last move";
    }
    touches.followsOnPress = nullptr;
}

// What else a drag that follows the mouse's motion meets: positions the program is handed without
// any report (a script's events), a focus lost, an owner that stops following before the release, a
// call without a drag; and the pointer put back after the drag, which only a mouse's needs.
TEST_F(EGLViewTest, AFollowingDragTakesPositionsEndsOnAFocusLostAndPutsOnlyAMouseBack) {
    using kvtest::PointerDevice;
    // Positions without reports: the touch is the pointer's, past the edge too.
    press(400, 540);
    view->followMouseMotion(true);
    EXPECT_TRUE(view->isFollowingMouseMotion());
    move(300, 540);
    move(-50, 540);
    move(200, 540);
    view->dispatchQueuedTouches();
    ASSERT_GE(touches.delivered.size(), 4u);
    EXPECT_EQ(touches.delivered.back().phase, "moved");
    const float scripted[] = {150.0f, -25.0f, 100.0f};
    for (size_t i = 0; i < std::size(scripted); ++i)
        EXPECT_FLOAT_EQ(touches.delivered[touches.delivered.size() - 3 + i].x, scripted[i])
            << "position " << i;
    EXPECT_EQ(view->dragDevice(), CCEGLView::DragDevice::Unknown);
    lift(200, 540);
    view->dispatchQueuedTouches();
    EXPECT_FLOAT_EQ(touches.delivered.back().x, 100.0f);

    // A focus lost mid-drag cancels the touch where it was, past the edge; the release that reaches
    // the window later changes nothing.
    touches.delivered.clear();
    headless->setPointerPosition(100, 540);
    {
        kvtest::HeadlessPointer mouse(*headless, *view, PointerDevice::Mouse);
        mouse.press();
        view->followMouseMotion(true);
        mouse.moveTo(-200, 540);
        send(CCPlatformEvent::make(CCEventType::FocusLost));
        EXPECT_FALSE(view->isButtonDown());
        mouse.release();
        view->dispatchQueuedTouches();
        EXPECT_EQ(touches.delivered.back().phase, "cancelled");
        EXPECT_FLOAT_EQ(touches.delivered.back().x, -100.0f) << "cancelled where the touch was";
        EXPECT_FALSE(view->isFollowingMouseMotion());
        send(CCPlatformEvent::make(CCEventType::FocusGained));
    }

    // An owner that stops following before the release: the drag goes on at the pointer.
    touches.delivered.clear();
    headless->setPointerPosition(100, 540);
    {
        kvtest::HeadlessPointer mouse(*headless, *view, PointerDevice::Mouse);
        mouse.press();
        view->followMouseMotion(true);
        mouse.moveTo(-200, 540);
        view->dispatchQueuedTouches();
        EXPECT_FLOAT_EQ(touches.delivered.back().x, -100.0f);
        view->followMouseMotion(false);
        EXPECT_FALSE(view->isFollowingMouseMotion());
        touches.delivered.clear();
        mouse.moveTo(-100, 540); // the pointer stopped at 0 goes 100 to the right
        mouse.release();
        view->dispatchQueuedTouches();
        ASSERT_EQ(phases(touches.delivered), (Phases{"moved", "ended"}));
        EXPECT_FLOAT_EQ(touches.delivered[0].x, 50.0f);
        EXPECT_FLOAT_EQ(touches.delivered[1].x, 50.0f);
    }

    // Without a drag there is nothing to follow, and the next drag does not follow for it.
    view->followMouseMotion(true);
    EXPECT_FALSE(view->isFollowingMouseMotion());
    EXPECT_TRUE(view->getQueuedMouseEvents().empty());
    touches.delivered.clear();
    headless->setPointerPosition(100, 540);
    {
        kvtest::HeadlessPointer mouse(*headless, *view, PointerDevice::Mouse);
        mouse.press();
        mouse.moveTo(-200, 540);
        mouse.release();
        view->dispatchQueuedTouches();
        ASSERT_EQ(phases(touches.delivered), (Phases{"began", "moved", "ended"}));
        EXPECT_FLOAT_EQ(touches.delivered[2].x, 0.0f) << "a drag nobody follows stops at the edge";
    }

    // The pointer goes back where a mouse's drag began; any other device's stays where it put it,
    // and a window without the focus moves no pointer (it is another window's then).
    struct Case {
        const char* name;
        PointerDevice device;
        bool focusLost;
        bool warps;
    };
    const Case cases[] = {
        {"a mouse's drag", PointerDevice::Mouse, false, true},
        {"a mouse's drag cancelled by a focus lost", PointerDevice::Mouse, true, false},
        {"a remote desktop's drag", PointerDevice::RemoteDesktop, false, false},
        {"a tablet's drag", PointerDevice::Tablet, false, false},
        {"a drag of a pointer that sends no reports", PointerDevice::Silent, false, false},
        {"a touch screen's drag", PointerDevice::TouchScreen, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(1920, 1080, 600, 960);
        touches.followsOnPress = view.get();
        headless->setPointerPosition(300, 540);
        kvtest::HeadlessPointer pointer(*headless, *view, c.device);
        pointer.press();
        pointer.moveTo(-200, 540);
        if (c.focusLost) {
            send(CCPlatformEvent::make(CCEventType::FocusLost));
        } else {
            pointer.release();
        }
        view->dispatchQueuedTouches();
        const int warps = headless->warpCount();
        view->returnPointerAfterDrag(300, 540);
        EXPECT_FALSE(view->isFollowingMouseMotion());
        EXPECT_EQ(headless->warpCount() - warps, c.warps ? 1 : 0);
        EXPECT_EQ(pointer.pointerX(), c.warps ? 300 : 0) << "where the pointer stands after the drag";
        if (!c.focusLost) {
            EXPECT_EQ(CCDirector::getInstance()->getMouseX(), pointer.pointerX()) << "the director's mouse";
        }
    }
    touches.followsOnPress = nullptr;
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
