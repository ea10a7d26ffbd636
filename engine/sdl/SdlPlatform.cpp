/*
 * Turns SDL's events into the input, motion and system services the game asks of its platform.
 * BeginFrame drains the event queue once a frame, offering each event to the taker first; what is
 * left goes through Handle, which passes keys, clicks, fingers and sticks to input_ and keeps the
 * list of open controllers. One controller of that list is in use at a time, and UseController and
 * CloseController keep controller_ and accelerometer_ in step with it. The two last-used flags,
 * set while events are handled, later decide what Controls answers.
 */
#include "engine/sdl/SdlPlatform.h"

#include <string>

#include <SDL.h>

#include "engine/Log.h"
#include "engine/Trace.h"
#include "engine/sdl/PhoneAcceleration.h"
#include "engine/sdl/SdlWindow.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// How far a stick must lean, of SDL's 32767, to count as the player taking up its controller.
constexpr int kStickMoved = 16000;

// Gives the engine's key for an SDL key; false leaves out unset, so it must not be read then.
bool KeyFor(SDL_Keycode key, Uint16 mods, KeyCode& out) {
    // C is handled in the switch, because the letters counted from KeyCode::A run on without it.
    // Letters after it move down by one: D is 3 places from A in SDL, so it becomes A + 2.
    if (key >= SDLK_a && key <= SDLK_z && key != SDLK_c) {
        int index = static_cast<int>(key - SDLK_a) - (key > SDLK_c ? 1 : 0);
        out = static_cast<KeyCode>(static_cast<int>(KeyCode::A) + index);
        return true;
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        out = static_cast<KeyCode>(static_cast<int>(KeyCode::Num0) + (key - SDLK_0));
        return true;
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        out = static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
        return true;
    }
    switch (key) {
        // SDL reports Shift+Tab as plain Tab with a modifier, so the modifier is what tells the
        // two apart.
        case SDLK_TAB: out = (mods & KMOD_SHIFT) ? KeyCode::BackTab : KeyCode::Tab; return true;
        case SDLK_UP: out = KeyCode::Up; return true;
        case SDLK_DOWN: out = KeyCode::Down; return true;
        case SDLK_LEFT: out = KeyCode::Left; return true;
        case SDLK_RIGHT: out = KeyCode::Right; return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: out = KeyCode::Return; return true;
        case SDLK_SPACE: out = KeyCode::Space; return true;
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
    input_.SetPointerHold([this](bool held) { HoldMouse(held); });
    // A failure here is only logged, and the game runs on without controllers. The flag keeps the
    // destructor from shutting down a subsystem that never started.
    controllers_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!controllers_) Log::Info(std::string("No game controllers: ") + SDL_GetError());
}

SdlPlatform::~SdlPlatform() {
    // The order matters: the pointer is let go first, then each controller is closed while its
    // subsystem is still up. CloseController erases the entry it is given, which is what ends the
    // loop.
    if (input_.PointerHeld()) HoldMouse(false);
    while (!pads_.empty()) CloseController(pads_.back().instanceId);
    if (controllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlPlatform::BeginFrame() {
    // The head is asked for before any event is handled, so the whole frame's mouse motion is
    // judged against the same one.
    input_.BeginFrame(look_ ? look_() : nullptr);
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (!eventTaker_ || !eventTaker_(e)) Handle(e);
    // Without a current world there is no frame time to measure by, so the frame counts as taking
    // none.
    input_.EndFrame(World::HasCurrent() ? World::Current().UnscaledDeltaTime() : 0.0);
}

void SdlPlatform::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key's repeats are dropped: it goes down once and comes up once.
            if (e.key.repeat) break;
            // A key press clears both flags, which makes Controls fall through to the plain
            // keyboard.
            if (e.type == SDL_KEYDOWN) padLastUsed_ = mouseLastUsed_ = false;
            KeyCode key;
            bool named = KeyFor(e.key.keysym.sym, e.key.keysym.mod, key);
            // The raw SDL code is passed even for a key the engine has no name for.
            input_.Key(static_cast<int>(e.key.keysym.sym), named ? std::optional<KeyCode>(key) : std::nullopt,
                       e.type == SDL_KEYDOWN);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // Whichever the player last picked up is the one in use; its buttons are the ones heard.
            if (e.type == SDL_CONTROLLERBUTTONDOWN) {
                // The switch comes before the press is passed on: UseController ends what the
                // former controller held, and in the other order it would end this press too.
                UseController(e.cbutton.which);
                padLastUsed_ = true;
            }
            input_.ControllerButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        // Fingers come as their own events; SDL's mouse copies of them are left out.
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            // Only the held pointer turns a head: a mouse nudged on a menu is not taken up.
            if (input_.PointerHeld()) mouseLastUsed_ = true;
            input_.MouseMotion(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel),
                               (e.motion.state & SDL_BUTTON_MMASK) != 0, e.motion.timestamp);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            if (e.type == SDL_MOUSEBUTTONDOWN) padLastUsed_ = false, mouseLastUsed_ = true;
            using Mouse = DesktopInput::Mouse;
            // Any button that is neither left nor right counts as the middle one.
            Mouse button = e.button.button == SDL_BUTTON_LEFT    ? Mouse::Left
                           : e.button.button == SDL_BUTTON_RIGHT ? Mouse::Right
                                                                 : Mouse::Middle;
            input_.MouseButton(button, e.type == SDL_MOUSEBUTTONDOWN,
                               window_.ToLayout({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}));
            break;
        }
        case SDL_FINGERDOWN: input_.Press(FingerId(e.tfinger.fingerId), window_.FractionToLayout({e.tfinger.x, e.tfinger.y})); break;
        case SDL_FINGERUP:
            // Looked up without adding: a finger whose press never came here, as when the event
            // taker took it, has no entry and its release is ignored.
            if (auto it = fingers_.find(e.tfinger.fingerId); it != fingers_.end()) {
                input_.Release(it->second);
                fingers_.erase(it);
            }
            break;
        // SDL gives a device index when a controller is added but an instance id when one is
        // removed, hence the different parameters of the two methods.
        case SDL_CONTROLLERDEVICEADDED: OpenController(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: CloseController(e.cdevice.which); break;
        case SDL_CONTROLLERAXISMOTION:
            // A stick's drift is not a move.
            if (e.caxis.value > kStickMoved || e.caxis.value < -kStickMoved) {
                UseController(e.caxis.which);
                padLastUsed_ = true;
            }
            // The stick of the controller in use turns the head; another one's drift does not.
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX && e.caxis.which == ControllerInUse())
                input_.Stick(static_cast<float>(e.caxis.value) / 32767.0f, 0);
            break;
        case SDL_CONTROLLERTOUCHPADDOWN: UseController(e.ctouchpad.which); break;
        default: break;
    }
}

