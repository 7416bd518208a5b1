#include "XTestDisplay.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kvscenetest {

namespace {
Display* xDisplay(void* display) {
    return static_cast<Display*>(display);
}

// Ends the server and waits for it.
void stopServer(int pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}
} // namespace

std::unique_ptr<XTestDisplay> XTestDisplay::start(int width, int height, std::string& why) {
    // The server writes its display number to -displayfd once it takes connections: no waiting.
    int ready[2];
    if (pipe(ready) != 0) {
        why = std::string("no pipe: ") + std::strerror(errno);
        return nullptr;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const std::string fd = std::to_string(ready[1]);
    const pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        // Its chatter stays out of the test's output.
        if (std::freopen("/dev/null", "w", stderr) == nullptr) _exit(126);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ready[1]);
    if (pid < 0) {
        close(ready[0]);
        why = std::string("cannot start Xvfb: ") + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<XTestDisplay> display(new XTestDisplay());
    display->m_serverPid = pid;
    std::string number;
    char c = 0;
    while (read(ready[0], &c, 1) == 1 && c != '\n')
        number.push_back(c);
    close(ready[0]);
    if (number.empty()) {
        why = "Xvfb did not start (is it installed? scripts/install-deps.sh installs it)";
        return nullptr;
    }
    display->m_name = ":" + number;
    display->m_display = XOpenDisplay(display->m_name.c_str());
    int event = 0, error = 0, major = 0, minor = 0;
    if (display->m_display == nullptr ||
        !XTestQueryExtension(xDisplay(display->m_display), &event, &error, &major, &minor)) {
        why = "no connection to Xvfb on " + display->m_name + ", or no XTest there";
        return nullptr;
    }
    return display;
}

XTestDisplay::~XTestDisplay() {
    if (m_display != nullptr) XCloseDisplay(xDisplay(m_display));
    stopServer(m_serverPid);
}

void XTestDisplay::sync() const {
    // The server answers once it has carried out every request before; the events those made for
    // the game's connection are flushed to it before this answer.
    XSync(xDisplay(m_display), False);
}

void XTestDisplay::moveTo(int x, int y) {
    XTestFakeMotionEvent(xDisplay(m_display), 0, x, y, CurrentTime);
    sync();
}

void XTestDisplay::moveBy(int dx, int dy) {
    // A device's events come a millisecond apart at least, and SDL drops a raw motion of the same
    // time and values as the one before as a copy: the server holds this one back a millisecond,
    // so that two equal steps never share a time.
    XTestFakeRelativeMotionEvent(xDisplay(m_display), dx, dy, 1);
    sync();
}

void XTestDisplay::moveByAccelerated(int dx, int dy, double gain) {
    moveBy(dx, dy);
    // The server moves the pointer by the whole accelerated movement in one go, which the raw
    // report above began: the warp goes the rest of the way, from where the edge let the report
    // take the pointer, and is stopped by the edge in turn.
    m_restX += (gain - 1.0) * dx;
    m_restY += (gain - 1.0) * dy;
    const int warpX = static_cast<int>(std::trunc(m_restX));
    const int warpY = static_cast<int>(std::trunc(m_restY));
    m_restX -= warpX;
    m_restY -= warpY;
    if (warpX == 0 && warpY == 0) return;
    XWarpPointer(xDisplay(m_display), None, None, 0, 0, 0, 0, warpX, warpY);
    sync();
}

void XTestDisplay::pressLeft(bool down) {
    XTestFakeButtonEvent(xDisplay(m_display), 1, down ? True : False, CurrentTime);
    sync();
}

void XTestDisplay::pointer(int& x, int& y) const {
    Display* display = xDisplay(m_display);
    Window root = 0, child = 0;
    int windowX = 0, windowY = 0;
    unsigned int buttons = 0;
    x = y = -1;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &windowX, &windowY, &buttons);
}

void XTestDisplay::takeFocusAway() {
    XSetInputFocus(xDisplay(m_display), None, RevertToNone, CurrentTime);
    sync();
}

} // namespace kvscenetest
