// The pull of a kelvo by every pointing device a player may hold, on the game's full-screen view
// (the window is the whole screen, 960 x 600), each device sending what the platform sends for it
// (support/PointerDevices.h). The pull follows the pointer wherever a device puts it; a mouse's
// motion goes on past the screen's edge, so a kelvo is pulled away from any edge or corner to a
// full stretch; no device's numbers stretch a pull the player did not make.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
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
        scene = startAtFirstMove();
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
        float sx = 0.0f;
        float sy = 0.0f;
        steev->getPosition(&sx, &sy);
        centre = director->convertToUI(layer->convertToWorldSpace(CCPoint(sx * 32.0f, sy * 32.0f)));
        return true;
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

} // namespace kvscenetest
