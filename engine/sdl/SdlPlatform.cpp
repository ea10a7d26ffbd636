#include "engine/sdl/SdlPlatform.h"

#include <string>

#include <SDL.h>

#include "engine/Log.h"
#include "engine/sdl/PhoneAcceleration.h"
#include "engine/sdl/SdlWindow.h"
#include "engine/wearable/VirtualHeadWearable.h"

namespace engine {
namespace {

constexpr int kMouse = 0;
// Where a click lands while the head holds the mouse: off the layout, so on no button.
constexpr Vector2 kNowhere{-1, -1};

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

SdlPlatform::SdlPlatform(SdlWindow& window) : window_(window) {
    controllers_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!controllers_) Log::Info(std::string("No game controllers: ") + SDL_GetError());
}

SdlPlatform::~SdlPlatform() {
    HoldMouse(false);
    CloseController();
    if (controllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlPlatform::BeginFrame() {
    keys_.clear();
    down_.clear();
    swing_ = false;
    flickX_ = flickY_ = 0;
    VirtualHeadWearable* head = look_ ? look_() : nullptr;
    // A head newly given takes the mouse; one gone lets it go.
    if ((head != nullptr) != lookWas_) HoldMouse(head != nullptr);
    lookWas_ = head != nullptr;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (!eventTaker_ || !eventTaker_(e)) Handle(e, head);
    if (flickX_ * flickX_ + flickY_ * flickY_ >= kFlickPixels * kFlickPixels) swing_ = true;
}

void SdlPlatform::Handle(const SDL_Event& e, VirtualHeadWearable* head) {
    switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_KEYDOWN:
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_SPACE) swing_ = true;
            if (e.key.keysym.sym == SDLK_r && recentre_) recentre_();
            if (e.key.keysym.sym == SDLK_TAB && head) HoldMouse(!mouseHeld_);
            if (KeyCode key; KeyFor(e.key.keysym.sym, key)) keys_.insert(key);
            break;
        // Fingers come as their own events; SDL's mouse copies of them are left out.
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            if (e.motion.state & SDL_BUTTON_MMASK) {
                flickX_ += static_cast<float>(e.motion.xrel);
                flickY_ += static_cast<float>(e.motion.yrel);
            } else if (head && mouseHeld_) {
                head->Turn(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel));
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            if (e.button.button == SDL_BUTTON_RIGHT) swing_ = true;
            if (e.button.button == SDL_BUTTON_LEFT)
                Press(kMouse, mouseHeld_ ? kNowhere
                                         : window_.ToLayout({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) held_.Up(kMouse);
            break;
        case SDL_FINGERDOWN: Press(FingerId(e.tfinger.fingerId), window_.FractionToLayout({e.tfinger.x, e.tfinger.y})); break;
        case SDL_FINGERUP:
            if (auto it = fingers_.find(e.tfinger.fingerId); it != fingers_.end()) {
                held_.Up(it->second);
                fingers_.erase(it);
            }
            break;
        case SDL_CONTROLLERDEVICEADDED:
            if (!controller_) OpenController(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (controller_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_)) == e.cdevice.which)
                CloseController();
            break;
        default: break;
    }
}

void SdlPlatform::HoldMouse(bool held) {
    if (held == mouseHeld_) return;
    mouseHeld_ = held;
    // Where the system cannot hold the pointer, the head still turns with it, up to the window's edge.
    if (SDL_SetRelativeMouseMode(held ? SDL_TRUE : SDL_FALSE) != 0 && held)
        Log::Info(std::string("The mouse cannot be held for the head: ") + SDL_GetError());
}

void SdlPlatform::OpenController(int deviceIndex) {
    controller_ = SDL_GameControllerOpen(deviceIndex);
    if (!controller_) {
        Log::Error(std::string("The game controller does not open: ") + SDL_GetError());
        return;
    }
    accelerometer_ = SDL_GameControllerHasSensor(controller_, SDL_SENSOR_ACCEL) &&
                     SDL_GameControllerSetSensorEnabled(controller_, SDL_SENSOR_ACCEL, SDL_TRUE) == 0;
    const char* name = SDL_GameControllerName(controller_);
    Log::Info(std::string("Game controller: ") + (name ? name : "unnamed") +
              (accelerometer_ ? ", its motion swings the sword" : ", without motion sensors"));
}

void SdlPlatform::CloseController() {
    if (!controller_) return;
    SDL_GameControllerClose(controller_);
    controller_ = nullptr;
    accelerometer_ = false;
}

Vector3 SdlPlatform::Acceleration() const {
    constexpr Vector3 kRest{0, -1, 0};
    constexpr Vector3 kCut{3, 0, 0};
    if (accelerometer_) {
        float data[3] = {};
        if (SDL_GameControllerGetSensorData(controller_, SDL_SENSOR_ACCEL, data, 3) == 0) return PhoneAcceleration(data);
    }
    Vector3 still = phoneAcceleration_.value_or(kRest);
    return swing_ ? still + kCut : still;
}

void SdlPlatform::SetPhoneSword(bool heard, std::optional<Vector3> acceleration, std::optional<int> touches) {
    if (!heard) {
        phoneAcceleration_.reset();
        phoneTouches_ = 0;
        return;
    }
    if (acceleration) phoneAcceleration_ = acceleration;
    if (touches) phoneTouches_ = *touches;
}

void SdlPlatform::Vibrate() {
    constexpr Uint32 kVibration = 200;  // milliseconds
    if (controller_) SDL_GameControllerRumble(controller_, 0xffff, 0xffff, kVibration);
    if (vibrate_) vibrate_();
}

void SdlPlatform::Press(int id, Vector2 layout) {
    down_.push_back({id, layout});
    held_.Down(id);
}

int SdlPlatform::FingerId(std::int64_t finger) {
    auto [it, added] = fingers_.emplace(finger, nextFinger_);
    if (added) ++nextFinger_;
    return it->second;
}

void SdlPlatform::ClaimPointer(int id) { held_.Claim(id); }

int SdlPlatform::TouchCount() const {
    return held_.Unclaimed() + phoneTouches_;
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
