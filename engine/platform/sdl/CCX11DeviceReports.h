#pragma once
// The pointing devices' own reports on X11, read from the X server's XInput 2 raw motion events.
// X11's headers stay in CCX11DeviceReports.cpp: their macros (None, Status, Bool...) clash with the
// engine's names.
#include "engine/platform/CCVirtualPointer.h"

#include <memory>

union SDL_Event;
struct SDL_Window;

namespace kvengine {

/// One report of a pointing device.
struct CCX11Report {
    enum class Kind {
        Motion,    ///< a device of relative axes: a mouse, a touch pad
        Positions, ///< a device of absolute axes (a tablet, a touch screen, a virtual machine's pointer)
        Either,    ///< the virtual pointer (XTest), which remote desktops drive by positions or by motion
    };
    Kind kind = Kind::Motion;
    /// The values as the device gave them (its x and y axes; 0 for an axis it left out).
    double valueX = 0.0, valueY = 0.0;
    /// The same values after the server's transformation (its pointer acceleration), screen pixels.
    double motionX = 0.0, motionY = 0.0;
};

/// Reads the raw motion events of the X server an SDL window is on. SDL hands every X event to an
/// event watcher as it reads it (SDL_SYSWMEVENT), where the event's data is still at hand, and
/// queues a copy of it among its own events, in the order the server sent them: the watcher keeps
/// each raw motion event's data, and take() gives it back as the copy comes out of SDL's queue,
/// so that a report comes in order with the presses, the releases and the pointer's positions.
/// The server sends raw motion whatever the pointer does and before the screen's edge stops it.
class CCX11DeviceReports {
public:
    /// The reader of `window`'s server; null when the window is no X11 window or the server has no
    /// XInput 2 (nothing is logged: the pull then stops at the screen's edge).
    static std::unique_ptr<CCX11DeviceReports> attach(SDL_Window* window);
    ~CCX11DeviceReports();
    CCX11DeviceReports(const CCX11DeviceReports&) = delete;
    CCX11DeviceReports& operator=(const CCX11DeviceReports&) = delete;

    /// Whether `event`, taken from SDL's queue, is a raw motion event's copy whose data was kept,
    /// and its report. Events that are not are left to the caller.
    bool take(const SDL_Event& event, CCX11Report& out);
    /// Whether `event`, still in SDL's queue, is a raw motion event's copy.
    bool isReport(const SDL_Event& event) const;
    /// A drag begins: the devices, and where the window stands on the screen, are asked again when
    /// next needed (a device unplugged leaves its number to the next; the window may have moved).
    void refresh();
    /// Where the client area stands on the screen, and the screen's size, as asked of the server
    /// since the last refresh (only the virtual pointer's reports need it).
    const CCScreenPlace& screenPlace();

    struct Impl;

private:
    explicit CCX11DeviceReports(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
    CCScreenPlace m_place;
    bool m_placeKnown = false;
};

} // namespace kvengine