void SdlPlatform::HoldMouse(bool held) {
    // Where the system cannot hold the pointer, the head still turns with it, up to the window's edge.
    if (SDL_SetRelativeMouseMode(held ? SDL_TRUE : SDL_FALSE) != 0 && held)
        Log::Info(std::string("The mouse cannot be held for the head: ") + SDL_GetError());
}

void SdlPlatform::OpenController(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        Log::Error(std::string("The game controller does not open: ") + SDL_GetError());
        return;
    }
    int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    for (const Pad& pad : pads_)
        if (pad.instanceId == id) {
            SDL_GameControllerClose(controller);  // told of twice: SDL counts its openings
            return;
        }
    // The sensor counts only if it can also be switched on, since SDL delivers no readings from
    // one that is not enabled.
    bool accelerometer = SDL_GameControllerHasSensor(controller, SDL_SENSOR_ACCEL) &&
                         SDL_GameControllerSetSensorEnabled(controller, SDL_SENSOR_ACCEL, SDL_TRUE) == 0;
    pads_.push_back({controller, id, accelerometer});
    const char* name = SDL_GameControllerName(controller);
    Log::Info(std::string("Game controller: ") + (name ? name : "unnamed") +
              (accelerometer ? ", its motion swings the sword" : ", without motion sensors"));
    // The first controller is in use at once; later ones wait until the player moves them.
    if (!controller_) UseController(id);
}

void SdlPlatform::CloseController(int instanceId) {
    for (auto it = pads_.begin(); it != pads_.end(); ++it) {
        if (it->instanceId != instanceId) continue;
        // Noted before the erase, after which the iterator is no longer valid.
        bool inUse = it->controller == controller_;
        SDL_GameControllerClose(it->controller);
        pads_.erase(it);
        if (inUse) {
            // Cleared before the next one is chosen, so that UseController does not compare with a
            // closed controller or report it gone a second time.
            controller_ = nullptr;
            accelerometer_ = false;
            input_.ControllerGone();
            if (!pads_.empty()) UseController(pads_.front().instanceId);
        }
        return;
    }
}

int SdlPlatform::ControllerInUse() const {
    for (const Pad& pad : pads_)
        if (pad.controller == controller_) return pad.instanceId;
    return -1;
}

// Does nothing for an unknown id or the controller already in use, so calling it on each button
// press does not break off what is being held.
void SdlPlatform::UseController(int instanceId) {
    for (const Pad& pad : pads_) {
        if (pad.instanceId != instanceId || pad.controller == controller_) continue;
        if (controller_) input_.ControllerGone();  // what the other one held ends
        controller_ = pad.controller;
        accelerometer_ = pad.accelerometer;
        if (pads_.size() > 1) {
            const char* name = SDL_GameControllerName(controller_);
            Log::Info(std::string("Game controller in use: ") + (name ? name : "unnamed"));
        }
    }
}

