#pragma once
#include "engine/platform/CCPlatformEvent.h"

namespace kvengine {

/// Where the client area stands on the screen: its top left corner in screen pixels, and the
/// screen's size (the pointer stays on it).
struct CCScreenPlace {
    int originX = 0;
    int originY = 0;
    int width = 0;
    int height = 0;
};

/// One report of the window system's virtual pointer (X11's XTest device), and the pointer around it.
struct CCVirtualReport {
    /// The report's values as given: a position on the screen, or a motion.
    double valueX = 0.0, valueY = 0.0;
    /// The same values as the window system transformed them (for a motion, its acceleration).
    double motionX = 0.0, motionY = 0.0;
    /// Where the pointer stood before the report and after it, client pixels.
    int beforeX = 0, beforeY = 0;
    int afterX = 0, afterY = 0;
};

/// What a report of the virtual pointer did. Remote desktops and input sharing programs drive that
/// one device both ways, and the window system says neither: it put the pointer at its values (a
/// position on the screen) or moved the pointer by them (motion). The pointer after the report
/// tells: it stands where the one would leave it and not where the other would. Where both would
/// leave it in the same place, the one that did not need the screen's edge to stop it there is
/// taken (a jump into the bottom right corner is a position); where that tells nothing either (the
/// pointer at the screen's top left corner, or stopped by the edge either way) the report is taken
/// as `otherwise`: what the device's last report did.
CCPointerReport judgeVirtualReport(const CCVirtualReport& report, const CCScreenPlace& screen,
                                   CCPointerReport otherwise);

} // namespace kvengine
