// The pull of a kelvo that stands by the window's edge, on the game's full-screen view (the window is
// the whole screen, 960 x 600): the pointer stops at the screen's edge, the mouse does not. The pull
// follows the mouse's motion, so a kelvo is pulled away from any edge or corner to a full stretch.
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

namespace kvscenetest {

namespace {

// Keeps the power of each launch.
class EdgePullLaunches : public CCObject {
public:
    EdgePullLaunches() {
        CCNotificationCenter::getInstance()->addObserver(
            this, notification_selector(EdgePullLaunches::onLaunch), EVENT_KELVO_LAUNCHED);
    }
    void cleanupBeforeDelete() override { CCNotificationCenter::getInstance()->removeObserver(this); }
    void onLaunch(CCNotification* notification) {
        powers.push_back(static_cast<CCValue<float>*>(notification->getObject())->value);
    }
    std::vector<float> powers;
};

} // namespace

class EdgePullTest : public SceneTest {
protected:
    void setUpWithGL() override {
        SceneTest::setUpWithGL();
        // As the game opens its window: full screen, the screen 960 x 600.
        window = new CCHeadlessWindow(kWidth, kHeight);
        view = new CCEGLView(std::unique_ptr<CCHeadlessWindow>(window));
        view->setFullScreen(true);
        ASSERT_TRUE(view->create("edge", kHeight, kWidth));
        director->setOpenGLView(view);
        director->updateOrientation();
        director->setDrawsScene(false);
    }
    void tearDownWithGL() override {
        director->setOpenGLView(nullptr);
        SceneTest::tearDownWithGL();
    }
    /// The mouse as the screen reports it: while the game holds the pointer (relative mode) it
    /// stays where it is held and the motion comes as such; otherwise it moves, and stops at the
    /// screen's edge.
    void mouseTo(float x, float y, float heldX, float heldY, float dx, float dy) {
        if (window->isRelativePointer()) {
            view->handleEvent(CCPlatformEvent::relativeMove(static_cast<int>(heldX), static_cast<int>(heldY),
                                                            static_cast<int>(dx), static_cast<int>(dy),
                                                            kCCMouseLeft));
        } else {
            const int cx = std::clamp(static_cast<int>(std::lround(x)), 0, kWidth - 1);
            const int cy = std::clamp(static_cast<int>(std::lround(y)), 0, kHeight - 1);
            view->handleEvent(CCPlatformEvent::mouse(CCEventType::MouseMove, cx, cy, kCCMouseLeft));
        }
    }

    CCHeadlessWindow* window = nullptr;
    CCEGLView* view = nullptr;
};

// M01a, Steev's turn: he is put by each edge and in each corner of the window (where the HUD's
// buttons leave room), pressed, and the mouse moved 180 pixels straight toward that edge or
// corner (a full stretch takes some 130), then released. Each pull stretches him fully and
// launches him at full power, and the pointer is let go and put back where the pull began.
TEST_F(EdgePullTest, APullTowardEachEdgeAndCornerReachesAFullStretch) {
    struct Case {
        const char* toward;
        float x, y;   // where Steev stands: window pixels from the top left
        float dx, dy; // the direction of the pull
    };
    const Case cases[] = {
        {"the left edge", 24, 300, -1, 0},
        {"the right edge", 936, 300, 1, 0},
        {"the top edge", 480, 24, 0, -1},
        {"the bottom edge", 480, 576, 0, 1},
        {"the top left corner", 24, 24, -1, -1},
        {"the top right corner", 936, 110, 1, -1},
        {"the bottom left corner", 110, 576, -1, 1},
        {"the bottom right corner", 936, 576, 1, 1},
    };
    EdgePullLaunches* launches = new EdgePullLaunches();
    KVGameplayScene* scene = startAtFirstMove();
    ASSERT_NE(scene, nullptr);
    KVGameController* controller = scene->getGameController();
    KVGameplayLayer* layer = scene->getGameplayLayer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toward);
        ASSERT_TRUE(playUntilPlayersTurn(scene, 600));
        auto* steev = static_cast<KVKelvo*>(controller->getCurrentPawn());
        ASSERT_TRUE(steev->isKindOf("KVKelvo"));
        // Steev by the edge, at rest, with the stamina of a full pull.
        const CCPoint on = layer->convertToNodeSpace(director->convertToGL(CCPoint(c.x, c.y)));
        steev->getBody()->SetTransform(b2Vec2(on.x / 32.0f, on.y / 32.0f), 0.0f);
        steev->getBody()->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        steev->getBody()->SetAngularVelocity(0.0f);
        steev->setStamina(steev->getMaxSP());
        frame();
        float sx = 0.0f;
        float sy = 0.0f;
        steev->getPosition(&sx, &sy);
        const CCPoint at = director->convertToUI(layer->convertToWorldSpace(CCPoint(sx * 32.0f, sy * 32.0f)));
        view->handleEvent(CCPlatformEvent::mouse(CCEventType::MouseMove, static_cast<int>(at.x),
                                                 static_cast<int>(at.y), 0));
        view->handleEvent(CCPlatformEvent::mouse(CCEventType::MouseDown, static_cast<int>(at.x),
                                                 static_cast<int>(at.y), kCCMouseLeft));
        frame();
        ASSERT_TRUE(steev->isPulling()) << "the press at (" << at.x << ", " << at.y << ") did not take Steev";
        const float length = std::hypot(c.dx, c.dy);
        const float stepX = 18.0f * c.dx / length;
        const float stepY = 18.0f * c.dy / length;
        for (int step = 1; step <= 10; ++step) {
            mouseTo(at.x + stepX * step, at.y + stepY * step, at.x, at.y, stepX, stepY);
            frame();
        }
        EXPECT_FLOAT_EQ(steev->getStretchFraction(), 1.0f) << "the pull stopped at the screen's edge";
        const size_t launched = launches->powers.size();
        view->handleEvent(CCPlatformEvent::mouse(
            CCEventType::MouseUp, static_cast<int>(at.x), static_cast<int>(at.y),
            window->isRelativePointer() ? kCCMouseRelative : static_cast<unsigned>(0)));
        frame();
        ASSERT_EQ(launches->powers.size(), launched + 1);
        EXPECT_NEAR(launches->powers.back(), 1.0f, 1e-4f);
        // Launched away from the edge: the velocity points against the pull.
        const b2Vec2 velocity = steev->getBody()->GetLinearVelocity();
        EXPECT_LT(velocity.x * c.dx - velocity.y * c.dy, 0.0f);
        EXPECT_FALSE(window->isRelativePointer()) << "the pointer was not let go";
        EXPECT_EQ(window->getWarpX(), static_cast<int>(at.x));
        EXPECT_EQ(window->getWarpY(), static_cast<int>(at.y));
        // The next pull comes sooner at rest.
        steev->getBody()->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    }
    launches->release();
}

} // namespace kvscenetest
