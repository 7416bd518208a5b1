#pragma once
// SDL's video subsystem, shared by the window and the desktop questions.

struct SDL_Window;

namespace kvengine {

/// Starts SDL's video subsystem once for the whole process and keeps it to the end. False, with a
/// log line, when it cannot start; a later call tries again.
///
/// Stopping video and starting it again is not harmless: on X11 a second start can fail to reach
/// the display and SDL then falls back to its offscreen driver, so the game would run without a
/// visible window.
bool startSDLVideo();

/// Where the pointer stands in the window's client area (pixels, outside it too), asked of the X
/// server: false when the window is no X11 window or the server does not answer. Kept in a file of
/// its own (CCX11Pointer.cpp), the one that sees X11's headers and their macros.
bool queryX11Pointer(SDL_Window* window, int& x, int& y);

} // namespace kvengine
