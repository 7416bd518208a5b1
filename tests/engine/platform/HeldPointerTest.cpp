// The held pointer's rule, over drags generated as players make them: the test keeps its own screen
// and its own X server's pointer, feeds CCHeldPointer what the platform reports of each device, and
// checks the touch at every report. A mouse's touch is where its pointer would stand on a screen
// without edges; a device of positions' touch is its pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/CCHeldPointer.h"

using kvengine::CCHeldPointer;
using kvengine::CCPointerReport;

namespace {

constexpr int kHeldScreenWidth = 960;
constexpr int kHeldScreenHeight = 600;
constexpr double kHeldPi = 3.14159265358979323846;

// An X server's pointer on the test's screen: kept to a fraction of a pixel, what falls short of a
// pixel carried on to the next motion; stopped at the screen's edge, where what went past is lost.
// The position the platform reports is its whole pixel.
class ServerPointer {
public:
    ServerPointer(double x, double y) : m_x(x), m_y(y) {}
    void moveBy(double dx, double dy) {
        m_x = std::clamp(m_x + dx, 0.0, kHeldScreenWidth - 1.0);
        m_y = std::clamp(m_y + dy, 0.0, kHeldScreenHeight - 1.0);
    }
    void putAt(long x, long y) {
        m_x = static_cast<double>(std::clamp(x, 0L, kHeldScreenWidth - 1L));
        m_y = static_cast<double>(std::clamp(y, 0L, kHeldScreenHeight - 1L));
    }
    int x() const { return static_cast<int>(std::floor(m_x)); }
    int y() const { return static_cast<int>(std::floor(m_y)); }

private:
    double m_x, m_y;
};

// How the server accelerates a mouse's motion: the pointer's movement per unit, by how many units
// the report moved (its speed).
struct MouseAcceleration {
    double gain = 1.0;
    double threshold = 0.0; // above 0: the gain applies only past this many units (X's own)
    bool smooth = false;    // from 1 toward the gain as the speed grows (libinput's kind of curve)

    double at(double units) const {
        if (smooth) return 1.0 + (gain - 1.0) * units / (units + 10.0);
        return units > threshold ? gain : 1.0;
    }
};

// How a device drives the pointer, and what the platform reports of it.
enum class HeldDrive {
    Motion,        // a mouse: a report of its accelerated motion, then the pointer's position
    Positions,     // a tablet, a remote desktop: a report of positions, then the position
    PositionsOnly, // a pointer that reports nothing of itself: positions alone
};

struct HeldDevice {
    const char* name;
    HeldDrive drive;
    MouseAcceleration acceleration;
};

const HeldDevice kHeldDevices[] = {
    {"a mouse slowed to 0.6x", HeldDrive::Motion, {0.6, 0.0, false}},
    {"a mouse at 1x", HeldDrive::Motion, {1.0, 0.0, false}},
    {"a mouse at 2.5x", HeldDrive::Motion, {2.5, 0.0, false}},
    {"a mouse with X's acceleration (2x past 4 units)", HeldDrive::Motion, {2.0, 4.0, false}},
    {"a mouse on a smooth curve toward 3x", HeldDrive::Motion, {3.0, 0.0, true}},
    {"a tablet or a remote desktop", HeldDrive::Positions, {}},
    {"a pointer that reports nothing of itself", HeldDrive::PositionsOnly, {}},
};

// One move of the hand: units of motion for a mouse, pixels of the hand's place for the others.
struct HandStep {
    int dx, dy;
};

// One drag fed to CCHeldPointer as the platform reports it, beside the test's own account of where
// the touch must stand.
class FedDrag {
public:
    FedDrag(const HeldDevice& device, ServerPointer& pointer) : m_device(device), m_pointer(pointer) {
        m_pressX = pointer.x();
        m_pressY = pointer.y();
        m_handX = m_pressX;
        m_handY = m_pressY;
        m_edgelessX = m_pressX;
        m_edgelessY = m_pressY;
        m_held.begin(m_pressX, m_pressY);
    }

