#include "engine/platform/CCHeldPointer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kvengine {

// Held pointer notes. A mouse stops at the screen's edge while the player's hand goes on; to pull a
// kelvo by the edge to a full stretch, the drag must go on past it. The platform's relative mode
// reports the motion past the edge, but only a device that reports motion gives any: a tablet, the
// pointer of a virtual machine or of a remote desktop put the pointer at positions, and in relative
// mode their "motion" is nothing at all (X11 with XInput 2 takes motion from raw device events
// alone), differences of their absolute values at another scale and sign (a tablet), or the
// positions themselves (XTest's, which remote desktops and input sharing programs use). So the
// pointer, asked as each frame begins, stays the drag's truth, and the motion adds only what the
// screen's edge stopped.
//
// The touch: where the pointer stands, plus, for a device that is not one of positions, how far
// its motion went past the edge. A replay moves an edgeless pointer of its own by each frame's
// motion times the gain the drag shows at that frame's speed, stops it at the edge as the screen
// does, and counts what the edge took from it while the real pointer stands on that edge (or, for
// a mouse, stood there a frame before: the pointer may be asked a moment before or after the
// events that moved it are read). The replayed pointer never strays from the real one by more than
// one frame's movement, which is all that timing explains; more is the gain's error, and the
// replay follows the real pointer. So out past the edge and back the same way is no pull, at any
// gain, and every frame replays the whole drag at the gains known now: a flick at the press counts
// at 1 until later frames show the gain, and is weighed again then.
//
// The gain: an X server's acceleration depends on the speed, from a quarter to ten times. Over a
// run of frames on which the pointer moved freely (ending off the border: leaving it, a pointer
// goes the whole way) with motion one way, the pointer's movement is the motion times the gain to
// a pixel, whatever the rounding of each frame, since the platform keeps what falls short of a
// pixel for the next motion. Each run is kept with its speed in bands a quarter apart, and a
// frame's motion goes at the gain of the runs nearest its speed, unless that stands apart from
// the gain of all runs by no more than their pixels' rounding and a fifth (then it is that one
// gain, measured on more).
//
// The timing: whether motion is read with the pointer, a frame after or a frame before is the
// drag's own. Each is tried: the one that the weighings (below) contradict least, and between
// equals the one whose gains explain the free movement clearly better.
//
// The device: each axis gathers, over such frames, motion one way and its movement until either
// is more than kStill, then weighs them: they agree when they go the same way in a proportion some
// acceleration gives (kLeastGain to kMostGain), and disagree when none comes within kSlack pixels
// of it. A device that some timing makes a mouse (agreements, and no axis with more disagreements)
// is one; one that no timing makes one reports positions, and so does one whose "motion" is the
// pointer's own position (a remote desktop's: a mouse's motion is that only where it took the
// pointer from a point on the line from the screen's corner through the position, which the tell
// leaves out). A device of positions adds nothing: its touch is its pointer, which stops at the
// edge.
//
// A drag keeps its last kKeptFrames frames to weigh again; what older ones showed is folded into
// where the replay left the edgeless pointer and into their weighings.

namespace {
// A mouse's pointer moves by its motion times the pointer's acceleration: from a quarter to ten
// times, with some room either side.
constexpr double kLeastGain = 0.2;
constexpr double kMostGain = 12.5;
// How far apart motion and movement may stand, in pixels, and still tell nothing against each
// other: what rounding leaves.
constexpr double kSlack = 8.0;
// So little of either that it tells nothing by itself.
constexpr double kStill = kSlack / 2.0;
// The speed bands: a quarter apart, from half a unit a frame.
constexpr double kBandRatio = 1.25;
constexpr double kSlowestBand = 0.5;
// A frame's motion goes at the gain seen at speeds nearest its own; one seen within this many
// bands tells of the frame's (see gainsOf).
constexpr int kNearBands = 2;

// How far `moved` lies from what any acceleration makes of `motion`: 0 within.
double distanceFromAnyGain(double motion, double moved) {
    const double low = std::min(kLeastGain * motion, kMostGain * motion);
    const double high = std::max(kLeastGain * motion, kMostGain * motion);
    if (moved < low) return low - moved;
    if (moved > high) return moved - high;
    return 0.0;
}

// The border of a client area reaching from 0 to `size` - 1 that a pointer at `at` stands on: -1,
// 1, or 0 off the border.
int borderOf(int at, int size) {
    if (at <= 0) return -1;
    return at >= size - 1 ? 1 : 0;
}

int bandOf(double speed) {
    if (speed <= kSlowestBand) return 0;
    const int band = static_cast<int>(std::log(speed / kSlowestBand) / std::log(kBandRatio));
    return std::clamp(band, 0, CCHeldPointer::kSpeedBands - 1);
}
} // namespace

