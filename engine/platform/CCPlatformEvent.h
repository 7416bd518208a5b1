#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>

namespace kvengine {

/// Keys the engine reacts to. The platform backend translates its own key symbols into these
/// (see CCKeyTable); every other key arrives as Unknown.
enum class CCKey : int {
    Unknown = 0,
    Escape,
    Right,
    Left,
    Up,
    Down,
    A,
    D,
    Q,
    S,
    W,
    Z,
    KeypadPlus,
    KeypadMinus,
    Space,
    Backspace,
    Return,
    Alt,
    Count
};

/// Mouse button and modifier bits carried by mouse events (the state while the event happened).
enum CCMouseFlags : unsigned {
    kCCMouseLeft = 1u,
    kCCMouseRight = 2u,
    kCCMouseShift = 4u,
    kCCMouseControl = 8u,
    kCCMouseMiddle = 16u,
    /// The event comes from a touch screen, as the platform turns its first finger into the pointer:
    /// the positions are the finger's, and there is no motion past the screen's edge.
    kCCMouseTouch = 64u,
};

/// What a pointing device's report did to the pointer (CCEventType::PointerReport).
enum class CCPointerReport : int {
    /// Its motion moved the pointer (a mouse, a touch pad): the pointer went by the report's
    /// motion, as far as the screen's edge let it.
    Motion,
    /// It put the pointer at a position (a tablet, a touch screen, the pointer of a virtual machine
    /// or of a remote desktop): the pointer's position that follows is all it says.
    Positions,
};

enum class CCEventType : int {
    None = 0,
    Quit,        ///< the platform asks the program to end now
    WindowClose, ///< the user closed the window: the director purges in its next frame
    FocusGained,
    FocusLost,
    WindowShown,
    KeyDown,    ///< `key`; auto-repeat sends one KeyDown per repeat
    SysKeyDown, ///< a key pressed while Alt is held, or Alt itself
    SysKeyUp,
    TextInput,  ///< `text`: UTF-8, NUL-terminated
    MouseMove,  ///< `x`, `y`, `flags`
    MouseDown,  ///< left button pressed at `x`, `y`; `flags` include kCCMouseLeft
    MouseUp,    ///< left button released at `x`, `y`
    MouseWheel, ///< `wheel`: > 0 forward, < 0 backward
    /// One report of a pointing device, as the window system read it from the device: `report`
    /// says what it did, and for CCPointerReport::Motion `motionX`, `motionY` are the movement it
    /// asked of the pointer, client pixels, with the pointer's acceleration applied and before the
    /// screen's edge stopped any of it. It comes in order with the pointer's own events (before the
    /// MouseMove of the position it led to), also while a button is held. Only platforms that can
    /// read the devices send it (X11 with XInput 2).
    PointerReport,
};

/// One input or window event, free of any platform type. Positions are window client pixels
/// with the origin at the top left; they may be negative (a drag past the left or top edge).
struct CCPlatformEvent {
    CCEventType type = CCEventType::None;
    CCKey key = CCKey::Unknown;
    int x = 0;
    int y = 0;
    /// PointerReport: what the device's report did, and its motion (see CCEventType::PointerReport).
    CCPointerReport report = CCPointerReport::Motion;
    double motionX = 0.0;
    double motionY = 0.0;
    unsigned flags = 0;
    int wheel = 0;
    char text[32] = {};

    static CCPlatformEvent make(CCEventType type) {
        CCPlatformEvent e;
        e.type = type;
        return e;
    }
    static CCPlatformEvent keyDown(CCKey key) {
        CCPlatformEvent e = make(CCEventType::KeyDown);
        e.key = key;
        return e;
    }
    static CCPlatformEvent mouse(CCEventType type, int x, int y, unsigned flags) {
        CCPlatformEvent e = make(type);
        e.x = x;
        e.y = y;
        e.flags = flags;
        return e;
    }
    /// A pointing device's report that moved the pointer by (dx, dy) client pixels, edge or not.
    static CCPlatformEvent motionReport(double dx, double dy) {
        CCPlatformEvent e = make(CCEventType::PointerReport);
        e.report = CCPointerReport::Motion;
        e.motionX = dx;
        e.motionY = dy;
        return e;
    }
    /// A pointing device's report that put the pointer at a position (the MouseMove that follows).
    static CCPlatformEvent positionReport() {
        CCPlatformEvent e = make(CCEventType::PointerReport);
        e.report = CCPointerReport::Positions;
        return e;
    }
    /// Text longer than the buffer is cut at a character boundary.
    static CCPlatformEvent textInput(const char* utf8);
};

/// Where the run loop takes its events from.
class CCEventSource {
public:
    virtual ~CCEventSource() = default;
    /// Takes the next waiting event into `out`; false when none is waiting (never blocks).
    virtual bool poll(CCPlatformEvent& out) = 0;
};

/// Events pushed by code: the headless backend and tests.
class CCQueuedEventSource : public CCEventSource {
public:
    bool poll(CCPlatformEvent& out) override;
    void push(const CCPlatformEvent& event) { m_events.push_back(event); }
    size_t pending() const { return m_events.size(); }
    void clear() { m_events.clear(); }

private:
    std::deque<CCPlatformEvent> m_events;
};

} // namespace kvengine
