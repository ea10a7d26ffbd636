#include "engine/sdl/SdlWindow.h"

#include <algorithm>
#include <string>

#include <SDL.h>

namespace engine {

std::unique_ptr<SdlWindow> SdlWindow::Open(const std::string& title) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw SdlError(std::string("no display: ") + SDL_GetError());
    // With no display SDL falls back to drawing nowhere; only a caller who asked for that gets it.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw SdlError("SDL found no display, only its " + driver + " driver");
    }
    // A 9:16 window most of the display's height, at most the layout's own size.
    int height = 960;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) height = std::clamp(usable.h * 9 / 10, 480, 1920);
    int width = height * 9 / 16;
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw SdlError("the window does not open: " + reason);
    }
    SDL_SetWindowMinimumSize(window, 180, 320);
    // Not tied to the display's refresh: presenting would then block for up to a refresh while
    // input waits. The front end paces its drawing itself.
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::string reason = SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw SdlError("nothing can draw into the window: " + reason);
    }
    return std::unique_ptr<SdlWindow>(new SdlWindow(window, renderer));
}

SdlWindow::~SdlWindow() {
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

ScreenFit SdlWindow::Fit() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return ScreenFit(w, h);
}

Vector2 SdlWindow::ToLayout(Vector2 window) const {
    // On a high-density display the renderer's pixels are finer than the window's coordinates.
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    float sx = ww > 0 ? static_cast<float>(ow) / static_cast<float>(ww) : 1;
    float sy = wh > 0 ? static_cast<float>(oh) / static_cast<float>(wh) : 1;
    return Fit().ToLayout({window.x * sx, window.y * sy});
}

Vector2 SdlWindow::FractionToLayout(Vector2 fraction) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    return ToLayout({fraction.x * static_cast<float>(ww), fraction.y * static_cast<float>(wh)});
}

}  // namespace engine