void CCHeldPointer::Reading::add(const Reading& other) {
    for (int axis = 0; axis < 2; ++axis) {
        agreements[axis] += other.agreements[axis];
        disagreements[axis] += other.disagreements[axis];
    }
    for (int band = 0; band < kSpeedBands; ++band) {
        motion[band] += other.motion[band];
        moved[band] += other.moved[band];
    }
}

void CCHeldPointer::begin(int x, int y, int width, int height) {
    *this = CCHeldPointer();
    m_width = width;
    m_height = height;
    m_start = {x, y};
    m_startSimulated = {static_cast<double>(x), static_cast<double>(y)};
    m_touch = {x, y};
}

void CCHeldPointer::addMotion(int dx, int dy) {
    m_motion[0] += dx;
    m_motion[1] += dy;
    // A remote desktop sends an event a position; dozens a frame say nothing more.
    if (m_events.size() < 64) {
        m_events.push_back(dx);
        m_events.push_back(dy);
    }
}

int CCHeldPointer::motionAt(size_t k, int axis) const {
    return k >= 1 && k <= m_frames.size() ? m_frames[k - 1].motion[axis] : 0;
}

int CCHeldPointer::pointerAt(size_t k, int axis) const {
    return k == 0 ? m_start[axis] : m_frames[std::min(k, m_frames.size()) - 1].pointer[axis];
}

double CCHeldPointer::speedAt(size_t k) const {
    return k >= 1 && k <= m_frames.size() ? m_frames[k - 1].speed : 0.0;
}

void CCHeldPointer::addPointer(int x, int y) {
    // The tell of a remote desktop: an event's motion is where the pointer stood as it was read.
    // The pointer may be asked a moment after the last events were read, or before.
    const int lastX = pointerAt(m_frames.size(), 0);
    const int lastY = pointerAt(m_frames.size(), 1);
    // A mouse's motion e takes its pointer from p to p + g e, which is e itself only where p lies
    // on the line from the screen's corner through e, at (1 - g) e: such a move tells nothing.
    auto isPosition = [](int dx, int dy, int px, int py, int fromX, int fromY) {
        if (dx != px || dy != py || std::max(std::abs(px), std::abs(py)) <= kSlack) return false;
        const double along = static_cast<double>(fromX) * px + static_cast<double>(fromY) * py;
        const double square = static_cast<double>(px) * px + static_cast<double>(py) * py;
        const double across = std::abs(static_cast<double>(fromX) * py - static_cast<double>(fromY) * px);
        const bool aMouseToo = across <= std::abs(px) + std::abs(py) && along >= (1.0 - kMostGain) * square &&
                               along <= (1.0 - kLeastGain) * square;
        return !aMouseToo;
    };
    const int beforeX = pointerAt(m_frames.size() >= 1 ? m_frames.size() - 1 : 0, 0);
    const int beforeY = pointerAt(m_frames.size() >= 1 ? m_frames.size() - 1 : 0, 1);
    // An event read a frame after the pointer moved, or before: only where it moved then.
    const bool movesNow = x != lastX || y != lastY;
    const bool movedBefore = lastX != beforeX || lastY != beforeY;
    for (size_t i = 0; i + 1 < m_events.size(); i += 2) {
        if ((movesNow && isPosition(m_events[i], m_events[i + 1], x, y, lastX, lastY)) ||
            (movedBefore && isPosition(m_events[i], m_events[i + 1], lastX, lastY, beforeX, beforeY)))
            m_toldPositions = true;
    }
    for (size_t i = 0; movesNow && i + 1 < m_lastEvents.size(); i += 2) {
        if (isPosition(m_lastEvents[i], m_lastEvents[i + 1], x, y, lastX, lastY)) m_toldPositions = true;
    }
    m_lastEvents.swap(m_events);
    m_events.clear();

    Frame frame;
    frame.motion = m_motion;
    frame.pointer = {x, y};
    frame.speed = std::hypot(m_motion[0], m_motion[1]);
    frame.band = bandOf(frame.speed);
    m_motion = {0, 0};
    m_frames.push_back(frame);
    if (m_frames.size() > static_cast<size_t>(kKeptFrames)) fold();
    work();
}

