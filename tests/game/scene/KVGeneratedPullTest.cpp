// Generated pulls of a kelvo by every pointing device a player may hold, toward every edge and
// corner of the game's full-screen view, at several seeds: mice of every acceleration the X server
// gives (constant, past a threshold, a smooth curve) and devices of positions, hands that change
// speed, flick with the press and pull again with the same device, each held to its device's rule at
// every frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <box2d/box2d.h>

#include "DevicePullFixture.h"

namespace kvscenetest {

namespace {
// One generated pull: the hand's targets, frame by frame, relative to where it pressed (pixels of
// the pointer's movement on a screen without edges; a mouse's hand goes them divided by its gain),
// how many of them come with the press, before any frame reads it, and whether the hand ends back
// where it pressed.
struct GeneratedPath {
    std::string name;
    std::vector<CCPoint> targets;
    int withThePress = 0;
    bool backToThePress = false;
    bool fromTheEdge = false;
};

// The hand's ways toward edge `e`: straight or slanted, slow or fast, slow then fast or fast then
// slow, one jump or several onto the border or past it, along the border, a flick queued with the
// press, and out past the edge and back to the press, at one speed or changing speed. Many come
// back part of the way as fast at the end. `kind` below 0: any of them.
GeneratedPath generatePath(std::mt19937& random, const Edge& e, bool shaky, int kind = -1) {
    auto uniform = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    auto pick = [&random](std::initializer_list<double> values) {
        return *(values.begin() + random() % values.size());
    };
    const double toward = std::atan2(e.dy, e.dx);
    GeneratedPath path;
    if (kind < 0) kind = static_cast<int>(random() % 9);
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
    // Back two thirds of the way from the last target toward the press, in one move.
    auto backAsFast = [&] {
        const CCPoint last = path.targets.back();
        path.targets.emplace_back(last.x / 3.0f, last.y / 3.0f);
    };
    auto px = [](double size) { return std::to_string(static_cast<int>(size)) + " px"; };
    switch (kind) {
    case 0: { // straight or slanted, a step size a frame
        const double size = pick({2.0, 4.0, 9.0, 18.0, 40.0});
        along(0.0, length, size, angle);
        backAsFast();
        path.name = "a pull of " + px(size) + " a frame, then back as fast";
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
    case 3: { // a flick of one to three moves, queued with the press before any frame
        const int moves = 1 + static_cast<int>(random() % 3);
        along(0.0, length, length / moves, angle);
        path.withThePress = static_cast<int>(path.targets.size());
        backAsFast();
        path.name =
            "a flick of " + std::to_string(moves) + " move(s) queued with the press, then back as fast";
        break;
    }
    case 4: { // out past the edge and back the same way to the press point
        path.backToThePress = true;
        // Pressed by the edge, beside Steev's centre: a touch that does not come back with the hand
        // soon stretches him.
        path.fromTheEdge = random() % 2 == 0;
        const double size = pick({6.0, 24.0});
        along(0.0, length, size, angle);
        along(length, 0.0, -size, angle);
        path.targets.emplace_back(0.0f, 0.0f);
        path.name = std::string(path.fromTheEdge ? "from the edge, " : "") + "out past the edge and back, " +
                    px(size) + " a frame";
        break;
    }
    case 5: { // slow then fast
        const double slow = pick({1.0, 2.0, 3.0});
        const double fast = pick({18.0, 30.0, 45.0});
        along(0.0, length * 0.3, slow, angle);
        along(length * 0.3, length, fast, angle);
        backAsFast();
        path.name = "slow then fast, " + px(slow) + " then " + px(fast) + " a frame, then back as fast";
        break;
    }
    case 6: { // fast then slow
        const double fast = pick({18.0, 30.0, 45.0});
        const double slow = pick({1.0, 2.0, 3.0});
        along(0.0, length * 0.75, fast, angle);
        along(length * 0.75, length, slow, angle);
        path.name = "fast then slow, " + px(fast) + " then " + px(slow) + " a frame";
        break;
    }
    case 7: { // out past the edge and back to the press point, changing speed on the way
        path.backToThePress = true;
        path.fromTheEdge = random() % 2 == 0;
        const double sizes[4] = {pick({2.0, 6.0, 24.0, 40.0}), pick({2.0, 6.0, 24.0, 40.0}),
                                 pick({2.0, 6.0, 24.0, 40.0}), pick({2.0, 6.0, 24.0, 40.0})};
        along(0.0, length * 0.5, sizes[0], angle);
        along(length * 0.5, length, sizes[1], angle);
        along(length, length * 0.5, -sizes[2], angle);
        along(length * 0.5, 0.0, -sizes[3], angle);
        path.targets.emplace_back(0.0f, 0.0f);
        path.name = std::string(path.fromTheEdge ? "from the edge, " : "") + "out past the edge at " +
                    px(sizes[0]) + " then " + px(sizes[1]) + " a frame, back at " + px(sizes[2]) + " then " +
                    px(sizes[3]);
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

// A device as the player holds it: each kind of mouse by the acceleration the X server gives it,
// and the devices of positions.
struct HeldDevice {
    const char* name;
    PointerDevice device;
    MouseTraits mouse;
    bool shaky = false;
};

constexpr PointerDevice kMouseDevice = PointerDevice::Mouse;
constexpr MotionTiming kReadWith = MotionTiming::WithThePointer, kReadLate = MotionTiming::Late,
                       kReadEarly = MotionTiming::Early;

const HeldDevice kHeldDevices[] = {
    {"a mouse", kMouseDevice, {1.0, kReadWith}},
    {"a mouse at 2x", kMouseDevice, {2.0, kReadWith}},
    {"a mouse at 3x", kMouseDevice, {3.0, kReadWith}},
    {"a mouse at 0.5x", kMouseDevice, {0.5, kReadWith}},
    {"a mouse at 0.25x", kMouseDevice, {0.25, kReadWith}},
    {"a mouse at 10x", kMouseDevice, {10.0, kReadWith}},
    {"a mouse read late", kMouseDevice, {1.0, kReadLate}},
    {"a mouse read early", kMouseDevice, {1.0, kReadEarly}},
    {"a mouse at 3x read late", kMouseDevice, {3.0, kReadLate}},
    {"a mouse at 0.5x read early", kMouseDevice, {0.5, kReadEarly}},
    {"a mouse at 10x read late", kMouseDevice, {10.0, kReadLate}},
    {"a mouse at 7x read early", kMouseDevice, {7.0, kReadEarly}},
    // Thresholds: X's own acceleration (2x past 4 units, its default), and others between the
    // hands' speeds.
    {"a mouse at X's default, 2x past 4 units", kMouseDevice, {2.0, kReadWith, 4.0}},
    {"a mouse at X's default read late", kMouseDevice, {2.0, kReadLate, 4.0}},
    {"a mouse at X's default read early, a shaky hand", kMouseDevice, {2.0, kReadEarly, 4.0}, true},
    {"a mouse at 2x past 7.5 units", kMouseDevice, {2.0, kReadWith, 7.5}},
    {"a mouse at 3x past 5 units", kMouseDevice, {3.0, kReadWith, 5.0}},
    {"a mouse at 10x past 5 units read early", kMouseDevice, {10.0, kReadEarly, 5.0}},
    // Smooth curves, as libinput's: the gain grows with the speed.
    {"a mouse on a smooth curve to 3x", kMouseDevice, {3.0, kReadWith, 0.0, true}},
    {"a mouse on a smooth curve to 6x read late", kMouseDevice, {6.0, kReadLate, 0.0, true}},
    {"a mouse on a smooth curve to 10x read early, a shaky hand",
     kMouseDevice,
     {10.0, kReadEarly, 0.0, true},
     true},
    {"a mouse on a smooth curve to 2x, a shaky hand", kMouseDevice, {2.0, kReadWith, 0.0, true}, true},
    {"a mouse at 2x, a shaky hand", kMouseDevice, {2.0, kReadWith}, true},
    {"a mouse at 0.5x read late, a shaky hand", kMouseDevice, {0.5, kReadLate}, true},
    {"a mouse at 7x read early, a shaky hand", kMouseDevice, {7.0, kReadEarly}, true},
    {"a remote desktop", PointerDevice::RemoteDesktop, {}},
    {"a tablet", PointerDevice::Tablet, {}},
    {"a silent pointer", PointerDevice::Silent, {}},
    {"a touch screen", PointerDevice::TouchScreen, {}},
};

// The units of motion that move a mouse's pointer `pixels` in one move, at the gain of that speed.
double unitsFor(const MouseTraits& mouse, double pixels) {
    double low = 0.0, high = pixels / std::min(1.0, mouse.gain) + 1.0;
    for (int i = 0; i < 40; ++i) {
        const double middle = (low + high) / 2.0;
        (middle * mouse.gainAt(middle) < pixels ? low : high) = middle;
    }
    return high;
}

// One device in a player's hand, for pull after pull: where the hand holds it (units of motion
// for a mouse, the pointer's position for any other device), and where the events it sent so far
// put a mouse's pointer on a screen without edges (a mouse read late has sent the move before
// last's; see MotionTiming).
class HandOnDevice {
public:
    HandOnDevice(CCHeadlessWindow& window, CCEGLView& view, const HeldDevice& held)
        : pointer(window, view, held.device, held.mouse), m_held(held) {
        handX = pointer.pointerX();
        handY = pointer.pointerY();
        readX = pointer.edgelessX();
        readY = pointer.edgelessY();
    }
    bool mouse() const { return m_held.device == PointerDevice::Mouse; }
    void moveTo(int x, int y) {
        const double beforeX = pointer.edgelessX(), beforeY = pointer.edgelessY();
        const bool moves = x != handX || y != handY;
        handX = x;
        handY = y;
        pointer.moveTo(x, y);
        const bool late = moves && m_held.mouse.timing == MotionTiming::Late;
        readX = late ? beforeX : pointer.edgelessX();
        readY = late ? beforeY : pointer.edgelessY();
    }
    void press() {
        pointer.press();
        readX = pointer.edgelessX();
        readY = pointer.edgelessY();
    }
    void catchUp() {
        pointer.catchUp();
        readX = pointer.edgelessX();
        readY = pointer.edgelessY();
    }
    /// One move of a hand that steers the mouse toward a pointer `byX`, `byY` pixels away, as far as
    /// the move's speed takes it without going further off; false when no move brings it nearer.
    bool steer(double byX, double byY) {
        const double distance = std::hypot(byX, byY);
        if (distance < 0.5) return false;
        for (double units = unitsFor(m_held.mouse, distance); units >= 0.5; units *= 0.9) {
            const int ux = static_cast<int>(std::lround(byX / distance * units));
            const int uy = static_cast<int>(std::lround(byY / distance * units));
            const double gain = m_held.mouse.gainAt(std::hypot(ux, uy));
            if (std::hypot(byX - gain * ux, byY - gain * uy) < distance) {
                moveTo(handX + ux, handY + uy);
                return true;
            }
        }
        return false;
    }
    /// Brings the pointer onto (x, y) as a player aims by eye, a mouse in a few moves (onto a
    /// border's pixel by pushing past it), without a button held.
    void aimAt(int x, int y) {
        if (!mouse()) {
            moveTo(x, y);
            return;
        }
        auto past = [](int at, int size) { return at == 0 ? -6 : at == size - 1 ? 6 : 0; };
        for (int i = 0; i < 40 && (pointer.pointerX() != x || pointer.pointerY() != y); ++i) {
            if (!steer(x + past(x, kWidth) - pointer.pointerX(), y + past(y, kHeight) - pointer.pointerY()))
                break;
        }
    }

    HeadlessPointer pointer;
    int handX = 0, handY = 0;
    double readX = 0.0, readY = 0.0;

private:
    const HeldDevice& m_held;
};

// A row of the generated table: one pull, or several by the same device in the same hand.
struct GeneratedRow {
    std::string name;
    std::vector<std::pair<const Edge*, GeneratedPath>> pulls;
};

// The row's pulls: one toward an edge or corner; the same edge twice (the device's second pull goes
// on from wherever its first left it: its pointer, what it keeps of a pixel, a mouse's hand); or
// out and along one border of a corner and then into the corner.
GeneratedRow generateRow(std::mt19937& random, int row, bool shaky) {
    GeneratedRow out;
    switch (row % 4) {
    case 2: {
        const Edge& e = kEdges[random() % std::size(kEdges)];
        out.name = "twice toward " + std::string(e.toward);
        out.pulls.emplace_back(&e, generatePath(random, e, shaky));
        out.pulls.emplace_back(&e, generatePath(random, e, shaky));
        break;
    }
    case 3: {
        // kEdges: the four borders, then the corners (top left, top right, bottom left, bottom right).
        const size_t corner = 4 + random() % 4;
        const size_t borders[2] = {corner % 2 == 0 ? 0u : 1u, corner < 6 ? 2u : 3u};
        const Edge& border = kEdges[borders[random() % 2]];
        out.name = "along " + std::string(border.toward) + ", then into " + kEdges[corner].toward;
        out.pulls.emplace_back(&border, generatePath(random, border, shaky, 2));
        out.pulls.emplace_back(&kEdges[corner], generatePath(random, kEdges[corner], shaky));
        break;
    }
    default: {
        const Edge& e = kEdges[random() % std::size(kEdges)];
        out.name = "toward " + std::string(e.toward);
        out.pulls.emplace_back(&e, generatePath(random, e, shaky));
        break;
    }
    }
    return out;
}
} // namespace

class GeneratedDevicePullTest : public DevicePullTest {
protected:
    /// One generated pull of Steev by `e` (see PullsFollowTheHandForEveryDevice), checked at every
    /// frame and at the release. False, with a failure, when it could not be made.
    bool followGeneratedPull(HandOnDevice& hand, const HeldDevice& held, const Edge& e,
                             const GeneratedPath& path);
};

bool GeneratedDevicePullTest::followGeneratedPull(HandOnDevice& hand, const HeldDevice& held, const Edge& e,
                                                  const GeneratedPath& path) {
    CCPoint at;
    if (!steevAt(e.x, e.y, at)) return false;
    const CCPoint aim = path.fromTheEdge ? pressByTheEdge(at, e) : at;
    hand.aimAt(static_cast<int>(aim.x), static_cast<int>(aim.y));
    frame();
    const int pressX = hand.pointer.pointerX(), pressY = hand.pointer.pointerY();
    const int handPressX = hand.handX, handPressY = hand.handY;
    const bool mouse = hand.mouse();
    const double gain = mouse ? held.mouse.gain : 1.0;
    auto handTo = [&](const CCPoint& target) {
        // A mouse's hand goes the pixels divided by its gain; a slower move may go at a lower
        // gain (a threshold, a curve), and its pointer where the mouse takes it.
        hand.moveTo(handPressX + static_cast<int>(std::lround(target.x / gain)),
                    handPressY + static_cast<int>(std::lround(target.y / gain)));
    };
    hand.press();
    size_t next = 0;
    for (; next < static_cast<size_t>(path.withThePress); ++next)
        handTo(path.targets[next]);
    frame();
    if (!steev->isPulling()) {
        ADD_FAILURE() << "the press at (" << pressX << ", " << pressY << ") did not take Steev, aimed at ("
                      << aim.x << ", " << aim.y << ")";
        hand.pointer.release();
        frame();
        return false;
    }
    bool astray = false; // one failure a pull says enough
    // At every frame: a mouse's touch stands where its pointer would on a screen without edges,
    // as far as the frame has read the mouse's events; any other device's touch is its pointer.
    auto check = [&](const char* when) {
        const int touchX = director->getMouseX(), touchY = director->getMouseY();
        if (astray) return;
        if (mouse) {
            const double errorX = std::abs(touchX - hand.readX), errorY = std::abs(touchY - hand.readY);
            astray = errorX > 1.0 || errorY > 1.0;
            EXPECT_FALSE(astray) << when << ": the touch at (" << touchX << ", " << touchY
                                 << "), the hand's pointer at (" << hand.readX << ", " << hand.readY << ")";
        } else {
            astray = touchX != hand.pointer.pointerX() || touchY != hand.pointer.pointerY();
            EXPECT_FALSE(astray) << when << ": the touch at (" << touchX << ", " << touchY
                                 << ") left the pointer at (" << hand.pointer.pointerX() << ", "
                                 << hand.pointer.pointerY() << ")";
        }
    };
    check("the press's frame");
    for (; next < path.targets.size(); ++next) {
        handTo(path.targets[next]);
        frame();
        check(("frame " + std::to_string(next)).c_str());
    }
    // Back where it pressed, a player brings the pointer onto the press point by eye: the last
    // moves of an accelerated mouse, slower, go at another gain than those that went out.
    if (path.backToThePress && mouse) {
        for (int i = 0;
             i < 24 && hand.steer(pressX - hand.pointer.edgelessX(), pressY - hand.pointer.edgelessY());
             ++i) {
            frame();
            check(("homing " + std::to_string(i)).c_str());
        }
    }
    hand.catchUp();
    frame();
    check("held before the release");
    const double handX = hand.pointer.edgelessX(), handY = hand.pointer.edgelessY();
    const CCPoint centre = steevOnTheWindow();
    const size_t launched = launches->powers.size();
    hand.pointer.release();
    frame();
    const float power = launches->powers.size() > launched ? launches->powers.back() : 0.0f;
    if (path.backToThePress) {
        const double off = std::hypot(handX - pressX, handY - pressY);
        EXPECT_LE(off, std::max(1.5, held.mouse.gainAt(1.0))) << "the hand did not come back to the press";
        EXPECT_LT(power, 0.05f) << "a hand back at the press point launched, the pointer " << off
                                << " px from it";
    } else if (power > 0.0f) {
        const double off = degreesOffThePull(centre, handX, handY);
        EXPECT_LE(off, 1.0) << "launched " << off << " degrees off the hand's pull, Steev at (" << centre.x
                            << ", " << centre.y << "), the hand's pointer at (" << handX << ", " << handY
                            << ")";
    }
    if (mouse) {
        EXPECT_EQ(hand.pointer.pointerX(), pressX) << "the pointer did not come back";
        EXPECT_EQ(hand.pointer.pointerY(), pressY);
    } else {
        EXPECT_EQ(director->getMouseX(), hand.pointer.pointerX()) << "the game's pointer left the device's";
        EXPECT_EQ(director->getMouseY(), hand.pointer.pointerY());
    }
    steev->getBody()->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    return true;
}

// Generated pulls (a few seeds) by every device toward every edge and corner, each held to the rule
// of its kind of device at every frame from the press's on, and at the release:
// - a device of positions (a remote desktop, a tablet, a pointer that sends no reports, a touch
//   screen): the touch is the pointer, and the game's pointer stays where the device put it;
// - a mouse of any gain from a quarter to ten, constant, past a threshold (X's default among them)
//   or on a smooth curve, its events read with the pointer, a frame late, or its report a frame
//   before its position, held by a steady or a shaky hand: the touch stands within a pixel of where
//   its pointer would on a screen without edges, as far as the frame has read its motion, and the
//   pointer comes back where it was pressed.
// A launch goes within a degree of the hand's pull, and a hand back at the press point (out past the
// edge and back, at any speeds) launches nothing. The hands change speed, flick with the press, and
// pull again with the same device: toward the same edge, or into a corner after one of its borders.
TEST_F(GeneratedDevicePullTest, PullsFollowTheHandForEveryDevice) {
    ASSERT_NE(scene, nullptr);
    constexpr int kRowsPerDevice = 8;
    for (const unsigned seed : {20261214u, 4099u, 77u, 31337u, 600613u}) {
        std::mt19937 random(seed);
        for (const HeldDevice& held : kHeldDevices) {
            for (int n = 0; n < kRowsPerDevice; ++n) {
                const GeneratedRow row = generateRow(random, n, held.shaky);
                HandOnDevice hand(*window, *view, held);
                for (size_t i = 0; i < row.pulls.size(); ++i) {
                    const Edge& e = *row.pulls[i].first;
                    const GeneratedPath& path = row.pulls[i].second;
                    SCOPED_TRACE(std::string(held.name) + ", " + row.name + ": pull " +
                                 std::to_string(i + 1) + ", " + path.name + " toward " + e.toward +
                                 " (seed " + std::to_string(seed) + ", row " + std::to_string(n) + ")");
                    ASSERT_TRUE(followGeneratedPull(hand, held, e, path));
                }
            }
        }
    }
}

} // namespace kvscenetest
