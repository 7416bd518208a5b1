#pragma once
// The current GL context of a drawing test presented as a full-screen window on a desktop of its
// size, so that the engine's own view maps the design's points onto it as on a player's screen
// (picture rectangle, scales, viewport, what lies past the design frame). The layout check and the
// tests of what a wide desktop shows draw through it.
#include "engine/platform/CCGLWindow.h"

namespace kvtest {

class DesktopWindow : public kvengine::CCGLWindow {
public:
    /// The context current in this process, `width` x `height` pixels: the desktop and the client
    /// area both.
    DesktopWindow(int width, int height) : m_width(width), m_height(height) {}

    bool create(const char*, bool, int, int) override {
        m_open = true;
        return true;
    }
    void destroy() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    bool hasGLContext() const override { return m_open; }
    void getDesktopSize(int& width, int& height) const override {
        width = m_width;
        height = m_height;
    }
    void getClientSize(int& width, int& height) const override {
        width = m_open ? m_width : 0;
        height = m_open ? m_height : 0;
    }
    void setClientSize(int, int) override {}
    void show() override {}
    // The fixture reads the back buffer: nothing is presented.
    void swapBuffers() override {}
    void setSystemCursorVisible(bool) override {}
    void getWorkArea(int& x, int& y, int& width, int& height) const override {
        x = y = 0;
        getDesktopSize(width, height);
    }
    void getFrameSize(int& width, int& height) const override { getClientSize(width, height); }
    void setPosition(int, int) override {}
    void raise() override {}
    void setMouseCaptured(bool) override {}
    void postCloseRequest() override {}
    bool poll(kvengine::CCPlatformEvent&) override { return false; }

private:
    int m_width;
    int m_height;
    bool m_open = false;
};

} // namespace kvtest