CCHeldPointer::Reading CCHeldPointer::read(int lag) const {
    Reading reading;
    const size_t frames = m_frames.size();
    for (int axis = 0; axis < 2; ++axis) {
        // The weighing's gathering, and the run of free frames whose motion goes one way: over
        // such a run the pointer's movement is its motion times the gain to a pixel, whatever the
        // rounding of each frame (the platform keeps what falls short of a pixel for the next
        // motion). A run of so little motion and movement that a pixel is much of it (a hand's
        // tremor aside) tells nothing.
        double motion = 0.0, moved = 0.0;
        double runMotion = 0.0, runMoved = 0.0, runSpeeds = 0.0, runWeight = 0.0;
        auto startOver = [&] { motion = moved = 0.0; };
        auto endRun = [&] {
            if ((std::abs(runMotion) > kStill || std::abs(runMoved) > kStill) && runWeight > 0.0) {
                const int band = bandOf(runSpeeds / runWeight);
                reading.motion[band] += std::abs(runMotion);
                reading.moved[band] += runMotion > 0.0 ? runMoved : -runMoved;
            }
            runMotion = runMoved = runSpeeds = runWeight = 0.0;
        };
        for (size_t k = 1; k <= frames; ++k) {
            const long j = static_cast<long>(k) + lag;
            const int from = pointerAt(k - 1, axis);
            const int to = pointerAt(k, axis);
            if (j < 1 || j > static_cast<long>(frames) || borderOf(to, sizeOf(axis)) != 0) {
                startOver();
                endRun();
                continue;
            }
            const int m = motionAt(static_cast<size_t>(j), axis);
            // Motion one way only: frames of different speeds (and gains) between them give a
            // proportion between their gains, which motion back and forth need not.
            if (motion * m < 0.0) startOver();
            motion += m;
            moved += to - from;
            const double speed = speedAt(static_cast<size_t>(j));
            if (speed > 0.0) {
                if (runMotion * m < 0.0) endRun();
                runSpeeds += std::abs(m) * speed;
                runWeight += std::abs(m);
            }
            runMotion += m;
            runMoved += to - from;
            if (std::abs(motion) <= kStill && std::abs(moved) <= kStill) continue;
            const double distance = distanceFromAnyGain(motion, moved);
            if (distance == 0.0 && motion != 0.0 && moved != 0.0) {
                ++reading.agreements[axis];
                startOver();
            } else if (distance > kSlack) {
                ++reading.disagreements[axis];
                startOver();
            }
        }
        endRun();
    }
    return reading;
}

double CCHeldPointer::gainAt(double speed) const {
    return m_gains.gain[static_cast<std::size_t>(bandOf(speed))];
}

