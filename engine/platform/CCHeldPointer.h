#pragma once
#include "engine/platform/CCPlatformEvent.h"

#include <array>

namespace kvengine {

/// The touch of a drag that follows the mouse's motion (CCEGLView::followMouseMotion), worked out
/// from the press on, in the order the platform reports them, from where the pointer stands and
/// from each pointing device's own reports (CCEventType::PointerReport).
///
/// A device that moves the pointer by its motion (a mouse, a touch pad) takes the touch where its
/// pointer would stand on a screen without edges: the press point plus every motion it reported
/// since, as the window system accelerated it. The screen's edge stops the pointer, not the touch;
/// out past the edge and back the same way is back where it went out. A device that puts the
/// pointer at positions (a tablet, a touch screen, a virtual machine's or a remote desktop's
/// pointer) takes the touch where the pointer stands, and so does a drag without reports (a
/// platform that cannot read the devices: the touch stops at the screen's edge). Motion after a
/// position goes on from that position.
///
/// Pure arithmetic on what it is told: no window, no clock.
class CCHeldPointer {
public:
    /// What the drag's reports showed of its device: the last one's kind.
    enum class Device {
        Unknown,   ///< no report yet
        Motion,    ///< its motion moves the pointer: a mouse, a touch pad
        Positions, ///< it puts the pointer where it is: a tablet, a virtual machine's, a remote desktop's
    };

    /// A drag begins: pressed at (x, y) client pixels.
    void begin(int x, int y);
    /// The pointer now stands at (x, y) client pixels, as the platform reports it.
    void addPosition(int x, int y);
    /// One report of a pointing device: for CCPointerReport::Motion, the pointer's movement it asked
    /// for, client pixels, before the screen's edge stopped any of it.
    void addReport(CCPointerReport report, double dx, double dy);

    Device device() const { return m_device; }
    /// Where the touch stands, client pixels (past the client area too).
    int touchX() const;
    int touchY() const;

private:
    std::array<double, 2> m_touch{};
    Device m_device = Device::Unknown;
};

} // namespace kvengine
