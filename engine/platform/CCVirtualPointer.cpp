#include "engine/platform/CCVirtualPointer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kvengine {

namespace {
// A point of the screen in client pixels, stopped at the screen's edge as the pointer is.
struct Point {
    double x, y;
};
Point onTheScreen(double x, double y, const CCScreenPlace& screen) {
    const double left = -screen.originX, top = -screen.originY;
    const double right = left + std::max(screen.width - 1, 0);
    const double bottom = top + std::max(screen.height - 1, 0);
    return {std::clamp(x, left, right), std::clamp(y, top, bottom)};
}
} // namespace

CCPointerReport judgeVirtualReport(const CCVirtualReport& report, const CCScreenPlace& screen,
                                   CCPointerReport otherwise) {
    if (!std::isfinite(report.valueX) || !std::isfinite(report.valueY) || !std::isfinite(report.motionX) ||
        !std::isfinite(report.motionY) || screen.width <= 0 || screen.height <= 0)
        return otherwise;
    // A position is whole screen pixels, and the pointer stands exactly there. Motion leaves what
    // falls short of a pixel for the pointer's next movement: within a pixel of the sum.
    const double putX = std::round(report.valueX) - screen.originX;
    const double putY = std::round(report.valueY) - screen.originY;
    const Point put = onTheScreen(putX, putY, screen);
    const double movedX = report.beforeX + report.motionX, movedY = report.beforeY + report.motionY;
    const Point moved = onTheScreen(movedX, movedY, screen);
    const auto within = [&report](const Point& p, double slack) {
        return std::abs(report.afterX - p.x) <= slack && std::abs(report.afterY - p.y) <= slack;
    };
    const bool positions = within(put, 0.0);
    const bool motion = within(moved, 1.0);
    if (positions != motion) return positions ? CCPointerReport::Positions : CCPointerReport::Motion;
    if (!positions) return otherwise;
    // Both leave the pointer there. Where one of them needed the screen's edge to stop it there and
    // the other did not, the other is far the likelier: a remote desktop's jump into the bottom
    // right corner is its own position, and taken for motion it would take the touch that far
    // past the corner; a motion that ends on the very pixel its numbers name, stopped by the edge,
    // is a coincidence.
    const bool putFreely = put.x == putX && put.y == putY;
    const bool movedFreely = moved.x == movedX && moved.y == movedY;
    if (putFreely != movedFreely) return putFreely ? CCPointerReport::Positions : CCPointerReport::Motion;
    return otherwise;
}

} // namespace kvengine
