/*
 * Tests the application run loop against a fake clock and a headless window. TestApp builds a
 * full-screen view on a SwapWindow in initInstance, wires the director and a scheduler probe in
 * finishLaunching, and then each scheduler tick calls onFrame. onFrame records the clock's counter
 * and the director's queued key count, then passes the frame number to the test's inFrame hook.
 * SwapWindow calls onSwap after every buffer swap, so a test can also act on frames drawn while
 * the scheduler is paused. Each test ends the loop by pushing a WindowClose event from one of
 * these hooks.
 */
#include <gtest/gtest.h>

#include "engine/base/CCAutoreleasePoolStack.h"
#include "engine/base/CCLog.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScene.h"
#include "engine/director/CCScheduler.h"
#include "engine/platform/CCApplication.h"
#include "engine/platform/CCClock.h"
#include "engine/platform/CCEGLView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace kvengine;

namespace {

// Declared ahead because SwapWindow stores a TestApp pointer, and swapBuffers, defined after
// TestApp, dereferences it.
class TestApp;

/// A headless window that reports each swap to its application.
class SwapWindow : public CCHeadlessWindow {
public:
    explicit SwapWindow(TestApp* app) : CCHeadlessWindow(1920, 1080), m_app(app) {}
    void swapBuffers() override;

private:
    TestApp* m_app;
};

/// Runs the game's start-up order on a headless window and records every frame.
class TestApp : public CCApplication {
public:
    explicit TestApp(CCFakeClock& clock) : m_clock(clock) {}

    bool initInstance() override {
        if (failInit) return false;
        // The window moves into the view, so headless is a non-owning pointer that the tests use
        // to push events.
        auto window = std::make_unique<SwapWindow>(this);
        headless = window.get();
        view = new CCEGLView(std::move(window));
        view->setFullScreen(true);
        // A failed create makes initInstance return false just as failInit does.
        if (!view->create("run loop", 600, 960)) return false;
        return true;
    }
    bool finishLaunching() override {
        CCDirector* director = CCDirector::getInstance();
        director->enableDoubleContentScale();
        director->setOpenGLView(view);
        director->updateOrientation();
        // One sixtieth of a second; the pacing test expects each gap to be over 1'000'000 / 60 =
        // 16666 ticks and at most 17666.
        director->setAnimationInterval(1.0 / 60.0);
        director->runWithScene(CCScene::create());
        CCScheduler::getInstance()->scheduleUpdateForTarget(&frameProbe, 0, false);
        return true;
    }
    void pauseApplication() override {}
    void resumeApplication() override {}

    // app stays null until the fixture's SetUp sets it, and update dereferences it, so it must be
    // set before run.
    struct FrameProbe : public CCObject {
        TestApp* app = nullptr;
        void update(float) override { app->onFrame(); }
    } frameProbe;

    void onFrame() {
        frameTimes.push_back(m_clock.counter());
        // Lets a test see whether events pushed during one frame were already handled when the
        // next tick ran.
        keysSeen.push_back(CCDirector::getInstance()->getQueuedKeyCodes().size());
        // The frame number is 1-based, because it is counted after the push.
        if (inFrame) inFrame(static_cast<int>(frameTimes.size()));
    }

    bool failInit = false;
    CCHeadlessWindow* headless = nullptr;
    CCEGLView* view = nullptr;
    std::vector<int64_t> frameTimes;
    std::vector<size_t> keysSeen; // key codes waiting when the scheduler ticks
    std::function<void(int)> inFrame;
    std::function<void()> onSwap;

private:
    CCFakeClock& m_clock;
};

void SwapWindow::swapBuffers() {
    CCHeadlessWindow::swapBuffers();
    if (m_app->onSwap) m_app->onSwap();
}

class RunLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        CCClock::setShared(&clock);
        clock.setMicroseconds(5'000'000);
        // The yield step matches the 1000-tick slack that the pacing assertions allow on each gap.
        clock.setYieldStep(1000);
        app = std::make_unique<TestApp>(clock);
        app->frameProbe.app = app.get();
    }
    void TearDown() override {
        // The app is freed before the director is destroyed and the pools are cleared, and the
        // shared clock is unset last.
        app.reset();
        CCDirector::destroyInstance();
        CCAutoreleasePoolStack::getInstance().clearAllPools();
        CCClock::setShared(nullptr);
    }
    CCFakeClock clock;
    std::unique_ptr<TestApp> app;
};

} // namespace

