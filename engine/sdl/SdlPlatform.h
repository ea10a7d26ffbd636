#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "engine/platform/DesktopInput.h"
#include "engine/platform/Platform.h"

typedef union SDL_Event SDL_Event;
typedef struct _SDL_GameController SDL_GameController;

namespace engine {

class SdlWindow;

// The desktop as the phone: a click on a button clicks it, and a finger, or the left mouse button
// held off a button, is a touch held (two fingers count as two). Escape and Backspace are the back
// key; minus, equals and C are the developer keys; R asks to recentre the wearer's head, Left Ctrl
// held is a touch held (the block). The cut, the block and the recentring are the player's to move
// to other keys and to a controller's buttons (X, the right shoulder and Y by default).
//
// The phone's motion is a game controller's accelerometer when one with motion sensors is attached.
// Else the phone lies still, save that Space, the right mouse button or a quick flick of the mouse
// with its middle button held is one cut (for that frame, 3 g along the phone's x axis on top of
// gravity, as a script's swing). Vibrating rumbles the controller; without one nothing vibrates.
//
// While a mouse look is given and it has a head to turn, the head holds the mouse (SDL's relative
// mode, the pointer hidden) and its motion turns the head, as the turning keys and the left stick
// do; Tab lets it go for the menus and takes it again. While held, the left button is a touch held
// anywhere, on no button. What the events mean is DesktopInput's, which a headless run feeds too.
// URLs go to the system's opener through SDL.
class SdlPlatform : public Platform {
public:
    // The window must outlive this.
    explicit SdlPlatform(SdlWindow& window);
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    // Reads SDL's events for the frame; closing the window asks to quit.
    void BeginFrame() override;
    // Called when R, the wearer's recentre key, goes down.
    void SetRecentre(std::function<void()> recentre) { input_.SetRecentre(std::move(recentre)); }
    // Asked first of every event; when it returns true the event was taken (by an overlay such as
    // the wearable's panel) and goes no further.
    void SetEventTaker(std::function<bool(const SDL_Event&)> taker) { eventTaker_ = std::move(taker); }
    // Asked every frame for the head the mouse turns, if any (none leaves the mouse free).
    void SetMouseLook(std::function<DesktopInput::Head*()> look) { look_ = std::move(look); }
    // Asked for what turns the head when the mouse does not: true for a head tracker.
    void SetHeadTracked(std::function<bool()> tracked) { headTracked_ = std::move(tracked); }
    bool MouseHeld() const { return input_.PointerHeld(); }
    bool HasController() const { return controller_ != nullptr; }
    // The controllers attached; the one in use is the one last moved (a button or a stick), at
    // first the first attached.
    std::size_t ControllerCount() const { return pads_.size(); }
    // SDL's instance id of the one in use; -1 for none.
    int ControllerInUse() const;
    // A phone held as the sword, once a frame: while it is heard its acceleration is the phone's
    // (a cut key still adds its cut) and its fingers add to the window's; a reading left out keeps
    // the last.
    void SetPhoneSword(bool heard, std::optional<Vector3> acceleration, std::optional<int> touches);
    // Called on each vibration too, for the phone that is the sword.
    void SetVibration(std::function<void()> vibrate) { vibrate_ = std::move(vibrate); }

    int TouchCount() const override;
    const std::vector<Pointer>& PointersDown() const override { return input_.PointersDown(); }
    void ClaimPointer(int id) override { input_.ClaimPointer(id); }
    bool KeyDown(KeyCode key) const override { return input_.KeyDown(key); }
    Vector3 Acceleration() const override;

    void Bind(BindingKind kind, BoundAction action, int code) override { input_.Bind(kind, action, code); }
    int Binding(BindingKind kind, BoundAction action) const override { return input_.Binding(kind, action); }
    std::string BindingName(BindingKind kind, int code) const override;
    bool CaptureBinding(BindingKind kind) override {
        input_.CaptureBinding(kind);
        return true;
    }
    void CancelCapture() override { input_.CancelCapture(); }
    int TakeCaptured() override { return input_.TakeCaptured(); }
    bool Capturing() const override { return input_.Capturing(); }
    void SetTurnSpeed(float degreesPerSecond) override { input_.SetTurnSpeed(degreesPerSecond); }
    static int DefaultBinding(BindingKind kind, BoundAction action) { return DesktopInput::DefaultBinding(kind, action); }

    void Vibrate() override;
    void SetSleepTimeout(int timeout) override;
    int SleepTimeout() const override { return sleepTimeout_; }
    Resolution CurrentResolution() const override;

    void Quit() override;
    bool QuitRequested() const override { return quit_; }
    void OpenURL(std::string_view url) override;
    // A controller with motion sensors when one is attached; else a head tracker when that is
    // chosen; else a controller when one was the last taken up (its button or stick), and the
    // keyboard and mouse when they were (a key or a mouse button).
    ControlScheme Controls() const override;

    // The window's frames come as often as input does, so a flick is measured over time, not frames.
    static constexpr float kFlickPixels = DesktopInput::kFlickPixels;
    static constexpr std::uint32_t kFlickMilliseconds = DesktopInput::kFlickMilliseconds;

private:
    void Handle(const SDL_Event& e);
    void HoldMouse(bool held);
    void OpenController(int deviceIndex);
    void CloseController(int instanceId);
    // Makes the controller with this SDL instance id the one in use.
    void UseController(int instanceId);
    int FingerId(std::int64_t finger);

    SdlWindow& window_;
    DesktopInput input_;
    std::function<bool(const SDL_Event&)> eventTaker_;
    std::function<DesktopInput::Head*()> look_;
    std::function<bool()> headTracked_;
    bool controllers_ = false;  // SDL's controller subsystem is up
    struct Pad {
        SDL_GameController* controller;
        int instanceId;
        bool accelerometer;
    };
    std::vector<Pad> pads_;
    SDL_GameController* controller_ = nullptr;  // the one in use, of pads_
    bool accelerometer_ = false;                // it has motion sensors
    bool padLastUsed_ = false;                  // a controller moved since the last key or click
    bool mouseLastUsed_ = true;                 // the mouse clicked, or turned the head, since the last key
    std::map<std::int64_t, int> fingers_;
    int nextFinger_ = 1;  // 0 is the mouse
    int sleepTimeout_ = kSystemSleepSetting;
    bool quit_ = false;
    std::optional<Vector3> phoneAcceleration_;
    int phoneTouches_ = 0;
    std::function<void()> vibrate_;
};

}  // namespace engine
