// The pull of a kelvo by every pointing device a player may hold, on the game's full-screen view
// (the window is the whole screen, 960 x 600), each device sending what the platform sends for it
// (support/PointerDevices.h). The pull follows the pointer wherever a device puts it; a mouse's
// motion goes on past the screen's edge, so a kelvo is pulled away from any edge or corner to a
// full stretch; no device's numbers stretch a pull the player did not make.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "SceneFixture.h"
#include "engine/base/CCValue.h"
#include "engine/platform/CCEGLView.h"
#include "engine/platform/CCGLWindow.h"
#include "game/pawns/KVKelvo.h"
#include "support/PointerDevices.h"

namespace kvscenetest {

using kvtest::HeadlessPointer;
using kvtest::MotionTiming;
using kvtest::MouseTraits;
using kvtest::PointerDevice;

namespace {

// Keeps the power of each launch, and counts the missed pulls.
class DevicePullLaunches : public CCObject {
public:
    DevicePullLaunches() {
        CCNotificationCenter* centre = CCNotificationCenter::getInstance();
        centre->addObserver(this, notification_selector(DevicePullLaunches::onLaunch), EVENT_KELVO_LAUNCHED);
        centre->addObserver(this, notification_selector(DevicePullLaunches::onMissed), EVENT_MISSED_PULL);
    }
    void cleanupBeforeDelete() override { CCNotificationCenter::getInstance()->removeObserver(this); }
    void onLaunch(CCNotification* notification) {
        powers.push_back(static_cast<CCValue<float>*>(notification->getObject())->value);
    }
    void onMissed(CCNotification*) { ++missed; }
    std::vector<float> powers;
    int missed = 0;
};

constexpr PointerDevice kEveryDevice[] = {PointerDevice::Mouse, PointerDevice::RemoteDesktop,
                                          PointerDevice::Tablet, PointerDevice::Silent,
                                          PointerDevice::TouchScreen};

} // namespace

class DevicePullTest : public SceneTest {
protected:
    void setUpWithGL() override {
        SceneTest::setUpWithGL();
        // As the game opens its window: full screen, the screen 960 x 600.
        window = new CCHeadlessWindow(kWidth, kHeight);
        view = new CCEGLView(std::unique_ptr<CCHeadlessWindow>(window));
        view->setFullScreen(true);
        ASSERT_TRUE(view->create("pull", kHeight, kWidth));
        director->setOpenGLView(view);
        director->updateOrientation();
        director->setDrawsScene(false);
        launches = new DevicePullLaunches();
        scene = m_beforeTheStory ? startAtPlayersTurn() : startAtFirstMove();
    }
    void tearDownWithGL() override {
        launches->release();
        director->setOpenGLView(nullptr);
        SceneTest::tearDownWithGL();
    }
    /// Steev's turn, Steev at rest at (x, y) window pixels with the stamina of a full pull; his
    /// centre on the window. False, with a failure, when his turn does not come.
    bool steevAt(float x, float y, CCPoint& centre) {
        if (!playUntilPlayersTurn(scene, 600)) {
            ADD_FAILURE() << "Steev's turn did not come";
            return false;
        }
        steev = static_cast<KVKelvo*>(scene->getGameController()->getCurrentPawn());
        KVGameplayLayer* layer = scene->getGameplayLayer();
        const CCPoint on = layer->convertToNodeSpace(director->convertToGL(CCPoint(x, y)));
        steev->getBody()->SetTransform(b2Vec2(on.x / 32.0f, on.y / 32.0f), 0.0f);
        steev->getBody()->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        steev->getBody()->SetAngularVelocity(0.0f);
        steev->setStamina(steev->getMaxSP());
        frame();
        centre = steevOnTheWindow();
        return true;
    }
    /// Steev's centre on the window, pixels from the top left.
    CCPoint steevOnTheWindow() const {
        float sx = 0.0f;
        float sy = 0.0f;
        steev->getPosition(&sx, &sy);
        return director->convertToUI(
            scene->getGameplayLayer()->convertToWorldSpace(CCPoint(sx * 32.0f, sy * 32.0f)));
    }
    /// The device presses on (x, y), then the hand goes `steps` steps of (dx, dy) pixels, a frame
    /// each. False, with a failure, when the press took no kelvo.
    bool pull(HeadlessPointer& pointer, int x, int y, float dx, float dy, int steps) {
        pointer.moveTo(x, y);
        frame();
        pointer.press();
        frame();
        if (!steev->isPulling()) {
            ADD_FAILURE() << "the press at (" << x << ", " << y << ") did not take Steev";
            return false;
        }
        for (int step = 1; step <= steps; ++step) {
            pointer.moveTo(x + static_cast<int>(std::lround(dx * step)),
                           y + static_cast<int>(std::lround(dy * step)));
            frame();
        }
        return true;
    }
    /// Whether the launch went against the pull (dx, dy), window pixels, y downwards.
    bool launchedAgainst(float dx, float dy) const {
        const b2Vec2 velocity = steev->getBody()->GetLinearVelocity();
        return velocity.x * dx - velocity.y * dy < 0.0f;
    }