CCHeldPointer::Gains CCHeldPointer::gainsOf(const Reading& reading) {
    // How much the runs of a band weigh for another `apart` bands away: one apart 0.6, two 0.14,
    // three 0.01.
    static const std::array<double, kSpeedBands> weights = [] {
        std::array<double, kSpeedBands> w{};
        for (int d = 0; d < kSpeedBands; ++d)
            w[static_cast<std::size_t>(d)] = std::exp(-0.5 * d * d);
        return w;
    }();
    double allMotion = 0.0, allMoved = 0.0;
    for (int b = 0; b < kSpeedBands; ++b) {
        allMotion += reading.motion[static_cast<std::size_t>(b)];
        allMoved += reading.moved[static_cast<std::size_t>(b)];
    }
    const double all = allMotion > 0.0 ? allMoved / allMotion : 0.0;
    Gains gains;
    for (int band = 0; band < kSpeedBands; ++band) {
        const std::size_t at = static_cast<std::size_t>(band);
        gains.gain[at] = 1.0;
        gains.seen[at] = false;
        int nearest = -1;
        for (int d = 0; d < kSpeedBands && nearest < 0; ++d) {
            if (band - d >= 0 && reading.motion[static_cast<std::size_t>(band - d)] > 0.0) nearest = band - d;
            if (band + d < kSpeedBands && reading.motion[static_cast<std::size_t>(band + d)] > 0.0)
                nearest = band + d;
        }
        if (nearest < 0) continue;
        gains.seen[at] = std::abs(nearest - band) <= kNearBands;
        // The runs weigh by how near their speed is to this one, against the nearest, and by how
        // much motion they saw: a run's movement is its motion times the gain to a pixel.
        const double nearestWeight = weights[static_cast<std::size_t>(std::abs(nearest - band))];
        double motion = 0.0, moved = 0.0;
        for (int b = 0; b < kSpeedBands; ++b) {
            const double weight = weights[static_cast<std::size_t>(std::abs(b - band))] / nearestWeight;
            motion += weight * reading.motion[static_cast<std::size_t>(b)];
            moved += weight * reading.moved[static_cast<std::size_t>(b)];
        }
        // Movement against the motion is no gain at all.
        if (moved <= 0.0 || all <= 0.0) continue;
        // A gain that stands apart from the drag's gain at all speeds by no more than the pixels
        // of its runs explain and a fifth is that gain, measured on all the runs.
        const double near = moved / motion;
        const double gain = std::abs(near - all) <= 0.2 * all + 2.0 / motion ? all : near;
        gains.gain[at] = std::clamp(gain, kLeastGain, kMostGain);
    }
    return gains;
}

double CCHeldPointer::residual(const Gains& gains, int lag) const {
    double sum = 0.0;
    const std::size_t frames = m_frames.size();
    // Over the frames every timing pairs with motion, so that the timings are weighed alike: the
    // first has no motion a frame before it, the last none a frame after it yet.
    for (std::size_t k = 2; k + 1 <= frames; ++k) {
        const Frame& paired = m_frames[static_cast<std::size_t>(static_cast<long>(k) + lag) - 1];
        // Only where the timing's runs have seen the speed: a gain carried over from far other
        // speeds says nothing of how well the timing fits.
        const std::size_t band = static_cast<std::size_t>(paired.band);
        if (!gains.seen[band] && (paired.motion[0] != 0 || paired.motion[1] != 0)) continue;
        for (int axis = 0; axis < 2; ++axis) {
            const int from = pointerAt(k - 1, axis);
            const int to = pointerAt(k, axis);
            if (borderOf(to, sizeOf(axis)) != 0) continue;
            sum += std::abs((to - from) - gains.gain[band] * paired.motion[static_cast<std::size_t>(axis)]);
        }
    }
    return sum;
}

double CCHeldPointer::replay(int axis, size_t upTo, double* simulated, double* offsetSoFar) const {
    const bool mouse = m_device == Device::Motion;
    const int size = sizeOf(axis);
    double edgeless = m_startSimulated[axis];
    double offset = m_startOffset[axis];
    // What went past the edge a frame before the pointer was seen there.
    double waiting = 0.0;
    for (size_t k = 1; k <= upTo; ++k) {
        const int from = pointerAt(k - 1, axis);
        const int to = pointerAt(k, axis);
        if (waiting != 0.0) {
            if (borderOf(to, size) == (waiting > 0.0 ? 1 : -1)) offset += waiting;
            waiting = 0.0;
        }
        const double step = m_gains.gain[static_cast<std::size_t>(m_frames[k - 1].band)] * motionAt(k, axis);
        edgeless += step;
        double over = 0.0;
        if (edgeless < 0.0) {
            over = edgeless;
        } else if (edgeless > size - 1) {
            over = edgeless - (size - 1);
        }
        edgeless -= over;
        if (over != 0.0) {
            const int side = over > 0.0 ? 1 : -1;
            // Motion read a moment after the pointer left the border goes past it, a mouse's; not
            // the "motion" of a device that has not shown it is one.
            if (borderOf(to, size) == side || (mouse && borderOf(from, size) == side)) {
                offset += over;
            } else {
                waiting = over;
            }
        }
        const double worth = std::max(std::abs(step), std::abs(static_cast<double>(to - from)));
        edgeless = std::clamp(edgeless, to - worth, to + worth);
    }
    if (simulated != nullptr) *simulated = edgeless;
    if (offsetSoFar != nullptr) *offsetSoFar = offset;
    return offset;
}

