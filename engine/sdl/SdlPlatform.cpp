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
// How far a stick must lean, of SDL's 32767, to count as the player taking up its controller.
constexpr int kStickMoved = 16000;
// Where a click lands while the head holds the mouse: off the layout, so on no button.
constexpr Vector2 kNowhere{-1, -1};

bool KeyFor(SDL_Keycode key, Uint16 mods, KeyCode& out) {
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
    controllers_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!controllers_) Log::Info(std::string("No game controllers: ") + SDL_GetError());
}

SdlPlatform::~SdlPlatform() {
    HoldMouse(false);
    while (!pads_.empty()) CloseController(pads_.back().instanceId);
    if (controllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlPlatform::BeginFrame() {
    keys_.clear();
    down_.clear();
    swing_ = false;
    VirtualHeadWearable* head = look_ ? look_() : nullptr;
    // A head newly given takes the mouse; one gone lets it go.
    if ((head != nullptr) != lookWas_) HoldMouse(head != nullptr);
    lookWas_ = head != nullptr;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (!eventTaker_ || !eventTaker_(e)) Handle(e, head);
}

void SdlPlatform::Flick(std::uint32_t at, float x, float y) {
    while (!flick_.empty() && at - flick_.front().at > kFlickMilliseconds) flick_.pop_front();
    flick_.push_back({at, x, y});
    float dx = 0, dy = 0;
    for (const Motion& m : flick_) {
        dx += m.x;
        dy += m.y;
    }
    if (dx * dx + dy * dy < kFlickPixels * kFlickPixels) return;
    // One flick, one cut: the motion that made it is spent.
    swing_ = true;
    flick_.clear();
}

void SdlPlatform::Handle(const SDL_Event& e, VirtualHeadWearable* head) {
    if (HandleBound(e)) return;
    switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_KEYDOWN:
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_TAB && head) HoldMouse(!mouseHeld_);
            if (KeyCode key; KeyFor(e.key.keysym.sym, e.key.keysym.mod, key)) keys_.insert(key);
            break;
        // The d-pad moves the focus, A presses and B is back, as the keyboard's arrows, Enter and Escape.
        case SDL_CONTROLLERBUTTONDOWN:
            // Whichever the player last picked up is the one in use; its d-pad, A and B are the
            // focus keys too.
            UseController(e.cbutton.which);
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_DPAD_UP: keys_.insert(KeyCode::Up); break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN: keys_.insert(KeyCode::Down); break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT: keys_.insert(KeyCode::Left); break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: keys_.insert(KeyCode::Right); break;
                case SDL_CONTROLLER_BUTTON_A: keys_.insert(KeyCode::Return); break;
                case SDL_CONTROLLER_BUTTON_B: keys_.insert(KeyCode::Escape); break;
                // Start pauses a round, as Escape does.
                case SDL_CONTROLLER_BUTTON_START: keys_.insert(KeyCode::Escape); break;
                default: break;
            }
            break;
        // Fingers come as their own events; SDL's mouse copies of them are left out.
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            if (e.motion.state & SDL_BUTTON_MMASK) {
                Flick(e.motion.timestamp, static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel));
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
        case SDL_CONTROLLERDEVICEADDED: OpenController(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: CloseController(e.cdevice.which); break;
        // A stick's drift is not a move.
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.value > kStickMoved || e.caxis.value < -kStickMoved) UseController(e.caxis.which);
            break;
        case SDL_CONTROLLERTOUCHPADDOWN: UseController(e.ctouchpad.which); break;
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
    bool accelerometer = SDL_GameControllerHasSensor(controller, SDL_SENSOR_ACCEL) &&
                         SDL_GameControllerSetSensorEnabled(controller, SDL_SENSOR_ACCEL, SDL_TRUE) == 0;
    pads_.push_back({controller, id, accelerometer});
    const char* name = SDL_GameControllerName(controller);
    Log::Info(std::string("Game controller: ") + (name ? name : "unnamed") +
              (accelerometer ? ", its motion swings the sword" : ", without motion sensors"));
    if (!controller_) UseController(id);
}