TEST_F(RunLoopTest, FramesArePacedByTheIntervalAndCloseEndsTheLoop) {
    app->inFrame = [&](int n) {
        // Pushed during frame 5, so the loop stops after exactly five recorded frames.
        if (n == 5) app->headless->push(CCPlatformEvent::make(CCEventType::WindowClose));
    };
    EXPECT_EQ(app->run(), 0);
    ASSERT_EQ(app->frameTimes.size(), 5u);
    const int64_t interval = 1'000'000 / 60;
    for (size_t i = 1; i < app->frameTimes.size(); ++i) {
        const int64_t gap = app->frameTimes[i] - app->frameTimes[i - 1];
        EXPECT_GT(gap, interval) << "frame " << i;
        EXPECT_LE(gap, interval + 1000) << "frame " << i;
    }
    // After a close, the shared view is gone and the director is purged.
    EXPECT_EQ(CCEGLView::getSharedView(), nullptr);
    EXPECT_TRUE(CCDirector::getInstance()->isPurged());
}

TEST_F(RunLoopTest, WaitingEventsAreHandledBeforeTheNextFrame) {
    app->inFrame = [&](int n) {
        if (n == 1) {
            // Two events wait and the interval has already passed when the frame ends.
            app->headless->push(CCPlatformEvent::keyDown(CCKey::Up));
            app->headless->push(CCPlatformEvent::keyDown(CCKey::Down));
            // 0.1 s is 100000 ticks, well past the interval, so the next frame is already due; the
            // two key events must still be drained before it.
            clock.advanceSeconds(0.1);
        }
        if (n == 2) app->headless->push(CCPlatformEvent::make(CCEventType::WindowClose));
    };
    EXPECT_EQ(app->run(), 0);
    ASSERT_EQ(app->keysSeen.size(), 2u);
    EXPECT_EQ(app->keysSeen[1], 2u);
}

TEST_F(RunLoopTest, PauseSlowsFramesToAQuarterSecondAndStillDraws) {
    app->inFrame = [&](int n) {
        // Pausing at frame 2 stops scheduler ticks, so frameTimes stays at two while frames are
        // still swapped.
        if (n == 2) CCDirector::getInstance()->pause();
    };
    std::vector<int64_t> pausedSwaps;
    app->onSwap = [&] {
        if (!CCDirector::getInstance()->isPaused()) return;
        pausedSwaps.push_back(clock.counter());
        if (pausedSwaps.size() == 4) app->headless->push(CCPlatformEvent::make(CCEventType::WindowClose));
    };
    EXPECT_EQ(app->run(), 0);
    EXPECT_EQ(app->frameTimes.size(), 2u) << "no scheduler tick while paused";
    ASSERT_EQ(pausedSwaps.size(), 4u);
    for (size_t i = 1; i < pausedSwaps.size(); ++i) {
        const int64_t gap = pausedSwaps[i] - pausedSwaps[i - 1];
        // Paused frames come a quarter second apart, 250000 ticks, with up to one 1000-tick yield
        // step of slack.
        EXPECT_GT(gap, 250'000);
        EXPECT_LE(gap, 251'000);
    }
}

TEST_F(RunLoopTest, FailedStartUpEndsWithAnErrorCodeAndALogLine) {
    app->failInit = true;
    std::vector<std::string> lines;
    setDebugLogSink([&](const std::string& line) { lines.push_back(line); });
    // A refused initInstance makes run return 1 and log exactly one line.
    EXPECT_EQ(app->run(), 1);
    setDebugLogSink(nullptr);
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(RunLoopTest, AFrameIntervalBecomesClockTicks) {
    // 0.25 s becomes 250000 ticks, which makes a tick one microsecond.
    app->setAnimationInterval(0.25);
    EXPECT_EQ(app->getAnimationIntervalTicks(), 250'000);
    EXPECT_EQ(CCApplication::getSharedApplication(), app.get());
}
