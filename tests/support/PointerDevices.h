#pragma once
// The pointing devices a player may hold, as the platform reports them to the engine's view through
// the headless window. Each moves the window's pointer as an X server does, and sends the events
// SDL makes of it on X11 with XInput 2 (seen under Xvfb through XTest, and read in SDL 2.26's
// source): the whole-program pointer test drives the real SDL window the same ways.
//
//   mouse           reports motion: the pointer moves by it and stops at the screen's edge; while
//                   the game holds the pointer (relative mode) every motion comes as such, past the
//                   edge too, and the pointer still moves by it inside the screen
//   remote desktop  puts the pointer at positions through XTest (so do input sharing programs):
//                   while held, SDL takes the positions themselves for motion, both axes at once
//   tablet          puts the pointer where it is (a graphics tablet; the tablet pointer a virtual
//                   machine gives): while held, SDL turns its absolute values into "motion" by
//                   subtracting each from the one before, in the tablet's own units (another scale
//                   and the other sign), starting from 0
//   silent          puts the pointer at positions and sends no raw device events at all (a
//                   pointer its driver warps): while held, nothing comes
//   touch screen    the platform's pointer made from the first finger: positions, flagged as a
//                   touch's; the finger, like the pointer, stays on the screen
#include "engine/platform/CCEGLView.h"
#include "engine/platform/CCGLWindow.h"

namespace kvtest {

enum class PointerDevice { Mouse, RemoteDesktop, Tablet, Silent, TouchScreen };

const char* pointerDeviceName(PointerDevice device);

/// One device held by a test's hand. Positions are client pixels of a full-screen window (the
/// screen); the hand may go past the screen's edge, the pointer may not.
class HeadlessPointer {
public:
    /// The tablet's units per pixel.
    static constexpr int kTabletUnits = 34;

    HeadlessPointer(kvengine::CCHeadlessWindow& window, kvengine::CCEGLView& view, PointerDevice device);

    /// The hand brings the device where, unstopped, the pointer would stand at (x, y).
    void moveTo(int x, int y);
    void press();
    void release();

    PointerDevice device() const { return m_device; }
    int pointerX() const;
    int pointerY() const;

private:
    void send(const kvengine::CCPlatformEvent& event) { m_view.handleEvent(event); }
    unsigned flags() const;

    kvengine::CCHeadlessWindow& m_window;
    kvengine::CCEGLView& m_view;
    PointerDevice m_device;
    int m_handX = 0, m_handY = 0;
    bool m_pressed = false;
    // What SDL keeps of the tablet's last values while the pointer was held.
    int m_tabletX = 0, m_tabletY = 0;
};

} // namespace kvtest