void SdlPlatform::CloseController(int instanceId) {
    for (auto it = pads_.begin(); it != pads_.end(); ++it) {
        if (it->instanceId != instanceId) continue;
        bool inUse = it->controller == controller_;
        SDL_GameControllerClose(it->controller);
        pads_.erase(it);
        if (inUse) {
            controller_ = nullptr;
            accelerometer_ = false;
            blockButtonHeld_ = false;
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

void SdlPlatform::UseController(int instanceId) {
    for (const Pad& pad : pads_) {
        if (pad.instanceId != instanceId || pad.controller == controller_) continue;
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
    return held_.Unclaimed() + phoneTouches_ + (blockKeyHeld_ || blockButtonHeld_ ? 1 : 0);
}

int SdlPlatform::DefaultBinding(BindingKind kind, BoundAction action) {
    switch (action) {
        case BoundAction::Cut: return kind == BindingKind::Key ? int{SDLK_SPACE} : int{SDL_CONTROLLER_BUTTON_X};
        case BoundAction::Block: return kind == BindingKind::Key ? int{SDLK_LCTRL} : int{SDL_CONTROLLER_BUTTON_RIGHTSHOULDER};
        case BoundAction::Recentre: return kind == BindingKind::Key ? int{SDLK_r} : int{SDL_CONTROLLER_BUTTON_Y};
    }
    return -1;
}

void SdlPlatform::Bind(BindingKind kind, BoundAction action, int code) {
    auto& bound = kind == BindingKind::Key ? boundKeys_ : boundButtons_;
    int& slot = bound[static_cast<std::size_t>(action)];
    if (slot == code) return;
    slot = code;
    // A block held by the key or button that no longer blocks ends.
    if (action == BoundAction::Block) (kind == BindingKind::Key ? blockKeyHeld_ : blockButtonHeld_) = false;
}

int SdlPlatform::Binding(BindingKind kind, BoundAction action) const {
    const auto& bound = kind == BindingKind::Key ? boundKeys_ : boundButtons_;
    int code = bound[static_cast<std::size_t>(action)];
    return code == kDefaultBinding ? DefaultBinding(kind, action) : code;
}

std::string SdlPlatform::BindingName(BindingKind kind, int code) const {
    if (code < 0) return {};
    if (kind == BindingKind::Key) {
        // A key that is no scancode's is named by its character, which SDL writes out as UTF-8
        // whatever the number: past U+10FFFF or a surrogate, that text is not UTF-8 at all. Such a
        // code, or a scancode past SDL's, is no key: it has no name, and a saved one is reset.
        const int base = code & ~SDLK_SCANCODE_MASK;
        if ((code & SDLK_SCANCODE_MASK) ? base >= SDL_NUM_SCANCODES : (base > 0x10FFFF || (base >= 0xD800 && base <= 0xDFFF)))
            return {};
        const char* name = SDL_GetKeyName(static_cast<SDL_Keycode>(code));
        return name && *name ? name : "key " + std::to_string(code);
    }
    static constexpr const char* kButtons[] = {"A", "B", "X", "Y", "Back", "Guide", "Start", "Left stick", "Right stick",
                                               "Left shoulder", "Right shoulder", "D-pad up", "D-pad down", "D-pad left",
                                               "D-pad right"};
    if (static_cast<std::size_t>(code) < std::size(kButtons)) return kButtons[code];
    return "button " + std::to_string(code);
}

bool SdlPlatform::CaptureBinding(BindingKind kind) {
    capturing_ = kind;
    captured_ = -1;
    return true;
}

int SdlPlatform::TakeCaptured() {
    int code = captured_;
    captured_ = -1;
    return code;
}

bool SdlPlatform::HandleBound(const SDL_Event& e) {
    const bool keyDown = e.type == SDL_KEYDOWN && !e.key.repeat;
    const bool buttonDown = e.type == SDL_CONTROLLERBUTTONDOWN;
    if (capturing_ && (keyDown || buttonDown)) {
        if (keyDown) {
            SDL_Keycode key = e.key.keysym.sym;
            if (key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK) captured_ = kCaptureCancelled;
            else if (*capturing_ == BindingKind::Key) captured_ = static_cast<int>(key);
            else return true;  // waiting for a button: other keys do nothing meanwhile
        } else {
            if (*capturing_ != BindingKind::Button) return true;
            captured_ = e.cbutton.button;
        }
        capturing_.reset();
        return true;
    }
    if (keyDown) {
        int key = static_cast<int>(e.key.keysym.sym);
        if (Is(BindingKind::Key, BoundAction::Cut, key)) swing_ = true;
        if (Is(BindingKind::Key, BoundAction::Recentre, key) && recentre_) recentre_();
        if (Is(BindingKind::Key, BoundAction::Block, key)) blockKeyHeld_ = true;
    } else if (e.type == SDL_KEYUP) {
        if (Is(BindingKind::Key, BoundAction::Block, static_cast<int>(e.key.keysym.sym))) blockKeyHeld_ = false;
    } else if (buttonDown) {
        int button = e.cbutton.button;
        if (Is(BindingKind::Button, BoundAction::Cut, button)) swing_ = true;
        if (Is(BindingKind::Button, BoundAction::Recentre, button) && recentre_) recentre_();
        if (Is(BindingKind::Button, BoundAction::Block, button)) blockButtonHeld_ = true;
    } else if (e.type == SDL_CONTROLLERBUTTONUP) {
        if (Is(BindingKind::Button, BoundAction::Block, e.cbutton.button)) blockButtonHeld_ = false;
    }
    // The keys and buttons go on to do what else they do (a bound Space still presses a button).
    return false;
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

ControlScheme SdlPlatform::Controls() const {
    if (accelerometer_) return ControlScheme::Controller;
    if (headTracked_ && headTracked_()) return ControlScheme::HeadTracker;
    return ControlScheme::KeyboardAndMouse;
}

void SdlPlatform::OpenURL(std::string_view url) {
    if (SDL_OpenURL(std::string(url).c_str()) != 0)
        Log::Error("The address " + std::string(url) + " could not be opened: " + SDL_GetError());
}

}  // namespace engine
