#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/Math.h"
#include "engine/sdl/ScreenFit.h"

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

// SDL could not open what was asked of it; what() has SDL's reason.
class SdlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The game's window: phone-shaped and resizable, with a renderer that draws into it. SDL's video
// stays up while it is open.
class SdlWindow {
public:
    // Throws SdlError when there is no display to open it on.
    static std::unique_ptr<SdlWindow> Open(const std::string& title);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* Window() const { return window_; }
    SDL_Renderer* Renderer() const { return renderer_; }
    // The reference layout fitted to the renderer's output as it is now.
    ScreenFit Fit() const;
    // A point in window coordinates (mouse events) in the reference layout.
    Vector2 ToLayout(Vector2 window) const;
    // A point as fractions of the window (touch events) in the reference layout.
    Vector2 FractionToLayout(Vector2 fraction) const;

private:
    SdlWindow(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {}

    SDL_Window* window_;
    SDL_Renderer* renderer_;
};

}  // namespace engine
