// The held pointer's arithmetic on its own, on drags longer than it keeps and on the one tell of a
// remote desktop: where the touch of a long mouse drag stands, and which single reports say
// "positions".
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/platform/CCHeldPointer.h"

using kvengine::CCHeldPointer;

namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 600;

// A mouse of a constant gain as an X server moves its pointer: by the motion times the gain, what
// falls short of a pixel kept for the next motion and lost against the screen's edge.
struct SteadyMouse {
    double gain;
    double x, y; // where the pointer would stand on a screen without edges
    int pointerX, pointerY;
    double restX = 0.0, restY = 0.0;

    void move(CCHeldPointer& held, int dx, int dy) {
        x += gain * dx;
        y += gain * dy;
        const double goX = gain * dx + restX, goY = gain * dy + restY;
        const int toX = pointerX + static_cast<int>(goX), toY = pointerY + static_cast<int>(goY);
        restX = toX < 0 || toX > kWidth - 1 ? 0.0 : goX - static_cast<int>(goX);
        restY = toY < 0 || toY > kHeight - 1 ? 0.0 : goY - static_cast<int>(goY);
        pointerX = std::clamp(toX, 0, kWidth - 1);
        pointerY = std::clamp(toY, 0, kHeight - 1);
        if (dx != 0 || dy != 0) held.addMotion(dx, dy);
        held.addPointer(pointerX, pointerY);
    }
};

} // namespace

// A pull held far longer than the drag keeps its frames (several times CCHeldPointer::kKeptFrames):
// a mouse at twice its motion goes out past the right edge a unit a frame, along it, and back the
// same way. At every frame the touch stands where the pointer would on a screen without edges, and
// the hand back where it pressed is back at the press.
TEST(HeldPointerTest, ADragLongerThanItKeepsFollowsTheMouseThroughout) {
    CCHeldPointer held;
    SteadyMouse mouse{2.0, 900.0, 300.0, 900, 300};
    held.begin(900, 300, kWidth, kHeight);
    struct Leg {
        int dx, dy, frames;
    };
    const Leg legs[] = {{1, 0, 2500}, {0, 1, 100}, {0, -1, 100}, {-1, 0, 2500}, {0, 0, 3000}};
    int frame = 0;
    for (const Leg& leg : legs) {
        for (int i = 0; i < leg.frames; ++i, ++frame) {
            mouse.move(held, leg.dx, leg.dy);
            ASSERT_EQ(held.device(), frame < 3 ? held.device() : CCHeldPointer::Device::Motion)
                << "frame " << frame;
            ASSERT_NEAR(held.touchX(), mouse.x, 2.0) << "frame " << frame;
            ASSERT_NEAR(held.touchY(), mouse.y, 2.0) << "frame " << frame;
        }
    }
    EXPECT_EQ(held.touchX(), 900);
    EXPECT_EQ(held.touchY(), 300);
}

// One report each, the pointer asked after it: whether it tells a device of positions. A remote
// desktop's "motion" is where it puts the pointer; a mouse's motion can be its pointer's position
// only where it moved the pointer along the line from the screen's corner, which tells nothing.
TEST(HeldPointerTest, AMotionThatIsThePointersPositionTellsARemoteDesktop) {
    struct Case {
        const char* name;
        int fromX, fromY; // the pointer as the drag began
        int dx, dy;       // the one motion reported
        int toX, toY;     // the pointer asked next
        bool positions;
    };
    const Case cases[] = {
        {"a jump into the bottom right corner", 936, 576, 959, 599, 959, 599, true},
        {"a jump onto the bottom edge, diagonal", 242, 344, 609, 599, 609, 599, true},
        {"a jump along the right edge", 959, 300, 959, 420, 959, 420, true},
        {"a jump near the top left corner", 24, 24, 40, 12, 40, 12, true},
        {"a mouse leaving the top left corner at its own pace", 0, 0, 30, 50, 30, 50, false},
        {"a mouse at half pace, straight away from the corner", 24, 24, 48, 48, 48, 48, false},
        {"a mouse's step of its own", 480, 300, 12, -4, 492, 296, false},
        {"a position within the corner's few pixels", 0, 0, 3, 5, 3, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCHeldPointer held;
        held.begin(c.fromX, c.fromY, kWidth, kHeight);
        held.addMotion(c.dx, c.dy);
        held.addPointer(c.toX, c.toY);
        EXPECT_EQ(held.device() == CCHeldPointer::Device::Positions, c.positions);
        if (c.positions) {
            EXPECT_EQ(held.touchX(), c.toX) << "a device of positions went past its pointer";
            EXPECT_EQ(held.touchY(), c.toY);
        }
    }
}