    void move(const HandStep& step) {
        const int fromX = m_pointer.x(), fromY = m_pointer.y();
        if (m_device.drive == HeldDrive::Motion) {
            if (step.dx == 0 && step.dy == 0) return; // no motion, no report
            const double gain = m_device.acceleration.at(std::hypot(step.dx, step.dy));
            const double goX = gain * step.dx, goY = gain * step.dy;
            m_edgelessX += goX;
            m_edgelessY += goY;
            m_pointer.moveBy(goX, goY);
            m_held.addReport(CCPointerReport::Motion, goX, goY);
        } else {
            m_handX += step.dx;
            m_handY += step.dy;
            m_pointer.putAt(m_handX, m_handY);
            if (m_device.drive == HeldDrive::Positions)
                m_held.addReport(CCPointerReport::Positions, 0.0, 0.0);
        }
        m_reported = true;
        // The platform tells a position only when the pointer moved.
        if (m_pointer.x() != fromX || m_pointer.y() != fromY)
            m_held.addPosition(m_pointer.x(), m_pointer.y());
        const bool stopped =
            m_device.drive == HeldDrive::Motion
                ? std::abs(m_edgelessX - m_pointer.x()) > 1.0 || std::abs(m_edgelessY - m_pointer.y()) > 1.0
                : m_handX != m_pointer.x() || m_handY != m_pointer.y();
        m_wentPast = m_wentPast || stopped;
        const bool cornered = (m_pointer.x() == 0 || m_pointer.x() == kHeldScreenWidth - 1) &&
                              (m_pointer.y() == 0 || m_pointer.y() == kHeldScreenHeight - 1);
        m_cornered = m_cornered || cornered;
    }
    // The release: the platform's last position of the drag.
    void release() { m_held.addPosition(m_pointer.x(), m_pointer.y()); }

