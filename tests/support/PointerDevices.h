#pragma once
// The pointing devices a player may hold, as the platform reports them to the engine's view through
// the headless window. Each moves the window's pointer as an X server does, and sends the events
// the SDL window makes of it on X11 with XInput 2 (engine/platform/sdl: SDL's own events, and each
// device's raw report read beside them), in the order the server sends them: a report, then the
// pointer's position it led to. The whole-program pointer test drives the real SDL window under
// Xvfb the same ways.
//
//   mouse           reports motion: the server accelerates it (MouseTraits: a constant gain, a gain
//                   past a threshold as X's own acceleration, or a smooth curve as libinput's), and
//                   the pointer moves by the accelerated motion, what falls short of a pixel kept
//                   for the next, and stops at the screen's edge; the report carries the
//                   accelerated motion whole. Its events may be read a frame apart
//                   (MouseTraits::timing)
//   remote desktop  puts the pointer at positions through XTest (so do input sharing programs): the
//                   SDL window judges its reports positions
//   tablet          puts the pointer where it is (a graphics tablet; the tablet pointer a virtual
//                   machine gives): a device of absolute axes, whose reports are positions
//   silent          puts the pointer at positions and sends no reports at all (a pointer its driver
//                   warps, or a platform that reads no device: Wayland)
//   touch screen    the platform's pointer made from the first finger: positions, flagged as a
//                   touch's, each after a report of positions (the server's emulated pointer)
#include "engine/platform/CCEGLView.h"
#include "engine/platform/CCGLWindow.h"

namespace kvtest {

enum class PointerDevice { Mouse, RemoteDesktop, Tablet, Silent, TouchScreen };

const char* pointerDeviceName(PointerDevice device);

/// How a mouse's move is split between the frames that read it.
enum class MotionTiming {
    WithThePointer, ///< its report and the pointer's position, in the frame the hand moved
    Late,           ///< both a frame later: read after the frame the hand moved in
    Early,          ///< its report in the frame the hand moved, the position a frame later
};

/// A mouse's acceleration as the X server applies it.
struct MouseTraits {
    /// The pointer's movement per unit of motion (the acceleration, or a deceleration below 1).
    double gain = 1.0;
    MotionTiming timing = MotionTiming::WithThePointer;
    /// Above 0, the gain applies only to a move of more units than this, as the X server's own
    /// acceleration does (2 past 4 units by default); a slower move goes unaccelerated.
    double threshold = 0.0;
    /// The gain grows smoothly with the move's speed, from 1 for a slow move toward `gain` for a
    /// fast one, as libinput's curve does (threshold unused).
    bool smooth = false;

    /// The pointer's movement per unit for a move of `units`.
    double gainAt(double units) const;
};

/// One device held by a test's hand. Positions are client pixels of a full-screen window (the
/// screen); the hand may go past the screen's edge, the pointer may not.
class HeadlessPointer {
public:
    HeadlessPointer(kvengine::CCHeadlessWindow& window, kvengine::CCEGLView& view, PointerDevice device,
                    MouseTraits mouse = {});

    /// The hand brings the device where, unstopped, the pointer would stand at (x, y): for a
    /// mouse, the hand goes (x, y) less where it was in units of motion, which move the pointer by
    /// the mouse's gain at that speed.
    void moveTo(int x, int y);
    /// What waits of a move (see MotionTiming) is read now: as the next move begins, and before a
    /// button.
    void catchUp();
    void press();
    void release();

    PointerDevice device() const { return m_device; }
    /// Where the pointer would stand on a screen without edges: for a mouse, where it was pressed
    /// plus every motion since as the server accelerated it; for any other device, the pointer.
    double edgelessX() const;
    double edgelessY() const;
    int pointerX() const;
    int pointerY() const;

private:
    void send(const kvengine::CCPlatformEvent& event) { m_view.handleEvent(event); }
    unsigned flags() const;

    kvengine::CCHeadlessWindow& m_window;
    kvengine::CCEGLView& m_view;
    PointerDevice m_device;
    MouseTraits m_mouse;
    int m_handX = 0, m_handY = 0;
    // Where the server keeps the mouse's pointer, to a fraction of a pixel.
    double m_exactX = 0.0, m_exactY = 0.0;
    // The events of a move that wait for the next frame (see MotionTiming).
    static constexpr int kMostWaiting = 2;
    kvengine::CCPlatformEvent m_waiting[kMostWaiting];
    int m_waitingCount = 0;
    bool m_pressed = false;
    double m_edgelessX = 0.0, m_edgelessY = 0.0;
};

} // namespace kvtest
