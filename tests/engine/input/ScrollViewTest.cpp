/*
 * Tests CCView frame geometry and CCScrollView dragging, flinging, paging, jumping and leaving the
 * stage. The fixture builds a 200 by 80 scroll view that records its own delegate hooks, enables
 * it and enters it. After entering, the view receives touches from the shared dispatcher.
 * frame(dt) moves the gesture clock and the scheduler on together, so drag velocity and the
 * per-frame deceleration update see the same time. drag() sends one began and then one move per
 * later x, 0.1 s apart, all at y 40.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "InputTestSupport.h"
#include "engine/director/CCScheduler.h"
#include "engine/input/CCPanGestureRecognizer.h"
#include "engine/input/CCScrollView.h"
#include "engine/input/CCTouchDispatcher.h"

using namespace kvengine;
using kvtest::GestureClockScope;
using kvtest::TouchFixture;

namespace {

/// A scroll view that is its own delegate and writes down every hook.
class RecordingScrollView : public CCScrollView {
public:
    // The view is its own delegate, so each hook lands in hooks without a separate object.
    RecordingScrollView() { setDelegate(this); }
    void willBeginDecelerating(CCScrollView*) override { hooks.push_back("willBeginDecelerating"); }
    void didScroll(CCScrollView*, bool paged) override {
        hooks.push_back(paged ? "didScroll(paged)" : "didScroll");
    }
    void willBeginDragging(CCScrollView*) override { hooks.push_back("willBeginDragging"); }
    void didEndDecelerating(CCScrollView*) override { hooks.push_back("didEndDecelerating"); }
    void didEndDragging(CCScrollView*, bool willDecelerate) override {
        hooks.push_back(willDecelerate ? "didEndDragging(decelerate)" : "didEndDragging");
    }
    // Counts exact matches, so "didScroll" does not count "didScroll(paged)".
    int count(const std::string& hook) const {
        int n = 0;
        for (const std::string& h : hooks) {
            n += h == hook ? 1 : 0;
        }
        return n;
    }
    std::vector<std::string> hooks;
};

class ScrollViewTest : public testing::Test {
protected:
    void SetUp() override {
        view = new RecordingScrollView();
        ASSERT_TRUE(view->initWithFrame(CCRect(0, 0, 200, 80)));
        view->setEnabled(true);
        view->onEnter();
    }
    // Mirrors SetUp: the view leaves the stage before its last reference is released and the pools
    // are emptied.
    void TearDown() override {
        view->onExit();
        view->release();
        CCAutoreleasePoolStack::getInstance().clearAllPools();
    }
    /// One frame: the gesture clock and the scheduler move on by dt.
    void frame(float dt) {
        clock.frame(dt);
        CCScheduler::getInstance()->tick(dt);
    }
    // Needs at least one x. Each move is preceded by 0.1 s, which sets the velocity the recognizer
    // measures.
    void drag(const std::vector<float>& xs) {
        CCTouchDispatcher* dispatcher = CCTouchDispatcher::getInstance();
        dispatcher->touchesBegan(touch.at(xs[0], 40), nullptr);
        for (size_t i = 1; i < xs.size(); ++i) {
            frame(0.1f);
            dispatcher->touchesMoved(touch.at(xs[i], 40), nullptr);
        }
    }
    void lift(float x) { CCTouchDispatcher::getInstance()->touchesEnded(touch.at(x, 40), nullptr); }
    // True while the scheduler has a per-frame update for the view. The tests expect one only
    // while decelerating or paging.
    bool updating() { return CCScheduler::getInstance()->isUpdateScheduled(view); }

    GestureClockScope clock;
    TouchFixture touch;
    RecordingScrollView* view = nullptr;
};

} // namespace

// initWithFrame(100, 50, 200, 80) gives bounds at the origin with the frame's size, a centre of
// (100 + 100, 50 + 40) = (200, 90) and a content size of 200 by 80. It also resets the position
// set just before to (0, 0).
TEST(View, IdsAreConsecutiveAndTheFrameSetsBoundsCentreAndSize) {
    CCView* first = new CCView();
    CCView* second = new CCView();
    EXPECT_GT(first->getViewId(), 0);
    EXPECT_EQ(second->getViewId(), first->getViewId() + 1);

    first->setPosition(CCPoint(7, 7));
    ASSERT_TRUE(first->initWithFrame(CCRect(100, 50, 200, 80)));
    EXPECT_TRUE(rectEqualToRect(first->getBounds(), CCRect(0, 0, 200, 80)));
    EXPECT_TRUE(pointEqualToPoint(first->getCenter(), CCPoint(200, 90)));
    EXPECT_TRUE(sizeEqualToSize(first->getContentSize(), CCSize(200, 80)));
    EXPECT_TRUE(pointEqualToPoint(first->getPosition(), CCPoint(0, 0)));
    first->setFrame(CCRect(1, 2, 3, 4)); // stores only
    EXPECT_TRUE(sizeEqualToSize(first->getContentSize(), CCSize(200, 80)));
    EXPECT_TRUE(first->isKindOf("CCLayer"));
    first->release();
    second->release();
}

TEST_F(ScrollViewTest, DragMovesTheOffsetByEachStepAndAStillLiftEndsAtRest) {
    drag({100, 108, 113, 116}); // began at 8 points, then steps of 5 and 3
    // The pan starts once the finger has moved 8 points, so only the later steps 5 and 3 scroll.
    // Moving right gives an offset of -(5 + 3) = -8, with one didScroll per step.
    EXPECT_TRUE(view->isDragging());
    EXPECT_FLOAT_EQ(view->getContentOffset().x, -8.0f);
    EXPECT_FLOAT_EQ(view->getBounds().origin.x, -8.0f);
    frame(0.1f);
    // A lift with no velocity ends the drag without deceleration. didEndDecelerating still follows
    // at once, and no update stays scheduled.
    lift(116); // a frame later without movement: no velocity
    const std::vector<std::string> expected = {"willBeginDragging", "didScroll", "didScroll",
                                               "didEndDragging", "didEndDecelerating"};
    EXPECT_EQ(view->hooks, expected);
    EXPECT_FALSE(view->isDecelerating());
    EXPECT_FALSE(updating());
}

TEST_F(ScrollViewTest, FlingDecaysEachFrameUntilItRests) {
    view->jumpToContentOffset(CCPoint(100, 0));
    // From offset 100, the pan starts at 90 and the last step is 6 points in 0.1 s. That gives a
    // velocity of about -60, in the finger's direction.
    drag({100, 90, 84}); // finger moving left: the content offset grows
    lift(84);            // same frame: the last velocity carries on
    ASSERT_TRUE(view->isDecelerating());
    ASSERT_TRUE(updating());
    CCPoint velocity = view->getVelocity();
    EXPECT_NEAR(velocity.x, -60.0f, 0.5f);
    // Only changes are modelled, so the starting point is whatever offset the drag left.
    float offset = view->getContentOffset().x;

    const float dt = 1.0f / 60.0f;
    int frames = 0;
    // The 1000-frame cap ends the loop if deceleration never stops. Once it stops, the reported
    // velocity is exactly 0.
    while (view->isDecelerating() && frames < 1000) {
        frame(dt);
        ++frames;
        // The model per frame is offset -= dt * v and v *= (1 - dt) * 0.96. The first frame moves
        // the offset by +1 and leaves v at -60 * 59/60 * 0.96 = -56.64.
        offset -= dt * velocity.x;
        velocity.x *= (1.0f - dt) * 0.96f;
        if (view->isDecelerating()) {
            ASSERT_NEAR(view->getVelocity().x, velocity.x, 1e-3f) << "frame " << frames;
            ASSERT_NEAR(view->getContentOffset().x, offset, 1e-2f) << "frame " << frames;
        }
    }
    EXPECT_LT(frames, 1000);
    EXPECT_LT(std::fabs(velocity.x), 0.01f);
    EXPECT_FLOAT_EQ(view->getVelocity().x, 0.0f);
    EXPECT_EQ(view->count("didEndDecelerating"), 1);
    EXPECT_FALSE(updating());
}

TEST_F(ScrollViewTest, FlingPastZeroStopsAtZero) {
    // Starting from offset 0, moving right would make the offset negative. One frame of
    // deceleration clamps it to 0 and ends the fling there.
    drag({100, 120, 150}); // finger moving right: the offset goes negative
    lift(150);
    ASSERT_TRUE(view->isDecelerating());
    frame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(view->getContentOffset().x, 0.0f);
    EXPECT_FLOAT_EQ(view->getBounds().origin.x, 0.0f);
    EXPECT_FALSE(view->isDecelerating());
    EXPECT_EQ(view->count("didEndDecelerating"), 1);
    EXPECT_FALSE(updating());
}

// Each request moves the offset by minus the distance from where the last page settled, giving 0,
// then -66, then 0, then -66. The view must land exactly on the target, within 16 frames of 1/60
// s.
TEST_F(ScrollViewTest, PagedScrollEndsExactlyOnThePageAndIgnoresASecondRequest) {
    const struct {
        float distance;
        float target;
    } pages[] = {{66.0f, -66.0f}, {-66.0f, 0.0f}, {66.0f, -66.0f}};
    for (const auto& page : pages) {
        SCOPED_TRACE(page.distance);
        view->hooks.clear();
        view->scrollByWithInertia(page.distance);
        EXPECT_TRUE(view->isPaging());
        frame(1.0f / 60.0f);
        // A second request while a page scroll is under way changes neither the target nor the
        // timing.
        view->scrollByWithInertia(page.distance); // under way: ignored
        int frames = 1;
        while (view->isPaging() && frames < 100) {
            frame(1.0f / 60.0f);
            ++frames;
        }
        EXPECT_EQ(view->getContentOffset().x, page.target);
        EXPECT_EQ(view->getBounds().origin.x, page.target);
        EXPECT_LE(frames, 16); // about a quarter of a second
        EXPECT_EQ(view->count("didEndDecelerating"), 1);
        EXPECT_FALSE(updating());
    }
}

TEST_F(ScrollViewTest, PagingAfterADragStartsFromTheSettledPage) {
    view->scrollByWithInertia(66);
    for (int i = 0; i < 30; ++i) {
        frame(1.0f / 60.0f);
    }
    // Thirty frames are enough for the page scroll to settle exactly.
    ASSERT_EQ(view->getContentOffset().x, -66.0f);
    drag({100, 110, 115});
    frame(0.1f);
    lift(115);
    // The pan starts at 110, so only the 5-point step scrolls: -66 - 5 = -71.
    EXPECT_FLOAT_EQ(view->getContentOffset().x, -71.0f); // a partial drag
    view->scrollByWithInertia(66);
    for (int i = 0; i < 30; ++i) {
        frame(1.0f / 60.0f);
    }
    // The next page is measured from the settled page: -66 - 66 = -132.
    EXPECT_EQ(view->getContentOffset().x, -132.0f); // from -66, not from -71
}

TEST_F(ScrollViewTest, JumpReportsItsFlagOnceAndDisabledViewsIgnoreDrags) {
    // With the flag set, only the first jump reports didScroll(paged). A jump also sets y, as the
    // bounds' origin y of 5 shows.
    view->setJumpFlag(true);
    view->jumpToContentOffset(CCPoint(30, 5));
    view->jumpToContentOffset(CCPoint(40, 5));
    const std::vector<std::string> jumps = {"didScroll(paged)", "didScroll"};
    EXPECT_EQ(view->hooks, jumps);
    EXPECT_FLOAT_EQ(view->getBounds().origin.y, 5.0f);

    view->hooks.clear();
    // A disabled view records no hooks for a whole drag and keeps its offset of 40.
    view->setEnabled(false);
    drag({100, 130, 160});
    lift(160);
    EXPECT_TRUE(view->hooks.empty());
    EXPECT_FLOAT_EQ(view->getContentOffset().x, 40.0f);
}

TEST_F(ScrollViewTest, LeavingTheStageUnregistersAndResetsTheOffset) {
    view->setContentOffset(CCPoint(25, 0));
    // Leaving the stage resets the content offset to 0 but not the bounds. It also stops touch
    // handling, so the drag below adds no hooks.
    view->onExit();
    EXPECT_FLOAT_EQ(view->getContentOffset().x, 0.0f);
    EXPECT_FLOAT_EQ(view->getBounds().origin.x, 25.0f); // the bounds keep their value
    drag({100, 130, 160});
    EXPECT_EQ(view->hooks.size(), 1u); // only the setContentOffset report
    // Entering again reuses the one pan recognizer.
    CCPanGestureRecognizer* pan = view->getPanRecognizer();
    // Entering again keeps the same pan recognizer and does not add a second one.
    view->onEnter();
    EXPECT_EQ(view->getPanRecognizer(), pan);
    EXPECT_EQ(view->getGestureRecognizers()->count(), 1u);
}
