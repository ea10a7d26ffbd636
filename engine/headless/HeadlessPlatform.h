#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/DesktopInput.h"
#include "engine/platform/HeldPointers.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ScriptedInput.h"

namespace engine {

// Input set by hand (tests, the headless script) and requests recorded, each also reported to the
// trace ("vibrate", "url", "quit").
//
// With the desktop's input on, keys, the mouse and a controller go as events through the window's
// own DesktopInput, with the same pointer hold, mouse look and bindings: given in a frame's input
// they are that frame's, as a key pressed is; between frames they wait for the next frame's input,
// as a window's events wait for its next frame.
class HeadlessPlatform : public Platform, public ScriptedInput {
public:
    static HeadlessPlatform* Current();  // the current world's platform, if headless

    void BeginFrame() override;  // keys pressed for the last frame are released

    void SetTouchCount(int n) override { touches_ = n; }
    // A pointer goes down at a point of the reference layout, seen at the next frame's input, and
    // stays down until PointerUp; while down it is a touch, unless it went down on a button.
    void PointerDown(int id, Vector2 position);
    void PointerUp(int id);
    // The key goes down in the current frame; pressed between frames, in the next one.
    void PressKey(KeyCode key) override;
    void SetAcceleration(Vector3 a) override { acceleration_ = a; }
    // Acceleration for the current frame only (between frames: the next one); the set value
    // returns in the frame after.
    void SetAccelerationForFrame(Vector3 a) override;
    void SetResolution(Resolution r) { resolution_ = r; }
    void SetControls(ControlScheme scheme) override { controls_ = scheme; }
    ControlScheme Controls() const override { return controls_; }

    int TouchCount() const override;
    const std::vector<Pointer>& PointersDown() const override { return desktop_ ? allDown_ : down_; }
    void ClaimPointer(int id) override;
    bool KeyDown(KeyCode key) const override { return keys_.count(key) > 0 || input_.KeyDown(key); }
    Vector3 Acceleration() const override;

    void Vibrate() override;
    void SetSleepTimeout(int timeout) override { sleepTimeout_ = timeout; }
    int SleepTimeout() const override { return sleepTimeout_; }
    Resolution CurrentResolution() const override { return resolution_; }
    void Quit() override;
    bool QuitRequested() const override { return quit_; }
    void OpenURL(std::string_view url) override;

    // The desktop's keyboard, mouse and controller, from now on.
    void UseDesktop() override;
    bool Desktop() const override { return desktop_; }
    // Events for the desktop's input; nothing without it. A key by the window's code, and the focus
    // key it is, if any.
    void KeyEvent(int code, std::optional<KeyCode> key, bool down) override;
    void MouseMotion(float dx, float dy) override;
    void MouseButton(DesktopInput::Mouse button, bool down) override;
    void ControllerButton(int button, bool down) override;
    void Stick(float x, float y) override;
    bool PointerHeld() const override { return input_.PointerHeld(); }

    void Bind(BindingKind kind, BoundAction action, int code) override { input_.Bind(kind, action, code); }
    int Binding(BindingKind kind, BoundAction action) const override;
    std::string BindingName(BindingKind kind, int code) const override;
    bool CaptureBinding(BindingKind kind) override;
    void CancelCapture() override { input_.CancelCapture(); }
    int TakeCaptured() override { return input_.TakeCaptured(); }
    bool Capturing() const override { return input_.Capturing(); }
    void SetTurnSpeed(float degreesPerSecond) override { input_.SetTurnSpeed(degreesPerSecond); }

    int Vibrations() const override { return vibrations_; }
    const std::vector<std::string>& OpenedURLs() const { return urls_; }

private:
    struct Event {
        enum class Kind { Key, Motion, Mouse, Button, Stick } kind;
        int code = 0;
        std::optional<KeyCode> key;
        bool down = false;
        float x = 0, y = 0;
    };
    void Queue(Event e);
    void Apply(const Event& e);

    bool desktop_ = false;
    DesktopInput input_;
    std::vector<Event> events_;  // given between frames, for the next frame's input
    std::vector<Pointer> allDown_;  // the pointers set by hand and the desktop's, this frame
    bool middleHeld_ = false;
    int touches_ = 0;
    std::vector<Pointer> down_;
    std::vector<Pointer> nextDown_;
    HeldPointers held_;
    std::set<int> liftedUnseen_;  // pointers up again before their frame came
    std::set<KeyCode> keys_;
    std::set<KeyCode> nextKeys_;  // pressed between frames
    Vector3 acceleration_{0, -1, 0};
    bool oneFrameAcceleration_ = false;
    bool nextFrameAcceleration_ = false;  // set between frames
    Vector3 frameAcceleration_;
    Resolution resolution_;
    ControlScheme controls_ = ControlScheme::Phone;
    int sleepTimeout_ = kSystemSleepSetting;
    bool quit_ = false;
    int vibrations_ = 0;
    std::vector<std::string> urls_;
};

}  // namespace engine