    /// The scene starts where Steev is handed to the player, before the story M01a opens with.
    bool m_beforeTheStory = false;
    CCHeadlessWindow* window = nullptr;
    CCEGLView* view = nullptr;
    DevicePullLaunches* launches = nullptr;
    KVGameplayScene* scene = nullptr;
    KVKelvo* steev = nullptr;
};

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
        EXPECT_FALSE(window->isRelativePointer()) << "the pointer was not let go";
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

namespace {
struct Edge {
    const char* toward;
    float x, y;   // where Steev stands: window pixels from the top left
    float dx, dy; // the direction of the pull
};
// By each edge and in each corner of the window, where the HUD's buttons leave room.
const Edge kEdges[] = {
    {"the left edge", 24, 300, -1, 0},
    {"the right edge", 936, 300, 1, 0},
    {"the top edge", 480, 24, 0, -1},
    {"the bottom edge", 480, 576, 0, 1},
    {"the top left corner", 24, 24, -1, -1},
    {"the top right corner", 936, 110, 1, -1},
    {"the bottom left corner", 110, 576, -1, 1},
    {"the bottom right corner", 936, 576, 1, 1},
};
} // namespace

// M01a, Steev's turn: he is put by each edge and in each corner, pressed, and the hand goes 180
// pixels straight toward that edge or corner (a full stretch takes some 130), then lets go. By a
// mouse, each pull stretches him fully and launches him away at full power, and the pointer is
// let go and put back where the pull began. A device of positions stops at the edge, as its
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
            EXPECT_FALSE(window->isRelativePointer()) << "the pointer was not let go";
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

namespace {
// How a player's hand pulls toward an edge or corner: in steps of `step` pixels (a mouse's units of
// motion) a frame, or all in one frame right after the press (a flick); from Steev's centre, or
// from the edge's own pixels beside him; every other frame going back `back` pixels, slower.
struct PullingHand {
    const char* name;
    int step;
    bool flick;
    bool atTheEdge;
    int back = 0;
};

// Where a press on Steev, standing at (x, y), lies on the screen's border the pull goes toward: on
// each axis it goes along, the border's pixel, where it is near enough for the press to take him.
CCPoint pressByTheEdge(const CCPoint& at, const Edge& e) {
    auto border = [](float v, float d, int size) {
        const float edge = d < 0.0f ? 0.0f : static_cast<float>(size - 1);
        return d != 0.0f && std::abs(edge - v) <= 30.0f ? edge : v;
    };
    return CCPoint(border(at.x, e.dx, kWidth), border(at.y, e.dy, kHeight));
}
} // namespace

class DevicePullTableTest : public DevicePullTest {
protected:
    struct Pulled {
        float stretch = 0.0f; // before the release
        float power = -1.0f;  // of the launch, -1 when nothing launched
        bool away = false;    // launched away from the pull
        int touchX = 0, touchY = 0, pointerX = 0, pointerY = 0;
        CCPoint pressedAt;
    };
    /// Steev by edge `e`; the hand presses him and goes `travel` pixels (units of motion) toward the
    /// edge as `hand` says, holds a frame, and lets go.
    bool pullToward(const Edge& e, const PullingHand& hand, PointerDevice device, MouseTraits mouse,
                    Pulled& out, int travel = 180) {
        CCPoint at;
        if (!steevAt(e.x, e.y, at)) return false;
        const CCPoint press = hand.atTheEdge ? pressByTheEdge(at, e) : at;
        out.pressedAt = press;
        {
            // Aimed by eye, whatever the device makes of the hand's motion.
            HeadlessPointer aim(*window, *view, device);
            aim.moveTo(static_cast<int>(press.x), static_cast<int>(press.y));
        }
        HeadlessPointer pointer(*window, *view, device, mouse);
        if (!pull(pointer, static_cast<int>(press.x), static_cast<int>(press.y), 0.0f, 0.0f, 0)) return false;
        const float length = std::hypot(e.dx, e.dy);
        const int step = hand.flick ? travel : hand.step;
        for (int gone = 0, frames = 0; gone < travel; ++frames) {
            gone += hand.back > 0 && frames % 2 == 1 ? -hand.back : step;
            pointer.moveTo(static_cast<int>(press.x + std::lround(gone * e.dx / length)),
                           static_cast<int>(press.y + std::lround(gone * e.dy / length)));
            frame();
        }
        // Held a moment: what waited of the last move comes in.
        pointer.catchUp();
        frame();
        out.stretch = steev->getStretchFraction();
        out.touchX = director->getMouseX();
        out.touchY = director->getMouseY();
        const size_t launched = launches->powers.size();
        pointer.release();
        frame();
        if (launches->powers.size() == launched + 1) {
            out.power = launches->powers.back();
            out.away = launchedAgainst(e.dx, e.dy);
        }
        out.pointerX = pointer.pointerX();
        out.pointerY = pointer.pointerY();
        EXPECT_FALSE(window->isRelativePointer()) << "the pointer was not let go";
        steev->getBody()->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        return true;
    }
};

// M01a, Steev's turn, by each edge and in each corner: every mouse a player may hold pulls him past
// the screen's edge to a full stretch and launches him away at full power, whatever its speed, its
// pointer's acceleration, whether its events are read with the pointer, a frame after or a frame
// before, from a press on the edge's very pixels and by a flick right after the press; its pointer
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
// edge: the touch follows the pointer, which stops at the screen's edge (a remote desktop's jump
// into the bottom right corner too, whose motion is the corner's own position), and whatever is
// launched goes away from the edge; the pointer stays where the device put it.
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

namespace {
// One generated pull: the hand's targets, frame by frame, relative to where it pressed (pixels of
// the pointer's movement on a screen without edges; a mouse's hand goes them divided by its gain),
// whether the first target comes in the press's own frame, and whether the hand ends back where it
// pressed.
struct GeneratedPath {
    std::string name;
    std::vector<CCPoint> targets;
    bool atThePress = false;
    bool backToThePress = false;
    bool fromTheEdge = false;
};

// The hand's ways toward edge `e`: straight or slanted, slow or fast, one jump or several onto the
// border or past it, along the border, a flick in the press's own frame, and out past the edge and
// back the same way. A pull, a jump or a flick comes back part of the way as fast at the end: a
// mouse's gain at a speed shows only where its pointer moves freely, and a pull that went past the
// edge at once has shown none.
GeneratedPath generatePath(std::mt19937& random, const Edge& e, bool shaky) {
    auto uniform = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    const double toward = std::atan2(e.dy, e.dx);
    GeneratedPath path;
    const int kind = static_cast<int>(random() % 6);
    const double angle = toward + uniform(-0.6, 0.6);
    const double length = uniform(150.0, 420.0);
    // A shaky hand's steps are up to a third longer or shorter, and wander aside a little.
    auto along = [&](double from, double to, double size, double direction) {
        const int steps = std::max(1, static_cast<int>(std::lround((to - from) / size)));
        for (int i = 1; i <= steps; ++i) {
            const double at =
                from + (to - from) * (i + (shaky && i < steps ? uniform(-0.3, 0.3) : 0.0)) / steps;
            const double aside = shaky && i < steps ? uniform(-0.1, 0.1) * size : 0.0;
            path.targets.emplace_back(
                static_cast<float>(at * std::cos(direction) - aside * std::sin(direction)),
                static_cast<float>(at * std::sin(direction) + aside * std::cos(direction)));
        }
    };
    // Back two thirds of the way from the last target toward the press, as fast: a free move that
    // shows a mouse's gain at the speed of what went past the edge.
    auto backAsFast = [&] {
        const CCPoint last = path.targets.back();
        path.targets.emplace_back(last.x / 3.0f, last.y / 3.0f);
    };
    switch (kind) {
    case 0: { // straight or slanted, a step size a frame
        const double sizes[] = {2.0, 4.0, 9.0, 18.0, 40.0};
        const double size = sizes[random() % 5];
        along(0.0, length, size, angle);
        backAsFast();
        path.name = "a pull of " + std::to_string(static_cast<int>(size)) + " px a frame, then back as fast";
        break;
    }
    case 1: { // one jump, or several, onto the border or past it
        const int jumps = 1 + static_cast<int>(random() % 3);
        for (int i = 1; i <= jumps; ++i) {
            const double at = length * i / jumps;
            const double a = toward + uniform(-0.7, 0.7);
            path.targets.emplace_back(static_cast<float>(at * std::cos(a)),
                                      static_cast<float>(at * std::sin(a)));
        }
        backAsFast();
        path.name = std::to_string(jumps) + " jump(s), then back as fast";
        break;
    }
    case 2: { // from the edge's own pixels, out and then along the border
        path.fromTheEdge = true;
        along(0.0, length * 0.6, 12.0, angle);
        const CCPoint out = path.targets.back();
        const double side = toward + (random() % 2 == 0 ? 1.5708 : -1.5708);
        for (int i = 1; i <= 8; ++i)
            path.targets.emplace_back(out.x + static_cast<float>(12.0 * i * std::cos(side)),
                                      out.y + static_cast<float>(12.0 * i * std::sin(side)));
        path.name = "from the edge, out and along it";
        break;
    }
    case 3: { // a flick in the press's own frame, then back as fast
        path.atThePress = true;
        path.targets.emplace_back(static_cast<float>(length * std::cos(angle)),
                                  static_cast<float>(length * std::sin(angle)));
        backAsFast();
        path.name = "a flick at the press, then back as fast";
        break;
    }
    case 4: { // out past the edge and back the same way to the press point
        path.backToThePress = true;
        const double size = random() % 2 == 0 ? 6.0 : 24.0;
        along(0.0, length, size, angle);
        along(length, 0.0, -size, angle);
        path.targets.emplace_back(0.0f, 0.0f);
        path.name = "out past the edge and back, " + std::to_string(static_cast<int>(size)) + " px a frame";
        break;
    }
    default: { // slow, 1 px a frame, slanted
        along(0.0, 160.0, 1.0, angle);
        path.targets.emplace_back(path.targets.back().x * 0.98f, path.targets.back().y * 0.98f);
        path.name = "a slow pull of 1 px a frame, then back as slowly";
        break;
    }
    }
    return path;
}

// How far a point of the window's plane lies past the screen's edge, pixels.
double pastTheEdge(double x, double y) {
    return std::max({0.0, -x, x - (kWidth - 1), -y, y - (kHeight - 1)});
}

// The angle between two directions, degrees.
double degreesBetween(double ax, double ay, double bx, double by) {
    const double a = std::atan2(ay, ax) - std::atan2(by, bx);
    return std::abs(std::remainder(a, 2.0 * 3.14159265358979)) * 180.0 / 3.14159265358979;
}
} // namespace

// Generated pulls (seeded) by every device toward every edge and corner, each held to the rule of
// its kind of device at every frame and at the release:
// - a device of positions (a remote desktop, a tablet, a pointer that sends no raw events, a touch
//   screen): the touch is the pointer, and a launch goes along the pointer's pull;
// - a mouse of any gain from a quarter to ten, constant or above a threshold only, its events read
//   with, before or after the pointer, held by a steady or a shaky hand: the touch stands where its
//   pointer would
//   on a screen without edges (within a few pixels, or 5 % of the part past the edge; at a frame,
//   as the hand stood then or a frame before, once the drag has shown the mouse's gain), the launch
//   goes within 2 degrees against the hand's pull, and a hand back at the press point launches
//   nothing.
TEST_F(DevicePullTableTest, GeneratedPullsFollowTheHandForEveryDevice) {
    ASSERT_NE(scene, nullptr);
    struct Held {
        const char* name;
        PointerDevice device;
        MouseTraits mouse;
        bool shaky = false;
    };
    const Held devices[] = {
        {"a mouse", PointerDevice::Mouse, {1.0, MotionTiming::WithThePointer}},
        {"a mouse at 2x", PointerDevice::Mouse, {2.0, MotionTiming::WithThePointer}},
        {"a mouse at 3x", PointerDevice::Mouse, {3.0, MotionTiming::WithThePointer}},
        {"a mouse at 0.5x", PointerDevice::Mouse, {0.5, MotionTiming::WithThePointer}},
        {"a mouse at 0.25x", PointerDevice::Mouse, {0.25, MotionTiming::WithThePointer}},
        {"a mouse at 10x", PointerDevice::Mouse, {10.0, MotionTiming::WithThePointer}},
        {"a mouse read late", PointerDevice::Mouse, {1.0, MotionTiming::Late}},
        {"a mouse read early", PointerDevice::Mouse, {1.0, MotionTiming::Early}},
        {"a mouse at 3x read late", PointerDevice::Mouse, {3.0, MotionTiming::Late}},
        {"a mouse at 0.5x read early", PointerDevice::Mouse, {0.5, MotionTiming::Early}},
        {"a mouse at 10x read late", PointerDevice::Mouse, {10.0, MotionTiming::Late}},
        {"a mouse at 7x read early", PointerDevice::Mouse, {7.0, MotionTiming::Early}},
        // Thresholds between the steady hands' speeds (a drag whose every step straddles the
        // threshold shows one gain for two).
        {"a mouse at 2x past 7.5 units a frame",
         PointerDevice::Mouse,
         {2.0, MotionTiming::WithThePointer, 7.5}},
        {"a mouse at 3x past 5 units a frame",
         PointerDevice::Mouse,
         {3.0, MotionTiming::WithThePointer, 5.0}},
        {"a mouse at 2x, a shaky hand", PointerDevice::Mouse, {2.0, MotionTiming::WithThePointer}, true},
        {"a mouse at 0.5x read late, a shaky hand", PointerDevice::Mouse, {0.5, MotionTiming::Late}, true},
        {"a mouse at 10x past 5 units a frame read early",
         PointerDevice::Mouse,
         {10.0, MotionTiming::Early, 5.0}},
        {"a mouse at 7x read early, a shaky hand", PointerDevice::Mouse, {7.0, MotionTiming::Early}, true},
        {"a remote desktop", PointerDevice::RemoteDesktop, {}},
        {"a tablet", PointerDevice::Tablet, {}},
        {"a silent pointer", PointerDevice::Silent, {}},
        {"a touch screen", PointerDevice::TouchScreen, {}},
    };
    std::mt19937 random(20261214u);
    int rows = 0;
    for (const Held& held : devices) {
        for (int n = 0; n < 24; ++n) {
            const Edge& e = kEdges[random() % std::size(kEdges)];
            const GeneratedPath path = generatePath(random, e, held.shaky);
            const bool mouse = held.device == PointerDevice::Mouse;
            const double gain = mouse ? held.mouse.gain : 1.0;
            SCOPED_TRACE(std::string(held.name) + ", " + path.name + ", toward " + e.toward + ", row " +
                         std::to_string(rows));
            ++rows;
            CCPoint at;
            ASSERT_TRUE(steevAt(e.x, e.y, at));
            const CCPoint press = path.fromTheEdge ? pressByTheEdge(at, e) : at;
            {
                HeadlessPointer aim(*window, *view, held.device);
                aim.moveTo(static_cast<int>(press.x), static_cast<int>(press.y));
            }
            frame();
            HeadlessPointer pointer(*window, *view, held.device, held.mouse);
            pointer.press();
            auto handTo = [&](const CCPoint& target) {
                // A mouse's hand goes the pixels divided by its gain; the threshold's slower moves
                // then go unaccelerated, and its pointer where the mouse takes it.
                pointer.moveTo(static_cast<int>(std::lround(press.x + target.x / gain)),
                               static_cast<int>(std::lround(press.y + target.y / gain)));
            };
            size_t next = 0;
            if (path.atThePress) handTo(path.targets[next++]);
            frame();
            ASSERT_TRUE(steev->isPulling()) << "the press did not take Steev";
            double lastX = pointer.edgelessX(), lastY = pointer.edgelessY();
            bool astray = false; // one failure a row says enough
            int shown = 0;       // frames since the drag has shown a mouse's gain
            // How far the hand's pointer has gone past the edge: the touch's offset from the pointer
            // is all it went past there, times the gain the drag shows, which is only so exact.
            double furthestPast = pastTheEdge(pointer.edgelessX(), pointer.edgelessY());
            for (; next < path.targets.size(); ++next) {
                handTo(path.targets[next]);
                frame();
                const double touchX = director->getMouseX(), touchY = director->getMouseY();
                if (astray) {
                } else if (!mouse) {
                    astray = director->getMouseX() != pointer.pointerX() ||
                             director->getMouseY() != pointer.pointerY();
                    EXPECT_FALSE(astray) << "frame " << next << ": the touch at (" << touchX << ", " << touchY
                                         << ") left the pointer at (" << pointer.pointerX() << ", "
                                         << pointer.pointerY() << ")";
                } else if ((shown = view->dragDevice() == CCEGLView::DragDevice::Motion ? shown + 1 : 0) >
                           2) {
                    // Once the drag has shown the mouse's gain for a few frames. Motion and pointer
                    // may be read a frame apart: on each axis, between where the hand stood a frame
                    // ago and where it stands.
                    const double nowX = pointer.edgelessX(), nowY = pointer.edgelessY();
                    const double slack = std::max(4.0, 0.05 * furthestPast) + 1.0;
                    astray = touchX < std::min(lastX, nowX) - slack ||
                             touchX > std::max(lastX, nowX) + slack ||
                             touchY < std::min(lastY, nowY) - slack || touchY > std::max(lastY, nowY) + slack;
                    EXPECT_FALSE(astray) << "frame " << next << ": the touch at (" << touchX << ", " << touchY
                                         << "), the hand's pointer at (" << nowX << ", " << nowY
                                         << "), a frame ago at (" << lastX << ", " << lastY << ")";
                }
                lastX = pointer.edgelessX();
                lastY = pointer.edgelessY();
                furthestPast = std::max(furthestPast, pastTheEdge(lastX, lastY));
            }
            pointer.catchUp();
            frame();
            const double touchX = director->getMouseX(), touchY = director->getMouseY();
            const double handX = pointer.edgelessX(), handY = pointer.edgelessY();
            EXPECT_LE(std::hypot(touchX - handX, touchY - handY), std::max(4.0, 0.05 * furthestPast) + 1.0)
                << "at the release the touch at (" << touchX << ", " << touchY << "), the hand's pointer at ("
                << handX << ", " << handY << ")";
            const CCPoint centre = steevOnTheWindow();
            const size_t launched = launches->powers.size();
            pointer.release();
            frame();
            EXPECT_FALSE(window->isRelativePointer()) << "the pointer was not let go";
            const float power = launches->powers.size() > launched ? launches->powers.back() : 0.0f;
            // An accelerated hand back where it pressed may not bring the pointer back there (the
            // gain of a step depends on its speed): what counts is where the pointer would stand.
            if (path.backToThePress && mouse && std::hypot(handX - press.x, handY - press.y) < 4.0) {
                EXPECT_LT(power, 0.05f) << "a hand back at the press point launched";
            } else if (power > 0.0f) {
                const b2Vec2 velocity = steev->getBody()->GetLinearVelocity();
                EXPECT_LE(degreesBetween(velocity.x, -velocity.y, centre.x - handX, centre.y - handY), 2.0)
                    << "launched off the hand's pull";
            }
            if (mouse) {
                EXPECT_EQ(pointer.pointerX(), static_cast<int>(press.x)) << "the pointer did not come back";
                EXPECT_EQ(pointer.pointerY(), static_cast<int>(press.y));
            }
            steev->getBody()->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        }
    }
}

// A pull under way when the window loses the focus (another window comes up, a desktop shortcut)
// is cancelled, whatever the device: nothing is launched, no stamina is spent, the pointer is let
// go and not moved (it belongs to another window now).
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
        EXPECT_FALSE(window->isRelativePointer());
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
// as the pause cancels it: nothing launched, no stamina spent, the pointer let go; the release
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
    EXPECT_FALSE(window->isRelativePointer()) << "the pointer is still held";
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
