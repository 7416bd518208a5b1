/*
 * Answers desktop questions through SDL: the program's folder, the screen's physical size, the
 * icon of the window with the current GL context, and opening an address in the system browser.
 * Each failure is logged through platformLog and gives an empty string or false.
 */
#include "engine/platform/CCDesktop.h"

#include "engine/platform/CCPlatformLog.h"
#include "engine/platform/sdl/CCSDLVideo.h"

#include <SDL2/SDL.h>

namespace kvengine {

std::string programFolder() {
    char* base = SDL_GetBasePath();
    if (base == nullptr) {
        platformLog("desktop: the program's folder is unknown: %s", SDL_GetError());
        return "";
    }
    std::string folder = base;
    SDL_free(base);
    // A trailing slash lets file names be appended directly; an empty folder stays empty.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

bool screenPhysicalSize(float& widthMillimetres, float& heightMillimetres) {
    // Asking for displays needs video. It stays started for the window that follows: a second
    // start may not reach the same display.
    if (!startSDLVideo()) return false;
    bool known = false;
    SDL_DisplayMode mode;
    float horizontalDpi = 0.0f;
    float verticalDpi = 0.0f;
    // Only display 0 is asked; on any failure or non-positive value, the outputs are left as they
    // were.
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0 &&
        SDL_GetDisplayDPI(0, nullptr, &horizontalDpi, &verticalDpi) == 0 && horizontalDpi > 0.0f &&
        verticalDpi > 0.0f) {
        // Pixels over dots per inch give inches, times 25.4 gives millimetres: 1920 pixels at 96
        // dpi is 508 mm.
        widthMillimetres = static_cast<float>(mode.w) / horizontalDpi * 25.4f;
        heightMillimetres = static_cast<float>(mode.h) / verticalDpi * 25.4f;
        known = true;
    }
    return known;
}

bool setCurrentWindowIcon(const unsigned char* rgba, int width, int height) {
    // With no GL context current there is no window, and no icon is set.
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (window == nullptr || rgba == nullptr || width <= 0 || height <= 0) {
        platformLog("desktop: window icon not set (no window or no picture)");
        return false;
    }
    // The surface borrows the caller's pixels in tightly packed rows of width × 4 bytes; it is
    // freed as soon as the icon is set.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(rgba), width, height,
                                                              32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        platformLog("desktop: window icon not set: %s", SDL_GetError());
        return false;
    }
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
    return true;
}

bool openWebPageInSystemBrowser(const std::string& address) {
    if (SDL_OpenURL(address.c_str()) != 0) {
        platformLog("desktop: the browser did not take %s: %s", address.c_str(), SDL_GetError());
        return false;
    }
    return true;
}

} // namespace kvengine
