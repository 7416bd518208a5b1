#pragma once
// A frame drawn with depth although the window has no depth buffer.
//
// The window is made without one: nearly every frame lies in the plane z = 0, where the depth test
// can change no pixel, and a software GL pays for a bound depth buffer on every fragment and
// tile even with the test off (a mission frame cost about a tenth more with one). A frame that
// does need depth (a node given a vertex z, an active grid, a moved camera) is drawn into an
// offscreen colour and depth buffer the window's size instead, and copied onto the window at its
// end: the picture is the one a window with a depth buffer shows.

namespace kvengine {

class CCDepthFrame {
public:
    CCDepthFrame() = default;
    /// Leaves the GL objects alone: their context may be gone by then. The owner releases them
    /// while it is current.
    ~CCDepthFrame() = default;
    CCDepthFrame(const CCDepthFrame&) = delete;
    CCDepthFrame& operator=(const CCDepthFrame&) = delete;

    /// Whether the framebuffer bound now has no depth buffer of its own.
    static bool boundFramebufferLacksDepth();

    /// Binds a framebuffer of width x height pixels with colour and depth, made or remade to that
    /// size, so that what follows is drawn into it. False, with nothing bound and a log line the
    /// first time, when the GL cannot make one: the frame is then drawn without depth.
    [[nodiscard]] bool begin(int width, int height);
    /// Copies the frame begun onto the framebuffer that was bound before begin, and binds that
    /// one again. Nothing without a begin that succeeded.
    void end();
    /// Deletes the GL objects (their context must be current); the next begin makes them again.
    void release();

private:
    bool make(int width, int height);

    unsigned m_framebuffer = 0;
    unsigned m_colour = 0;
    unsigned m_depth = 0;
    int m_width = 0;
    int m_height = 0;
    int m_previous = 0;
    bool m_drawing = false;
    bool m_failureLogged = false;
};

} // namespace kvengine