Vector3 SdlPlatform::Acceleration() const {
    constexpr Vector3 kRest{0, -1, 0};
    constexpr Vector3 kCut{3, 0, 0};
    // A controller's reading is returned as it is, with no cut added. If the read fails, the
    // phone's last reading serves, or rest when there is none: a swing from rest gives (3, -1, 0).
    if (accelerometer_) {
        float data[3] = {};
        if (SDL_GameControllerGetSensorData(controller_, SDL_SENSOR_ACCEL, data, 3) == 0) return PhoneAcceleration(data);
    }
    Vector3 still = phoneAcceleration_.value_or(kRest);
    return input_.Swing() ? still + kCut : still;
}

void SdlPlatform::SetPhoneSword(bool heard, std::optional<Vector3> acceleration, std::optional<int> touches) {
    if (!heard) {
        phoneAcceleration_.reset();
        phoneTouches_ = 0;
        return;
    }
    // A missing reading keeps the last one: after touches of 2, a frame without a count still
    // reports 2.
    if (acceleration) phoneAcceleration_ = acceleration;
    if (touches) phoneTouches_ = *touches;
}

void SdlPlatform::Vibrate() {
    Trace::Emit("vibrate");
    constexpr Uint32 kVibration = 200;  // milliseconds
    if (controller_) SDL_GameControllerRumble(controller_, 0xffff, 0xffff, kVibration);
    // Called whether or not a controller is there to rumble.
    if (vibrate_) vibrate_();
}

int SdlPlatform::FingerId(std::int64_t finger) {
    // emplace leaves a known finger's number alone. Numbers are not reused: after fingers 1 and 2,
    // lifting the first and touching again gives 3.
    auto [it, added] = fingers_.emplace(finger, nextFinger_);
    if (added) ++nextFinger_;
    return it->second;
}

int SdlPlatform::TouchCount() const {
    return input_.Touches() + phoneTouches_;
}

std::string SdlPlatform::BindingName(BindingKind kind, int code) const {
    if (code < 0) return {};
    if (kind == BindingKind::Button) return DesktopInput::ButtonName(code);
    // A key that is no scancode's is named by its character, which SDL writes out as UTF-8
    // whatever the number: past U+10FFFF or a surrogate, that text is not UTF-8 at all. Such a
    // code, or a scancode past SDL's, is no key: it has no name, and a saved one is reset.
    const int base = code & ~SDLK_SCANCODE_MASK;
    // The mask bit marks a key known by scancode. The up arrow is 1073741906, which without the
    // bit is 82 and within SDL's range; 1114112 has no such bit and lies just past U+10FFFF, so it
    // gets no name.
    if ((code & SDLK_SCANCODE_MASK) ? base >= SDL_NUM_SCANCODES : (base > 0x10FFFF || (base >= 0xD800 && base <= 0xDFFF)))
        return {};
    const char* name = SDL_GetKeyName(static_cast<SDL_Keycode>(code));
    return name && *name ? name : "key " + std::to_string(code);
}

void SdlPlatform::SetSleepTimeout(int timeout) {
    sleepTimeout_ = timeout;
    // Only kNeverSleep holds the screen on; any other value is just remembered, and the system's
    // own setting applies.
    if (timeout == kNeverSleep) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

Resolution SdlPlatform::CurrentResolution() const {
    // The layout's area on screen: its shape is the layout's whatever the window's.
    Rect area = window_.Fit().Area();
    return {static_cast<int>(area.width), static_cast<int>(area.height)};
}

ControlScheme SdlPlatform::Controls() const {
    // Checked from the strongest claim down: motion sensors win whatever was touched last, then a
    // head tracker, and only then do the last-used flags count.
    if (accelerometer_) return ControlScheme::Controller;
    if (headTracked_ && headTracked_()) return ControlScheme::HeadTracker;
    // The one last taken up: a controller's button or stick, a key, or the mouse's button or head.
    if (controller_ && padLastUsed_) return ControlScheme::Controller;
    return mouseLastUsed_ ? ControlScheme::KeyboardAndMouse : ControlScheme::Keyboard;
}

void SdlPlatform::Quit() {
    // Only raises the flag that QuitRequested reports; the loop that asks for it does the leaving.
    quit_ = true;
    Trace::Emit("quit");
}

void SdlPlatform::OpenURL(std::string_view url) {
    Trace::Emit("url", {{"url", url}});
    // The view need not end in a null character, so it is copied into a string for SDL.
    if (SDL_OpenURL(std::string(url).c_str()) != 0)
        Log::Error("The address " + std::string(url) + " could not be opened: " + SDL_GetError());
}

}  // namespace engine
