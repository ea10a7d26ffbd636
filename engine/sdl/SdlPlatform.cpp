#include "engine/sdl/SdlPlatform.h"

#include <string>

#include <SDL.h>

#include "engine/Log.h"
#include "engine/sdl/SdlWindow.h"

namespace engine {
namespace {

constexpr int kMouse = 0;

bool KeyFor(SDL_Keycode key, KeyCode& out) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK: out = KeyCode::Escape; return true;
        case SDLK_MINUS:
        case SDLK_KP_MINUS: out = KeyCode::Minus; return true;
        case SDLK_EQUALS:
        case SDLK_KP_EQUALS: out = KeyCode::Equals; return true;
        case SDLK_c: out = KeyCode::C; return true;
        default: return false;
    }
}

}  // namespace

void SdlPlatform::BeginFrame() {
    keys_.clear();
    down_.clear();
    swing_ = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: quit_ = true; break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_SPACE && !e.key.repeat) swing_ = true;
                if (e.key.keysym.sym == SDLK_r && !e.key.repeat && recentre_) recentre_();
                if (KeyCode key; !e.key.repeat && KeyFor(e.key.keysym.sym, key))
                    if (key != KeyCode::Escape || !backTaker_ || !backTaker_()) keys_.insert(key);
                break;
            // Fingers come as their own events; SDL's mouse copies of them are left out.
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_RIGHT && e.button.which != SDL_TOUCH_MOUSEID) swing_ = true;
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    Press(kMouse, window_.ToLayout({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) held_.erase(kMouse);
                break;
            case SDL_FINGERDOWN: Press(FingerId(e.tfinger.fingerId), window_.FractionToLayout({e.tfinger.x, e.tfinger.y})); break;
            case SDL_FINGERUP:
                if (auto it = fingers_.find(e.tfinger.fingerId); it != fingers_.end()) {
                    held_.erase(it->second);
                    fingers_.erase(it);
                }
                break;
            default: break;
        }
    }
}

Vector3 SdlPlatform::Acceleration() const {
    constexpr Vector3 kRest{0, -1, 0};
    constexpr Vector3 kCut{3, 0, 0};
    return swing_ ? kRest + kCut : kRest;
}

void SdlPlatform::Press(int id, Vector2 layout) {
    down_.push_back({id, layout});
    held_[id] = false;
}

int SdlPlatform::FingerId(std::int64_t finger) {
    auto [it, added] = fingers_.emplace(finger, nextFinger_);
    if (added) ++nextFinger_;
    return it->second;
}

void SdlPlatform::ClaimPointer(int id) {
    if (auto it = held_.find(id); it != held_.end()) it->second = true;
}

int SdlPlatform::TouchCount() const {
    int n = 0;
    for (auto& [id, claimed] : held_)
        if (!claimed) ++n;
    return n;
}

void SdlPlatform::SetSleepTimeout(int timeout) {
    sleepTimeout_ = timeout;
    if (timeout == kNeverSleep) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

Resolution SdlPlatform::CurrentResolution() const {
    // The layout's area on screen: its shape is the layout's whatever the window's.
    Rect area = window_.Fit().Area();
    return {static_cast<int>(area.width), static_cast<int>(area.height)};
}

void SdlPlatform::OpenURL(std::string_view url) {
    if (SDL_OpenURL(std::string(url).c_str()) != 0)
        Log::Error("The address " + std::string(url) + " could not be opened: " + SDL_GetError());
}

}  // namespace engine
