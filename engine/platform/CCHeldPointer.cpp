#include "engine/platform/CCHeldPointer.h"

#include <algorithm>
#include <cmath>

namespace kvengine {

// The window system knows what each report did: a mouse's report carries the motion the pointer
// was asked to go, its acceleration applied, before the screen's edge stops it; a tablet's says
// where it put the pointer. So the touch is no estimate: the sum of a mouse's motion is where its
// pointer would stand on a screen without edges, whatever its acceleration and however the hand
// changed speed, and the sum goes back by what went out past the edge. What falls short of a pixel
// the window system carries on to the pointer's next movement; the touch keeps it too, and rounds
// only where it is asked.

void CCHeldPointer::begin(int x, int y) {
    m_touch = {static_cast<double>(x), static_cast<double>(y)};
    m_device = Device::Unknown;
}

void CCHeldPointer::addPosition(int x, int y) {
    // A mouse's pointer stops at the edge while its touch goes on; anything else's touch is its
    // pointer, and the motion that follows goes on from there.
    if (m_device == Device::Motion) return;
    m_touch = {static_cast<double>(x), static_cast<double>(y)};
}

void CCHeldPointer::addReport(CCPointerReport report, double dx, double dy) {
    if (report == CCPointerReport::Positions) {
        m_device = Device::Positions;
        return;
    }
    // A number that is no number moves nothing.
    if (!std::isfinite(dx) || !std::isfinite(dy)) return;
    m_device = Device::Motion;
    m_touch[0] += dx;
    m_touch[1] += dy;
}

namespace {
// However far a hand goes, the touch stays a number a pixel can hold.
constexpr double kFurthest = 1.0e6;
int pixel(double at) {
    return static_cast<int>(std::lround(std::clamp(at, -kFurthest, kFurthest)));
}
} // namespace

int CCHeldPointer::touchX() const {
    return pixel(m_touch[0]);
}

int CCHeldPointer::touchY() const {
    return pixel(m_touch[1]);
}

} // namespace kvengine
