#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/platform/ControlScheme.h"

namespace engine {

// The keys the game hears. Escape is also the phone's back key; BackTab is Tab with Shift held.
enum class KeyCode {
    Escape, Minus, Equals, C,
    Tab, BackTab, Up, Down, Left, Right, Return, Space,
    A, B, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

// What a player may move to a key and a controller button of their choosing: the sword's cut,
// the block held, the recentring of the head, and at the desktop the head turned left or right
// and bent down to duck while the key is held.
enum class BoundAction { Cut, Block, Recentre, TurnLeft, TurnRight, Duck };
inline constexpr BoundAction kBoundActions[] = {BoundAction::Cut,      BoundAction::Block,     BoundAction::Recentre,
                                                BoundAction::TurnLeft, BoundAction::TurnRight, BoundAction::Duck};
// A key or a controller button.
enum class BindingKind { Key, Button };

struct Resolution {
    int width = 1080;
    int height = 1920;
};

// A finger, or the mouse's button, that went down at a point of the 1080 × 1920 reference layout
// (x right, y down from the top-left corner).
struct Pointer {
    int id = 0;
    Vector2 position;
};

// The phone as the game sees it: touches, keys, motion, vibration, screen, quitting and URLs.
// A backend reads its input for the frame in BeginFrame.
class Platform {
public:
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSleepSetting = -2;

    virtual ~Platform() = default;

    virtual void BeginFrame() {}

    // Fingers held on the screen, those that went down on a button not counted.
    virtual int TouchCount() const = 0;
    // The pointers that went down in this frame, in the order they did.
    virtual const std::vector<Pointer>& PointersDown() const {
        static const std::vector<Pointer> none;
        return none;
    }
    // The pointer went down on a button: while it stays down it is no touch.
    virtual void ClaimPointer(int /*id*/) {}
    // The key went down in this frame.
    virtual bool KeyDown(KeyCode key) const = 0;
    // Device acceleration in g, gravity included, in the phone's axes.
    virtual Vector3 Acceleration() const = 0;

    virtual void Vibrate() = 0;
    // The player's setting: with it off, Device::Vibrate does nothing.
    void SetVibrationOn(bool on) { vibrationOn_ = on; }
    bool VibrationOn() const { return vibrationOn_; }
    virtual void SetSleepTimeout(int timeout) = 0;
    virtual int SleepTimeout() const = 0;
    virtual Resolution CurrentResolution() const = 0;

    // The key or controller button that does `action`, by the backend's own code; kDefaultBinding
    // gives it back its default. A backend without keys or buttons keeps none.
    static constexpr int kDefaultBinding = -1;
    virtual void Bind(BindingKind /*kind*/, BoundAction /*action*/, int /*code*/) {}
    // What does it now, by its code, and that code's name for the player ("Space", "X"); -1 and
    // "" when there is none, and "" too for a code the backend has no key or button for.
    virtual int Binding(BindingKind /*kind*/, BoundAction /*action*/) const { return -1; }
    virtual std::string BindingName(BindingKind /*kind*/, int /*code*/) const { return {}; }
    // The next key or button of that kind to go down is the player's choice, taken by
    // TakeCaptured instead of doing anything; the back key cancels. False where there is nothing
    // to capture.
    virtual bool CaptureBinding(BindingKind /*kind*/) { return false; }
    virtual void CancelCapture() {}
    // Once, the code chosen since CaptureBinding, or kCaptureCancelled when the back key went
    // down instead; -1 while still waiting (or not capturing).
    static constexpr int kCaptureCancelled = -2;
    virtual int TakeCaptured() { return -1; }
    virtual bool Capturing() const { return false; }
    // How fast the turning keys and a controller's stick turn the head, in degrees a second.
    virtual void SetTurnSpeed(float /*degreesPerSecond*/) {}

    virtual void Quit() = 0;
    virtual bool QuitRequested() const = 0;
    // Hands the address to the system's opener; never through a shell.
    virtual void OpenURL(std::string_view url) = 0;
    // What the player has in hand now; a phone unless the backend knows better.
    virtual ControlScheme Controls() const { return ControlScheme::Phone; }

private:
    bool vibrationOn_ = true;
};

}  // namespace engine
