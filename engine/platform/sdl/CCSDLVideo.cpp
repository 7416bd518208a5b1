#include "engine/platform/sdl/CCSDLVideo.h"

#include "engine/platform/CCGLWindow.h"
#include "engine/platform/CCPlatformLog.h"

#include <SDL2/SDL.h>

namespace kvengine {

namespace {
int g_videoStarts = 0;
}

bool startSDLVideo() {
    if (g_videoStarts > 0) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        platformLog("video: start-up failed: %s", SDL_GetError());
        return false;
    }
    // SDL falls back to a driver without a display when the desktop's cannot start; unasked, that
    // would be a game running in a window nobody sees.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const char* driver = SDL_GetCurrentVideoDriver();
    if ((asked == nullptr || asked[0] == '\0') && driver != nullptr &&
        (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
        platformLog("video: the display could not be reached (SDL chose its %s driver)", driver);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    ++g_videoStarts;
    return true;
}

int platformVideoStarts() {
    return g_videoStarts;
}

} // namespace kvengine
