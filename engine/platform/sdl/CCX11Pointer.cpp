// The pointer's position asked of the X server. X11's headers define macros (None, Status, Bool,
// True...) that clash with the engine's names, so they stay in this file, which is compiled on its
// own, outside the folder's unit (CMakeLists.txt).
#include "engine/platform/sdl/CCSDLVideo.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

namespace kvengine {

bool queryX11Pointer(SDL_Window* window, int& x, int& y) {
    if (window == nullptr) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    ::Window root = 0, child = 0;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned int buttons = 0;
    if (!XQueryPointer(info.info.x11.display, info.info.x11.window, &root, &child, &rootX, &rootY, &windowX,
                       &windowY, &buttons))
        return false;
    x = windowX;
    y = windowY;
    return true;
}

} // namespace kvengine