    // Where the touch stands against where it must.
    ::testing::AssertionResult touchIsRight() const {
        const int touchX = m_held.touchX(), touchY = m_held.touchY();
        std::ostringstream where;
        where << "the touch stood at (" << touchX << ", " << touchY << "), the pointer at (" << m_pointer.x()
              << ", " << m_pointer.y() << ")";
        const CCHeldPointer::Device device =
            !m_reported || m_device.drive == HeldDrive::PositionsOnly ? CCHeldPointer::Device::Unknown
            : m_device.drive == HeldDrive::Motion                     ? CCHeldPointer::Device::Motion
                                                                      : CCHeldPointer::Device::Positions;
        if (m_held.device() != device)
            return ::testing::AssertionFailure()
                   << "the drag took its device for another kind; " << where.str();
        if (m_device.drive == HeldDrive::Motion) {
            if (std::abs(touchX - m_edgelessX) > 1.0 || std::abs(touchY - m_edgelessY) > 1.0)
                return ::testing::AssertionFailure()
                       << where.str() << ", but the hand's pointer would stand at (" << m_edgelessX << ", "
                       << m_edgelessY << ") on a screen without edges: the pull is not where the hand is";
        } else if (touchX != m_pointer.x() || touchY != m_pointer.y()) {
            return ::testing::AssertionFailure()
                   << where.str() << ": a device of positions' touch left its pointer";
        }
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult backAtThePress() const {
        if (m_held.touchX() == m_pressX && m_held.touchY() == m_pressY) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "out and back the same way, the touch stood at (" << m_held.touchX() << ", "
               << m_held.touchY() << "), not at the press (" << m_pressX << ", " << m_pressY << ")";
    }
    int pressX() const { return m_pressX; }
    int pressY() const { return m_pressY; }
    int touchX() const { return m_held.touchX(); }
    int touchY() const { return m_held.touchY(); }
    bool wentPast() const { return m_wentPast; }
    bool cornered() const { return m_cornered; }

private:
    const HeldDevice& m_device;
    ServerPointer& m_pointer;
    CCHeldPointer m_held;
    int m_pressX = 0, m_pressY = 0;
    long m_handX = 0, m_handY = 0;
    double m_edgelessX = 0.0, m_edgelessY = 0.0;
    bool m_reported = false;
    bool m_wentPast = false; // the screen's edge stopped the pointer short of the hand
    bool m_cornered = false; // the pointer reached a corner of the screen
};

// The shapes of the generated drags.
enum class DragShape {
    Slow,
    Fast,
    SpeedingUpToTheEdge,
    SlowingDownByTheEdge,
    OutPastTheEdgeAndBack,
    Flick,
    IntoACorner,
    JumpOntoTheBorder,
};
constexpr int kDragShapes = 8;

const char* dragShapeName(DragShape shape) {
    switch (shape) {
    case DragShape::Slow:
        return "slow";
    case DragShape::Fast:
        return "fast";
    case DragShape::SpeedingUpToTheEdge:
        return "speeding up toward the edge";
    case DragShape::SlowingDownByTheEdge:
        return "slowing down by the edge";
    case DragShape::OutPastTheEdgeAndBack:
        return "out past the edge and back the same way";
    case DragShape::Flick:
        return "a flick";
    case DragShape::IntoACorner:
        return "into a corner";
    case DragShape::JumpOntoTheBorder:
        return "a jump onto the border";
    }
    return "?";
}

HandStep stepAlong(double angle, double length) {
    return {static_cast<int>(std::lround(length * std::cos(angle))),
            static_cast<int>(std::lround(length * std::sin(angle)))};
}

// A direction toward one of the screen's sides or corners, a little off it or not.
double towardASideOrCorner(std::mt19937& random) {
    const double compass = std::uniform_int_distribution<int>(0, 7)(random) * kHeldPi / 4.0;
    const bool straight = std::uniform_int_distribution<int>(0, 1)(random) == 0;
    return straight ? compass : compass + std::uniform_real_distribution<double>(-0.2, 0.2)(random);
}

std::vector<HandStep> makeDragSteps(DragShape shape, int pressX, int pressY, std::mt19937& random) {
    const auto uniform = [&random](int from, int to) {
        return std::uniform_int_distribution<int>(from, to)(random);
    };
    const auto real = [&random](double from, double to) {
        return std::uniform_real_distribution<double>(from, to)(random);
    };
    std::vector<HandStep> steps;
    switch (shape) {
    case DragShape::Slow: {
        double angle = real(0.0, 2.0 * kHeldPi);
        for (int i = uniform(40, 160); i > 0; --i) {
            angle += real(-0.3, 0.3);
            steps.push_back(stepAlong(angle, uniform(0, 3)));
        }
        break;
    }
    case DragShape::Fast: {
        double angle = real(0.0, 2.0 * kHeldPi);
        for (int i = uniform(4, 20); i > 0; --i) {
            angle += real(-0.4, 0.4);
            steps.push_back(stepAlong(angle, uniform(15, 90)));
        }
        break;
    }
    case DragShape::SpeedingUpToTheEdge:
    case DragShape::SlowingDownByTheEdge: {
        const double angle = towardASideOrCorner(random);
        const int count = uniform(15, 40);
        for (int i = 0; i < count; ++i) {
            const double share = static_cast<double>(i) / (count - 1);
            const double length =
                shape == DragShape::SpeedingUpToTheEdge ? 1.0 + 59.0 * share : 60.0 - 59.0 * share;
            steps.push_back(stepAlong(angle, length));
        }
        break;
    }
    case DragShape::OutPastTheEdgeAndBack: {
        const double angle = towardASideOrCorner(random);
        for (int i = uniform(8, 30); i > 0; --i)
            steps.push_back(stepAlong(angle + real(-0.3, 0.3), uniform(1, 80)));
        for (int i = static_cast<int>(steps.size()) - 1; i >= 0; --i)
            steps.push_back({-steps[static_cast<size_t>(i)].dx, -steps[static_cast<size_t>(i)].dy});
        break;
    }
    case DragShape::Flick:
        if (uniform(0, 1) == 0) steps.push_back(stepAlong(real(0.0, 2.0 * kHeldPi), uniform(1, 4)));
        for (int i = uniform(1, 2); i > 0; --i)
            steps.push_back(stepAlong(real(0.0, 2.0 * kHeldPi), uniform(300, 2500)));
        break;
    case DragShape::IntoACorner: {
        const int cornerX = uniform(0, 1) * (kHeldScreenWidth - 1),
                  cornerY = uniform(0, 1) * (kHeldScreenHeight - 1);
        const double angle = std::atan2(cornerY - pressY, cornerX - pressX);
        for (int i = 30; i > 0; --i)
            steps.push_back(stepAlong(angle, uniform(10, 60)));
        break;
    }
    case DragShape::JumpOntoTheBorder: {
        // Onto a side or into a corner, or past it, where the server stops the pointer.
        const int side = uniform(0, 3);
        const int past = uniform(0, 2) == 0 ? 0 : uniform(1, 300);
        int toX = uniform(0, kHeldScreenWidth - 1), toY = uniform(0, kHeldScreenHeight - 1);
        if (side == 0) toX = -past;
        if (side == 1) toX = kHeldScreenWidth - 1 + past;
        if (side == 2) toY = -past;
        if (side == 3) toY = kHeldScreenHeight - 1 + past;
        if (uniform(0, 2) == 0) { // a corner
            toX = side < 2 ? toX : (uniform(0, 1) == 0 ? -past : kHeldScreenWidth - 1 + past);
            toY = side >= 2 ? toY : (uniform(0, 1) == 0 ? -past : kHeldScreenHeight - 1 + past);
        }
        steps.push_back({toX - pressX, toY - pressY});
        break;
    }
    }
    return steps;
}

// Between two pulls the device moves the pointer with the button up: somewhere, onto an edge, or
// nowhere (the next press is where the last drag left the pointer).
void moveBetweenPulls(const HeldDevice& device, ServerPointer& pointer, std::mt19937& random) {
    const int how = std::uniform_int_distribution<int>(0, 2)(random);
    if (how == 0) return;
    std::uniform_int_distribution<int> anyX(how == 1 ? 0 : -400,
                                            how == 1 ? kHeldScreenWidth - 1 : kHeldScreenWidth + 400);
    std::uniform_int_distribution<int> anyY(how == 1 ? 0 : -400,
                                            how == 1 ? kHeldScreenHeight - 1 : kHeldScreenHeight + 400);
    const int x = anyX(random), y = anyY(random);
    if (device.drive == HeldDrive::Motion) {
        // With what falls short of a pixel, as an accelerated mouse leaves it.
        const double scale = std::uniform_real_distribution<double>(0.5, 1.5)(random);
        pointer.moveBy((x - pointer.x()) * scale, (y - pointer.y()) * scale);
    } else {
        pointer.putAt(x, y);
    }
}

} // namespace

// A few hundred drags of every shape by every kind of device, several pulls in a row by each: at
// every report, a mouse's touch is within a pixel of where its pointer would stand on a screen
// without edges (the press plus every motion as the server accelerated it), whatever its speed and
// acceleration, and back where it pressed once the hand came back the same way; a device of
// positions' touch is its pointer, onto every edge and into every corner.
TEST(HeldPointerTest, AMousesTouchGoesOnPastTheEdgeAndAnyOtherDevicesIsItsPointer) {
    int drags = 0, wentPast = 0, cornered = 0, outAndBackPast = 0;
    for (const unsigned seed : {11u, 23u, 47u, 2024u}) {
        for (const HeldDevice& device : kHeldDevices) {
            std::mt19937 random(seed);
            ServerPointer pointer(
                std::uniform_real_distribution<double>(0.0, kHeldScreenWidth - 1.0)(random),
                std::uniform_real_distribution<double>(0.0, kHeldScreenHeight - 1.0)(random));
            for (int pull = 0; pull < 12; ++pull) {
                moveBetweenPulls(device, pointer, random);
                const auto shape = static_cast<DragShape>((pull + static_cast<int>(seed)) % kDragShapes);
                FedDrag drag(device, pointer);
                const std::vector<HandStep> steps =
                    makeDragSteps(shape, drag.pressX(), drag.pressY(), random);
                SCOPED_TRACE(std::string(device.name) + ", seed " + std::to_string(seed) + ", pull " +
                             std::to_string(pull) + " (" + dragShapeName(shape) + ", pressed at " +
                             std::to_string(drag.pressX()) + ", " + std::to_string(drag.pressY()) + ")");
                for (size_t i = 0; i < steps.size(); ++i) {
                    drag.move(steps[i]);
                    ASSERT_TRUE(drag.touchIsRight()) << "after report " << i << " of " << steps.size();
                }
                drag.release();
                ASSERT_TRUE(drag.touchIsRight()) << "at the release";
                if (shape == DragShape::OutPastTheEdgeAndBack) {
                    ASSERT_TRUE(drag.backAtThePress());
                    outAndBackPast += drag.wentPast() ? 1 : 0;
                }
                ++drags;
                wentPast += drag.wentPast() ? 1 : 0;
                cornered += drag.cornered() ? 1 : 0;
            }
        }
    }
    // The drags go where the rule is at stake: past the edges, into the corners, out and back.
    EXPECT_GE(wentPast, drags / 3) << "of " << drags << " drags";
    EXPECT_GE(cornered, drags / 10) << "of " << drags << " drags";
    EXPECT_GE(outAndBackPast, 20) << "out and back past the edge";
}

// A pull held for thousands of reports by a mouse that moves its pointer 0.7 px a unit, one unit a
// report: out past the right edge, down along it, back up and back left the same way. The touch
// never drifts from where the hand's pointer would stand (the press plus 0.7 px for every unit
// counted so far) and is back at the press exactly.
TEST(HeldPointerTest, ADragOfThousandsOfReportsKeepsEveryFractionOfAPixel) {
    const HeldDevice mouse{"a mouse at 0.7x", HeldDrive::Motion, {0.7, 0.0, false}};
    ServerPointer pointer(900.0, 300.0);
    FedDrag drag(mouse, pointer);
    struct Leg {
        int dx, dy, reports;
    };
    const Leg legs[] = {{1, 0, 2500}, {0, 1, 100}, {0, -1, 100}, {-1, 0, 2500}};
    long unitsX = 0, unitsY = 0;
    int report = 0;
    for (const Leg& leg : legs) {
        for (int i = 0; i < leg.reports; ++i, ++report) {
            drag.move({leg.dx, leg.dy});
            unitsX += leg.dx;
            unitsY += leg.dy;
            ASSERT_TRUE(drag.touchIsRight()) << "report " << report;
            // Against the units counted whole, apart from any sum of the reports' fractions.
            ASSERT_NEAR(drag.touchX(), drag.pressX() + 0.7 * unitsX, 1.0) << "report " << report;
            ASSERT_NEAR(drag.touchY(), drag.pressY() + 0.7 * unitsY, 1.0) << "report " << report;
        }
    }
    EXPECT_TRUE(drag.backAtThePress());
}

// The rule's edges, one short sequence each: what a report or a position does to the touch.
TEST(HeldPointerTest, MotionGoesOnFromAPositionAndWhatIsNoNumberMovesNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Feed {
        char what; // 'm': a report of motion, 'p': a report of positions, 'a': the pointer's position
        double x, y;
    };
    struct Case {
        const char* name;
        std::vector<Feed> feed;
        int touchX, touchY;
        CCHeldPointer::Device device;
    };
    using Device = CCHeldPointer::Device;
    const Case cases[] = {
        {"a mouse's motion goes on past the edge its pointer stops at",
         {{'m', -30, 0}, {'a', 0, 300}},
         -25,
         300,
         Device::Motion},
        {"motion after a position goes on from that position",
         {{'p', 0, 0}, {'a', 300, 200}, {'m', 10, -5}, {'a', 310, 195}},
         310,
         195,
         Device::Motion},
        {"a position after motion puts the touch on the pointer, and motion goes on from there",
         {{'m', 50, 0}, {'a', 55, 300}, {'p', 0, 0}, {'a', 20, 30}, {'m', -40, 0}, {'a', 0, 30}},
         -20,
         30,
         Device::Motion},
        {"a drag without reports keeps its touch on the pointer", {{'a', 0, 599}}, 0, 599, Device::Unknown},
        {"what falls short of a pixel adds up",
         {{'m', 0.4, -0.4}, {'m', 0.4, -0.4}, {'m', 0.4, -0.4}},
         6,
         299,
         Device::Motion},
        {"motion of no number moves nothing, and what follows still counts",
         {{'m', nan, 5}, {'m', 7, nan}, {'m', 10, 0}},
         15,
         300,
         Device::Motion},
        {"infinite motion moves nothing",
         {{'m', inf, 0}, {'m', 0, -inf}, {'m', 0, 0}},
         5,
         300,
         Device::Motion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCHeldPointer held;
        held.begin(900, 900);
        held.addReport(CCPointerReport::Motion, 10.0, 10.0);
        held.begin(5, 300); // a new drag forgets the one before
        for (const Feed& f : c.feed) {
            if (f.what == 'a') {
                held.addPosition(static_cast<int>(f.x), static_cast<int>(f.y));
            } else {
                held.addReport(f.what == 'm' ? CCPointerReport::Motion : CCPointerReport::Positions, f.x,
                               f.y);
            }
        }
        EXPECT_EQ(held.touchX(), c.touchX);
        EXPECT_EQ(held.touchY(), c.touchY);
        EXPECT_EQ(held.device(), c.device);
    }

    // However absurd a driver's motion, the touch is a pixel the program can work with: far past
    // the edge it went, and a number whatever comes after.
    CCHeldPointer held;
    held.begin(5, 300);
    held.addReport(CCPointerReport::Motion, 1e300, -std::numeric_limits<double>::max());
    held.addReport(CCPointerReport::Motion, 1e300, -std::numeric_limits<double>::max());
    EXPECT_GT(held.touchX(), 100 * kHeldScreenWidth) << "an absurd motion to the right";
    EXPECT_LT(held.touchY(), -100 * kHeldScreenHeight) << "an absurd motion upward";
    EXPECT_LT(held.touchX(), std::numeric_limits<int>::max() / 4) << "room left for the program's arithmetic";
    EXPECT_GT(held.touchY(), std::numeric_limits<int>::min() / 4);
    held.addReport(CCPointerReport::Motion, -std::numeric_limits<double>::max(), 1.0);
    EXPECT_LT(std::abs(held.touchX()), std::numeric_limits<int>::max() / 4);
}
