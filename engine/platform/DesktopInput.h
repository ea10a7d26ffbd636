#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/HeldPointers.h"
#include "engine/platform/Platform.h"

namespace engine {

// The desktop's keyboard, mouse and controller as the game hears them, whichever backend reports
// them: a window's events and a headless script's commands come in here alike, so that both hold
// the pointer, turn the head and obey the player's bindings in one way.
//
// Codes are the window's own: keys by SDL's key codes, controller buttons by SDL's button numbers
// (so that a saved binding means the same key headless); the backend gives each key's focus key.
//
// In play (a head is given) the mouse is held and turns it, the turning keys and the stick turn it
// at the turn speed and the duck key bends it down; those keys are then no focus keys. In menus
// they are, and the pointer is free. Tab frees the pointer in play and takes it again.
class DesktopInput {
public:
    // What the mouse, the turning keys and the stick move in play.
    class Head {
    public:
        virtual ~Head() = default;
        virtual void Turn(float dxPixels, float dyPixels) = 0;
        virtual void Spin(float yawDegrees) = 0;
        // Held for this frame: looking down as far as a duck needs.
        virtual void Duck() = 0;
    };
    enum class Mouse { Left, Middle, Right };

    // The window's codes of the keys and buttons the game knows by name.
    static constexpr int kTab = 9, kReturn = 13, kEscape = 27, kSpace = 32, kBackspace = 8;
    static constexpr int kLeftCtrl = 0x400000e0;
    static constexpr int kRight = 0x4000004f, kLeft = 0x40000050, kDown = 0x40000051, kUp = 0x40000052;
    static constexpr int kF1 = 0x4000003a;
    static constexpr int kScancodeMask = 0x40000000;  // a key without a character, by its scancode
    enum Button {
        kButtonA, kButtonB, kButtonX, kButtonY, kButtonBack, kButtonGuide, kButtonStart, kButtonLeftStick,
        kButtonRightStick, kButtonLeftShoulder, kButtonRightShoulder, kButtonDpadUp, kButtonDpadDown,
        kButtonDpadLeft, kButtonDpadRight,
    };
    // The key's code in the window, Shift-Tab's being Tab's.
    static int CodeOf(KeyCode key);
    // The window's name of a key it knows ("Space", "Left Ctrl", "J"); "" for another.
    static std::string KeyName(int code);
    static std::string ButtonName(int button);
    static int DefaultBinding(BindingKind kind, BoundAction action);

    // Mouse pixels moved with the middle button held, within kFlickMilliseconds, that make a flick.
    static constexpr float kFlickPixels = 60;
    static constexpr std::uint32_t kFlickMilliseconds = 17;
    // How far the stick leans, of 1, before it turns the head.
    static constexpr float kStickDeadZone = 0.25f;
    static constexpr float kDefaultTurnSpeed = 90;  // degrees a second

    // A frame's events begin: `head` is what turns in play, null in menus. A head newly given
    // holds the pointer; one gone lets it go.
    void BeginFrame(Head* head);
    // The frame's events are in: the turning keys and the stick held turn the head for `seconds`.
    void EndFrame(double seconds);

    // Repeats of a key held are not events here.
    void Key(int code, std::optional<KeyCode> key, bool down);
    void MouseMotion(float dx, float dy, bool middleHeld, std::uint32_t milliseconds);
    // `layout` is where it went down in the reference layout, for a click.
    void MouseButton(Mouse button, bool down, Vector2 layout);
    void ControllerButton(int button, bool down);
    // Each axis −1 to 1, x right, y down; it stays until the next.
    void Stick(float x, float y);
    // A finger down at a point of the layout, and up.
    void Press(int id, Vector2 layout);
    void Release(int id) { held_.Up(id); }
    // The controller was put down: what its buttons held ends.
    void ControllerGone();

    bool KeyDown(KeyCode key) const { return keys_.count(key) > 0; }
    bool Swing() const { return swing_; }
    const std::vector<Pointer>& PointersDown() const { return down_; }
    void ClaimPointer(int id) { held_.Claim(id); }
    // The pointers held on no button, and a block key or button held.
    int Touches() const;
    bool PointerHeld() const { return pointerHeld_; }
    bool Ducking() const;

    void SetTurnSpeed(float degreesPerSecond) { turnSpeed_ = degreesPerSecond; }
    float TurnSpeed() const { return turnSpeed_; }
    void SetRecentre(std::function<void()> recentre) { recentre_ = std::move(recentre); }
    // Told when the pointer is held or let go, for a window to hide and hold its pointer.
    void SetPointerHold(std::function<void(bool)> hold) { hold_ = std::move(hold); }

    void Bind(BindingKind kind, BoundAction action, int code);
    int Binding(BindingKind kind, BoundAction action) const;
    void CaptureBinding(BindingKind kind);
    void CancelCapture() { capturing_.reset(); }
    int TakeCaptured();
    bool Capturing() const { return capturing_.has_value(); }

private:
    static constexpr std::size_t kActions = std::size(kBoundActions);
    // A key or button bound to an action, or the one a capture waits for; true when it was taken.
    bool Bound(BindingKind kind, int code, bool down);
    bool Is(BindingKind kind, BoundAction action, int code) const { return Binding(kind, action) == code; }
    bool Held(BoundAction action) const { return heldKeys_[Index(action)] || heldButtons_[Index(action)]; }
    static std::size_t Index(BoundAction action) { return static_cast<std::size_t>(action); }
    void Hold(bool held);
    void Flick(std::uint32_t at, float x, float y);

    Head* head_ = nullptr;
    bool pointerHeld_ = false;
    bool headWas_ = false;
    std::set<KeyCode> keys_;
    bool swing_ = false;
    std::array<int, kActions> boundKeys_{}, boundButtons_{};
    std::array<bool, kActions> heldKeys_{}, heldButtons_{};
    std::optional<BindingKind> capturing_;
    int captured_ = -1;
    std::vector<Pointer> down_;
    HeldPointers held_;
    struct Motion {
        std::uint32_t at;
        float x, y;
    };
    std::deque<Motion> flick_;  // the recent motion with the middle button held
    float stickX_ = 0;
    float turnSpeed_ = kDefaultTurnSpeed;
    std::function<void()> recentre_;
    std::function<void(bool)> hold_;

public:
    DesktopInput() {
        boundKeys_.fill(Platform::kDefaultBinding);
        boundButtons_.fill(Platform::kDefaultBinding);
    }
};

}  // namespace engine
