#pragma once
// SDL's video subsystem, shared by the window and the desktop questions.

namespace kvengine {

/// Starts SDL's video subsystem once for the whole process and keeps it to the end. False, with a
/// log line, when it cannot start; a later call tries again.
///
/// Stopping video and starting it again is not harmless: on X11 a second start can fail to reach
/// the display and SDL then falls back to its offscreen driver, so the game would run without a
/// visible window.
bool startSDLVideo();

} // namespace kvengine
