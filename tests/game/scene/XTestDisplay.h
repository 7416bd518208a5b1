#pragma once
// A real X server for one test program (Xvfb, started by the test) and a hand on its pointer
// through XTest, as a player's devices move it: a mouse sends motion, a virtual machine's pointer or
// a remote desktop sends positions. Each call returns once the server has carried it out, and the
// events it made for other clients (the game's window) have left the server before that answer.
// X11's own types stay in XTestDisplay.cpp.
#include <memory>
#include <string>

namespace kvscenetest {

class XTestDisplay {
public:
    /// Starts Xvfb with one screen of width x height pixels on a display number the server picks
    /// for itself, and connects to it. Null, with `why` said, when it cannot.
    static std::unique_ptr<XTestDisplay> start(int width, int height, std::string& why);
    /// Closes the connection and stops the server.
    ~XTestDisplay();
    XTestDisplay(const XTestDisplay&) = delete;
    XTestDisplay& operator=(const XTestDisplay&) = delete;

    /// The DISPLAY value for programs that are to use this server (":N").
    const std::string& name() const { return m_name; }

    /// The pointer to (x, y) screen pixels, as a device of positions puts it there.
    void moveTo(int x, int y);
    /// The pointer moved by (dx, dy), as a mouse moves it.
    void moveBy(int dx, int dy);
    /// A mouse's report of (dx, dy) units that the server accelerates by `gain`, as a real server
    /// would: the pointer goes gain times as far, stopped by the screen's edge, and what falls short
    /// of a pixel is kept for the next report. Xvfb accelerates no XTest motion, so the report goes
    /// as it is and the rest of the movement follows as a warp, which sends no device report: the
    /// device's raw motion says (dx, dy), the pointer's positions say the accelerated movement.
    void moveByAccelerated(int dx, int dy, double gain);
    /// The left button down or up.
    void pressLeft(bool down);
    /// Where the pointer stands, screen pixels.
    void pointer(int& x, int& y) const;
    /// Takes the input focus from every window, as another window or a desktop shortcut would.
    void takeFocusAway();

private:
    XTestDisplay() = default;
    void sync() const;

    int m_serverPid = -1;
    void* m_display = nullptr; // Display*
    std::string m_name;
    // The accelerated movement's fraction of a pixel not moved yet (moveByAccelerated).
    double m_restX = 0.0, m_restY = 0.0;
};

} // namespace kvscenetest
