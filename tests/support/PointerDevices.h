#pragma once
// The pointing devices a player may hold, as the platform reports them to the engine's view through
// the headless window. Each moves the window's pointer as an X server does, and sends the events
// SDL makes of it on X11 with XInput 2 (seen under Xvfb through XTest, and read in SDL 2.26's
// source): the whole-program pointer test drives the real SDL window the same ways.
//
//   mouse           reports motion: the pointer moves by it, times the pointer's acceleration
//                   (MouseTraits::gain), and stops at the screen's edge; while the game holds the
//                   pointer (relative mode) every motion comes as such, unaccelerated and past the
//                   edge too, and the pointer still moves by it inside the screen. Its events may be
//                   read a frame after the pointer is seen to move, or a frame before
//                   (MouseTraits::timing): the X server moves the pointer as it sends them.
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

/// When a mouse's events are read against when its pointer is seen to move.
enum class MotionTiming {
    WithThePointer, ///< in the same frame
    Late,           ///< a frame later: the pointer was asked before they were read
    Early,          ///< a frame earlier: they were read before the pointer was asked to move
};

/// A mouse as the X server makes of it.
struct MouseTraits {
    /// The pointer's movement per unit of motion (the pointer's acceleration, or deceleration).
    double gain = 1.0;
    MotionTiming timing = MotionTiming::WithThePointer;
    /// Above 0, the gain applies only to a move of more units than this, as the X server's own
    /// acceleration does; a slower move goes unaccelerated.
    double threshold = 0.0;
};

/// One device held by a test's hand. Positions are client pixels of a full-screen window (the
/// screen); the hand may go past the screen's edge, the pointer may not.
class HeadlessPointer {
public:
    /// The tablet's units per pixel.
    static constexpr int kTabletUnits = 34;

    HeadlessPointer(kvengine::CCHeadlessWindow& window, kvengine::CCEGLView& view, PointerDevice device,
                    MouseTraits mouse = {});

    /// The hand brings the device where, unstopped, the pointer would stand at (x, y): for a
    /// mouse, the hand goes (x, y) less where it was in units of motion, which move the pointer by
    /// the mouse's gain.
    void moveTo(int x, int y);
    /// What waits of a move (its events, or the pointer's movement; see MotionTiming) happens now:
    /// as the next move begins, and before a button.
    void catchUp();
    void press();
    void release();

    PointerDevice device() const { return m_device; }
    /// Where the pointer would stand on a screen without edges: for a mouse, where it was pressed
    /// plus every motion times its gain since; for any other device, the pointer.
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
    // What the X server keeps of an accelerated motion that moved the pointer by less than a pixel.
    double m_remainderX = 0.0, m_remainderY = 0.0;
    // A move's part that waits for the next frame: its event, or the pointer's new position.
    bool m_eventWaits = false;
    kvengine::CCPlatformEvent m_waitingEvent;
    bool m_pointerWaits = false;
    int m_waitingX = 0, m_waitingY = 0;
    bool m_pressed = false;
    double m_edgelessX = 0.0, m_edgelessY = 0.0;
    // What SDL keeps of the tablet's last values while the pointer was held.
    int m_tabletX = 0, m_tabletY = 0;
};

} // namespace kvtest