void CCHeldPointer::fold() {
    // The older half's weighings stay as they were read; the replay starts from where it left the
    // edgeless pointer and the offset.
    const size_t dropped = m_frames.size() / 2;
    std::array<double, 2> simulated{}, offset{};
    for (int axis = 0; axis < 2; ++axis)
        replay(axis, dropped, &simulated[axis], &offset[axis]);
    std::vector<Frame> all;
    all.swap(m_frames);
    m_frames.assign(all.begin(), all.begin() + static_cast<long>(dropped));
    const int lags[kLags] = {0, 1, -1};
    for (int i = 0; i < kLags; ++i)
        m_folded[i].add(read(lags[i]));
    m_start = m_frames.back().pointer;
    m_frames.assign(all.begin() + static_cast<long>(dropped), all.end());
    m_startSimulated = simulated;
    m_startOffset = offset;
}

void CCHeldPointer::work() {
    const int lags[kLags] = {0, 1, -1};
    // The timing that the weighings contradict least; between equals, the one whose gains explain
    // the pointer's free movement clearly better, else one they bear out at all, else the same
    // frame for motion and movement. How often weighings agree does not count: it depends on where
    // the gatherings happen to end.
    int best = 0;
    Reading readings[kLags];
    Gains gains[kLags];
    double residuals[kLags];
    for (int i = 0; i < kLags; ++i) {
        readings[i] = read(lags[i]);
        readings[i].add(m_folded[i]);
        gains[i] = gainsOf(readings[i]);
        residuals[i] = residual(gains[i], lags[i]);
    }
    auto contradictions = [&readings](int i) {
        return readings[i].disagreements[0] + readings[i].disagreements[1];
    };
    auto agreements = [&readings](int i) { return readings[i].agreements[0] + readings[i].agreements[1]; };
    auto clearlyBelow = [](double a, double b) { return a < 0.98 * b - 0.5; };
    for (int i = 1; i < kLags; ++i) {
        if (contradictions(i) != contradictions(best)) {
            if (contradictions(i) < contradictions(best)) best = i;
        } else if (clearlyBelow(residuals[i], residuals[best])) {
            best = i;
        } else if (!clearlyBelow(residuals[best], residuals[i]) && agreements(best) == 0 &&
                   agreements(i) > 0) {
            best = i;
        }
    }
    m_reading = readings[best];
    m_gains = gains[best];
    // A mouse under some timing is a mouse; a device that no timing makes one reports positions.
    bool aMouse = false, positions = true;
    for (const Reading& reading : readings) {
        const bool against = reading.disagreements[0] > reading.agreements[0] ||
                             reading.disagreements[1] > reading.agreements[1];
        positions = positions && against;
        aMouse = aMouse || (!against && reading.agreements[0] + reading.agreements[1] > 0);
    }
    if (m_toldPositions || positions) {
        m_device = Device::Positions;
    } else if (aMouse) {
        m_device = Device::Motion;
    } else {
        m_device = Device::Unknown;
    }
    for (int axis = 0; axis < 2; ++axis) {
        const int pointer = pointerAt(m_frames.size(), axis);
        const double offset = m_device == Device::Positions ? 0.0 : replay(axis, m_frames.size());
        m_touch[axis] = pointer + static_cast<int>(std::lround(offset));
    }
}

} // namespace kvengine
