#pragma once
// What the tests of a kelvo's pull by every pointing device share: the game's full-screen view (the
// window is the whole screen, 960 x 600) on M01a at Steev's turn, the launches counted, the window's
// edges and corners, and the hands that pull toward them.
#include <gtest/gtest.h>

#include <algorithm>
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
using kvtest::MotionTiming;
using kvtest::MouseTraits;
using kvtest::PointerDevice;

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

inline constexpr PointerDevice kEveryDevice[] = {PointerDevice::Mouse, PointerDevice::RemoteDesktop,
                                                 PointerDevice::Tablet, PointerDevice::Silent,
                                                 PointerDevice::TouchScreen};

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
    /// How far, degrees, the launch went from straight against the pull from `centre` to the touch
    /// at (x, y), window pixels.
    double degreesOffThePull(const CCPoint& centre, double x, double y) const {
        const b2Vec2 velocity = steev->getBody()->GetLinearVelocity();
        const double off = std::atan2(-velocity.y, velocity.x) - std::atan2(centre.y - y, centre.x - x);
        return std::abs(std::remainder(off, 2.0 * 3.14159265358979)) * 180.0 / 3.14159265358979;
    }

    /// The scene starts where Steev is handed to the player, before the story M01a opens with.
    bool m_beforeTheStory = false;
    CCHeadlessWindow* window = nullptr;
    CCEGLView* view = nullptr;
    DevicePullLaunches* launches = nullptr;
    KVGameplayScene* scene = nullptr;
    KVKelvo* steev = nullptr;
};

struct Edge {
    const char* toward;
    float x, y;   // where Steev stands: window pixels from the top left
    float dx, dy; // the direction of the pull
};
// By each edge and in each corner of the window, where the HUD's buttons leave room.
inline const Edge kEdges[] = {
    {"the left edge", 24, 300, -1, 0},
    {"the right edge", 936, 300, 1, 0},
    {"the top edge", 480, 24, 0, -1},
    {"the bottom edge", 480, 576, 0, 1},
    {"the top left corner", 24, 24, -1, -1},
    {"the top right corner", 936, 110, 1, -1},
    {"the bottom left corner", 110, 576, -1, 1},
    {"the bottom right corner", 936, 576, 1, 1},
};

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
inline CCPoint pressByTheEdge(const CCPoint& at, const Edge& e) {
    auto border = [](float v, float d, int size) {
        const float edge = d < 0.0f ? 0.0f : static_cast<float>(size - 1);
        return d != 0.0f && std::abs(edge - v) <= 30.0f ? edge : v;
    };
    return CCPoint(border(at.x, e.dx, kWidth), border(at.y, e.dy, kHeight));
}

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
        steev->getBody()->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        return true;
    }
};

} // namespace kvscenetest
