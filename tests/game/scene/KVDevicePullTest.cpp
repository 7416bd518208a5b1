// The pull of a kelvo by every pointing device a player may hold, on the game's full-screen view
// (the window is the whole screen, 960 x 600), each device sending what the platform sends for it
// (support/PointerDevices.h). The pull follows the pointer wherever a device puts it; a mouse's
// motion goes on past the screen's edge, so a kelvo is pulled away from any edge or corner to a
// full stretch; no device's numbers stretch a pull the player did not make.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "DevicePullFixture.h"

namespace kvscenetest {

// The same drag, 100 pixels from Steev in the middle of the window, by every device: each launches
// him with the same power, away from the drag. A mouse's pointer comes back where the pull began;
// every other device's stays where the device left it, and so does the game's own pointer.
TEST_F(DevicePullTest, TheSameDragByEveryDeviceLaunchesWithTheSamePower) {
    ASSERT_NE(scene, nullptr);
    std::vector<float> powers;
    for (PointerDevice device : kEveryDevice) {
        SCOPED_TRACE(kvtest::pointerDeviceName(device));
        CCPoint at;
        ASSERT_TRUE(steevAt(480, 300, at));
        const int x = static_cast<int>(at.x);
        const int y = static_cast<int>(at.y);
        HeadlessPointer pointer(*window, *view, device);
        ASSERT_TRUE(pull(pointer, x, y, 12.0f, 16.0f, 5));
        const size_t launched = launches->powers.size();
        const int warps = window->warpCount();
        pointer.release();
        frame();
        ASSERT_EQ(launches->powers.size(), launched + 1);
        powers.push_back(launches->powers.back());
        EXPECT_GT(powers.back(), 0.0f);
        EXPECT_TRUE(launchedAgainst(12.0f, 16.0f));
        const bool mouse = device == PointerDevice::Mouse;
        EXPECT_EQ(window->warpCount(), warps + (mouse ? 1 : 0));
        EXPECT_EQ(pointer.pointerX(), mouse ? x : x + 60);
        EXPECT_EQ(pointer.pointerY(), mouse ? y : y + 80);
        EXPECT_EQ(director->getMouseX(), pointer.pointerX());
        EXPECT_EQ(director->getMouseY(), pointer.pointerY());
        steev->getBody()->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    }
    for (float power : powers)
        EXPECT_NEAR(power, powers.front(), 1e-4f);
}

// M01a, Steev's turn: he is put by each edge and in each corner, pressed, and the hand goes 180
// pixels straight toward that edge or corner (a full stretch takes some 130), then lets go. By a
// mouse, each pull stretches him fully and launches him away at full power, and the pointer is
// put back where the pull began. A device of positions stops at the edge, as its
// pointer does: the pull never reaches past the screen, and whatever it launches goes away from
// the edge, the pointer left where the device put it.
TEST_F(DevicePullTest, APullTowardEachEdgeGoesPastItByMouseAndNeverAstray) {
    ASSERT_NE(scene, nullptr);
    for (PointerDevice device : kEveryDevice) {
        for (const Edge& e : kEdges) {
            SCOPED_TRACE(std::string(kvtest::pointerDeviceName(device)) + " toward " + e.toward);
            CCPoint at;
            ASSERT_TRUE(steevAt(e.x, e.y, at));
            const int x = static_cast<int>(at.x);
            const int y = static_cast<int>(at.y);
            HeadlessPointer pointer(*window, *view, device);
            const float length = std::hypot(e.dx, e.dy);
            ASSERT_TRUE(pull(pointer, x, y, 18.0f * e.dx / length, 18.0f * e.dy / length, 10));
            const bool mouse = device == PointerDevice::Mouse;
            if (mouse) {
                EXPECT_FLOAT_EQ(steev->getStretchFraction(), 1.0f) << "the pull stopped at the screen's edge";
            } else {
                // The touch stands where the pointer does, on the screen.
                EXPECT_EQ(director->getMouseX(), pointer.pointerX());
                EXPECT_EQ(director->getMouseY(), pointer.pointerY());
            }
            const size_t launched = launches->powers.size();
            pointer.release();
            frame();
            ASSERT_EQ(launches->powers.size(), launched + 1);
            const float power = launches->powers.back();
            if (mouse) {
                EXPECT_NEAR(power, 1.0f, 1e-4f);
            }
            if (power > 0.0f) {
                EXPECT_TRUE(launchedAgainst(e.dx, e.dy)) << "launched toward the edge";
            }
            if (mouse) {
                EXPECT_EQ(pointer.pointerX(), x);
                EXPECT_EQ(pointer.pointerY(), y);
            } else {
                EXPECT_EQ(pointer.pointerX(),
                          std::clamp(x + static_cast<int>(std::lround(180 * e.dx / length)), 0, kWidth - 1));
            }
            steev->getBody()->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        }
    }
}

// M01a, Steev's turn, by each edge and in each corner: every mouse a player may hold pulls him past
// the screen's edge to a full stretch and launches him away at full power, whatever its speed, its
// pointer's acceleration (a constant gain, past a threshold as X's own, a smooth curve), whether a
// move is read in the frame the hand made it, all a frame later, or its report a frame before its
// position, from a press on the edge's very pixels and by a flick right after the press; its pointer
// comes back where the pull began. The hand goes 180 pixels' worth of the pointer's movement: a
// mouse slowed down goes further.
TEST_F(DevicePullTableTest, EveryMouseGoesPastEachEdgeAtAnySpeedAccelerationAndTiming) {
    ASSERT_NE(scene, nullptr);
    struct Mouse {
        const char* name;
        MouseTraits traits;
        PullingHand hand;
    };
    const MouseTraits plain;
    const MouseTraits late{1.0, MotionTiming::Late};
    const MouseTraits early{1.0, MotionTiming::Early};
    const MouseTraits xDefault{2.0, MotionTiming::WithThePointer, 4.0};
    const Mouse mice[] = {
        {"a slow mouse", plain, {"1 px a frame", 1, false, false}},
        {"a slow mouse", plain, {"2 px a frame", 2, false, false}},
        {"a slow mouse", plain, {"4 px a frame", 4, false, false}},
        {"a mouse slowed to a half",
         {0.5, MotionTiming::WithThePointer},
         {"12 px a frame", 12, false, false}},
        {"a mouse slowed to a quarter",
         {0.25, MotionTiming::WithThePointer},
         {"3 px a frame", 3, false, false}},
        {"a mouse sped up 3 times", {3.0, MotionTiming::WithThePointer}, {"2 px a frame", 2, false, false}},
        {"a mouse sped up 10 times", {10.0, MotionTiming::WithThePointer}, {"1 px a frame", 1, false, false}},
        {"a mouse sped up 10 times",
         {10.0, MotionTiming::WithThePointer},
         {"18 px a frame", 18, false, false}},
        {"a mouse read a frame late", late, {"18 px a frame", 18, false, false}},
        {"a slow mouse read a frame late", late, {"2 px a frame", 2, false, false}},
        {"a mouse read a frame early", early, {"18 px a frame", 18, false, false}},
        {"a slow mouse read a frame early", early, {"2 px a frame", 2, false, false}},
        {"a slow mouse sped up 4 times read late",
         {4.0, MotionTiming::Late},
         {"1 px a frame", 1, false, false}},
        {"a slow mouse", plain, {"1 px a frame from the edge", 1, false, true}},
        {"a mouse read a frame late", late, {"6 px a frame from the edge", 6, false, true}},
        {"a mouse", plain, {"a flick", 0, true, false}},
        {"a mouse read a frame late", late, {"a flick", 0, true, false}},
        {"a mouse read a frame early", early, {"a flick", 0, true, false}},
        {"a mouse sped up 10 times read late", {10.0, MotionTiming::Late}, {"a flick", 0, true, false}},
        {"a mouse read a frame late", late, {"a flick from the edge", 0, true, true}},
        {"a mouse sped up 3 times past 4 px a frame",
         {3.0, MotionTiming::WithThePointer, 4.0},
         {"going 12 px out, 3 back", 12, false, false, 3}},
        {"a mouse sped up 10 times past 4 px a frame, read late",
         {10.0, MotionTiming::Late, 4.0},
         {"going 8 px out, 2 back", 8, false, false, 2}},
        {"a mouse at X's default, 2x past 4 px a frame", xDefault, {"3 px a frame", 3, false, false}},
        {"a mouse at X's default, 2x past 4 px a frame",
         xDefault,
         {"going 12 px out, 3 back", 12, false, false, 3}},
        {"a mouse on a smooth curve to 6x, read early",
         {6.0, MotionTiming::Early, 0.0, true},
         {"2 px a frame", 2, false, false}},
        {"a mouse on a smooth curve to 3x, read late",
         {3.0, MotionTiming::Late, 0.0, true},
         {"a flick from the edge", 0, true, true}},
    };
    for (const Mouse& mouse : mice) {
        for (const Edge& e : kEdges) {
            SCOPED_TRACE(std::string(mouse.name) + ", " + mouse.hand.name + ", toward " + e.toward);
            Pulled pulled;
            const int travel = static_cast<int>(std::lround(180.0 / std::min(mouse.traits.gain, 1.0)));
            ASSERT_TRUE(pullToward(e, mouse.hand, PointerDevice::Mouse, mouse.traits, pulled, travel));
            EXPECT_FLOAT_EQ(pulled.stretch, 1.0f)
                << "the pull stopped short, the touch at (" << pulled.touchX << ", " << pulled.touchY << ")";
            EXPECT_NEAR(pulled.power, 1.0f, 1e-4f);
            EXPECT_TRUE(pulled.away) << "launched toward the edge";
            EXPECT_EQ(pulled.pointerX, static_cast<int>(pulled.pressedAt.x))
                << "the pointer did not come back";
            EXPECT_EQ(pulled.pointerY, static_cast<int>(pulled.pressedAt.y));
        }
    }
}

// The same pulls by the devices that put the pointer at positions, slow, by a flick and from the
// edge: the touch follows the pointer, which stops at the screen's edge (a jump into a corner too),
// and whatever is launched goes away from the edge; the pointer stays where the device put it.
TEST_F(DevicePullTableTest, PositionsStopAtEachEdgeAtAnySpeed) {
    ASSERT_NE(scene, nullptr);
    const PullingHand hands[] = {
        {"1 px a frame", 1, false, false},
        {"4 px a frame", 4, false, false},
        {"a flick", 0, true, false},
        {"2 px a frame from the edge", 2, false, true},
        {"a flick from the edge", 0, true, true},
    };
    for (PointerDevice device : {PointerDevice::RemoteDesktop, PointerDevice::Tablet, PointerDevice::Silent,
                                 PointerDevice::TouchScreen}) {
        for (const PullingHand& hand : hands) {
            for (const Edge& e : kEdges) {
                SCOPED_TRACE(std::string(kvtest::pointerDeviceName(device)) + ", " + hand.name + ", toward " +
                             e.toward);
                Pulled pulled;
                ASSERT_TRUE(pullToward(e, hand, device, MouseTraits(), pulled));
                const float length = std::hypot(e.dx, e.dy);
                const int x = std::clamp(
                    static_cast<int>(pulled.pressedAt.x + std::lround(180 * e.dx / length)), 0, kWidth - 1);
                const int y = std::clamp(
                    static_cast<int>(pulled.pressedAt.y + std::lround(180 * e.dy / length)), 0, kHeight - 1);
                EXPECT_EQ(pulled.touchX, x) << "the touch left the pointer";
                EXPECT_EQ(pulled.touchY, y);
                ASSERT_GE(pulled.power, 0.0f) << "nothing launched";
                if (pulled.power > 0.0f) {
                    EXPECT_TRUE(pulled.away) << "launched toward the edge";
                }
                EXPECT_EQ(pulled.pointerX, x) << "the pointer did not stay where the device put it";
                EXPECT_EQ(pulled.pointerY, y);
            }
        }
    }
}

// A flick whose press, reports and release are all read before a frame: toward an edge, and into
// a corner and on along its top border, the last reports pushing into the edge, where they move no
// pointer. Steev launches the way the hand pulled, at the power its stretch is worth. The pull took
// its touch from its last move, which no report carried once the edge stopped the pointer: 18
// degrees off the hand into the corner, and at 0.19 instead of full power by the edge.
TEST_F(DevicePullTest, AFlickPressedAndReleasedBeforeAFrameLaunchesTheHandsWay) {
    ASSERT_NE(scene, nullptr);
    struct Flick {
        const char* name;
        float x, y; // where Steev stands
        std::vector<std::pair<int, int>> reports;
    };
    const Flick flicks[] = {
        {"by the left edge", 71, 300, std::vector<std::pair<int, int>>(8, {-20, 0})},
        {"into the top left corner and on along the top", 157, 180,
         [] {
             std::vector<std::pair<int, int>> reports(8, {-40, -40});
             reports.insert(reports.end(), 8, {-40, 0});
             return reports;
         }()},
    };
    for (const Flick& f : flicks) {
        SCOPED_TRACE(f.name);
        CCPoint at;
        ASSERT_TRUE(steevAt(f.x, f.y, at));
        HeadlessPointer pointer(*window, *view, PointerDevice::Mouse);
        int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
        pointer.moveTo(x, y);
        frame();
        const size_t launched = launches->powers.size();
        pointer.press();
        for (const auto& [dx, dy] : f.reports)
            pointer.moveTo(x += dx, y += dy);
        pointer.release();
        frame();
        ASSERT_EQ(launches->powers.size(), launched + 1);
        EXPECT_NEAR(launches->powers.back(), 1.0f, 1e-4f) << "a full stretch's flick launched weakly";
        EXPECT_LE(degreesOffThePull(at, pointer.edgelessX(), pointer.edgelessY()), 1.0)
            << "launched off the hand's pull";
        steev->getBody()->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    }
}

// A pull under way when the window loses the focus (another window comes up, a desktop shortcut)
// is cancelled, whatever the device: nothing is launched, no stamina is spent, and the pointer is
// not moved (it belongs to another window now).
TEST_F(DevicePullTest, APullThatLosesTheFocusLaunchesNothing) {
    ASSERT_NE(scene, nullptr);
    for (PointerDevice device : kEveryDevice) {
        SCOPED_TRACE(kvtest::pointerDeviceName(device));
        CCPoint at;
        ASSERT_TRUE(steevAt(480, 300, at));
        HeadlessPointer pointer(*window, *view, device);
        // A full stretch, which a release would launch at full power.
        ASSERT_TRUE(pull(pointer, static_cast<int>(at.x), static_cast<int>(at.y), -20.0f, 0.0f, 9));
        ASSERT_FLOAT_EQ(steev->getStretchFraction(), 1.0f);
        const int stamina = steev->getStamina();
        const size_t launched = launches->powers.size();
        const int missed = launches->missed;
        const int warps = window->warpCount();
        view->handleEvent(CCPlatformEvent::make(CCEventType::FocusLost));
        frame();
        EXPECT_FALSE(steev->isPulling());
        ASSERT_EQ(launches->powers.size(), launched + 1);
        EXPECT_EQ(launches->powers.back(), 0.0f) << "launched as the focus went";
        EXPECT_EQ(launches->missed, missed + 1);
        EXPECT_EQ(steev->getStamina(), stamina);
        EXPECT_EQ(window->warpCount(), warps) << "the pointer of another window was moved";
        // The button comes up over the other window; the focus comes back.
        pointer.release();
        view->handleEvent(CCPlatformEvent::make(CCEventType::FocusGained));
        frame();
        EXPECT_EQ(launches->powers.size(), launched + 1);
    }
}

class StoryOverAPullTest : public DevicePullTest {
protected:
    StoryOverAPullTest() { m_beforeTheStory = true; }
};

// M01a hands Steev to the player a moment before its opening story: a player quick to pull him has
// the story come over the pull. The story takes the play and the touches, so the pull is cancelled
// as the pause cancels it: nothing launched, no stamina spent; the release
// that comes later does nothing. The hint after the story is read beside the play: a pull under it
// goes on and launches.
TEST_F(StoryOverAPullTest, AStoryThatOpensOverAPullCancelsItAndAHintLetsItGoOn) {
    ASSERT_NE(scene, nullptr);
    KVChatterManager* dialogues = KVChatterManager::getInstance();
    ASSERT_FALSE(dialogues->isChatterRunning()) << "the story came before the player's turn";
    steev = static_cast<KVKelvo*>(scene->getGameController()->getCurrentPawn());
    const CCPoint at = steevOnTheWindow();
    const int stamina = steev->getStamina();
    HeadlessPointer pointer(*window, *view, PointerDevice::Mouse);
    ASSERT_TRUE(pull(pointer, static_cast<int>(at.x), static_cast<int>(at.y), 0.0f, 0.0f, 0));
    int x = static_cast<int>(at.x);
    for (int i = 0; i < 300 && !dialogues->holdsThePlay(); ++i) {
        x = std::max(x - 2, static_cast<int>(at.x) - 160);
        pointer.moveTo(x, static_cast<int>(at.y));
        frame();
    }
    ASSERT_TRUE(dialogues->holdsThePlay()) << "the opening story did not come";
    EXPECT_FALSE(steev->isPulling()) << "the pull went on under the story";
    ASSERT_EQ(launches->powers.size(), 1u) << "the cancelled pull posts its launch of no power";
    EXPECT_EQ(launches->powers.back(), 0.0f);
    EXPECT_EQ(steev->getStamina(), stamina);
    pointer.release();
    frame();
    EXPECT_EQ(launches->powers.size(), 1u) << "the release under the story launched";

    // The story read, the hint on the controls shows beside the play.
    dialogues->endChatter();
    for (int i = 0; i < 120 && (dialogues->isInputCooldown() || !dialogues->isChatterRunning()); ++i)
        frame();
    ASSERT_TRUE(dialogues->isChatterRunning() && !dialogues->holdsThePlay()) << "no hint after the story";
    CCPoint now;
    ASSERT_TRUE(steevAt(at.x, at.y, now));
    HeadlessPointer again(*window, *view, PointerDevice::Mouse);
    ASSERT_TRUE(pull(again, static_cast<int>(now.x), static_cast<int>(now.y), -16.0f, 0.0f, 10));
    EXPECT_TRUE(steev->isPulling());
    again.release();
    frame();
    ASSERT_EQ(launches->powers.size(), 2u);
    EXPECT_GT(launches->powers.back(), 0.0f) << "the pull under the hint launched nothing";
}

} // namespace kvscenetest
