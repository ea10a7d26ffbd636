#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "engine/platform/HeldPointers.h"
#include "engine/platform/Platform.h"

typedef union SDL_Event SDL_Event;
typedef struct _SDL_GameController SDL_GameController;

namespace engine {

class SdlWindow;
class VirtualHeadWearable;

// The desktop as the phone: a click on a button clicks it, and a finger, or the left mouse button
// held off a button, is a touch held (two fingers count as two). Escape and Backspace are the back
// key; minus, equals and C are the developer keys; R asks to recentre the wearer's head.
//
// The phone's motion is a game controller's accelerometer when one with motion sensors is attached.
// Else the phone lies still, save that Space, the right mouse button or a quick flick of the mouse
// with its middle button held is one cut (for that frame, 3 g along the phone's x axis on top of
// gravity, as a script's swing). Vibrating rumbles the controller; without one nothing vibrates.
//
// While a mouse look is given and it has a head to turn, the head holds the mouse (SDL's relative
// mode, the pointer hidden) and its motion turns the head; Tab lets it go for the menus and takes it
// again. While held, the left button is a touch held anywhere, on no button. URLs go to the
// system's opener through SDL.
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
    void SetRecentre(std::function<void()> recentre) { recentre_ = std::move(recentre); }
    // Asked first of every event; when it returns true the event was taken (by an overlay such as
    // the wearable's panel) and goes no further.
    void SetEventTaker(std::function<bool(const SDL_Event&)> taker) { eventTaker_ = std::move(taker); }
    // Asked every frame for the head the mouse turns, if any (none leaves the mouse free).
    void SetMouseLook(std::function<VirtualHeadWearable*()> look) { look_ = std::move(look); }
    bool MouseHeld() const { return mouseHeld_; }
    bool HasController() const { return controller_ != nullptr; }
    // A phone held as the sword, once a frame: while it is heard its acceleration is the phone's
    // (a cut key still adds its cut) and its fingers add to the window's; a reading left out keeps
    // the last.
    void SetPhoneSword(bool heard, std::optional<Vector3> acceleration, std::optional<int> touches);
    // Called on each vibration too, for the phone that is the sword.
    void SetVibration(std::function<void()> vibrate) { vibrate_ = std::move(vibrate); }

    int TouchCount() const override;
    const std::vector<Pointer>& PointersDown() const override { return down_; }
    void ClaimPointer(int id) override;
    bool KeyDown(KeyCode key) const override { return keys_.count(key) > 0; }
    Vector3 Acceleration() const override;

    void Vibrate() override;
    void SetSleepTimeout(int timeout) override;
    int SleepTimeout() const override { return sleepTimeout_; }
    Resolution CurrentResolution() const override;

    void Quit() override { quit_ = true; }
    bool QuitRequested() const override { return quit_; }
    void OpenURL(std::string_view url) override;

    // Mouse pixels moved in one frame with the middle button held that make a flick.
    static constexpr float kFlickPixels = 60;

private:
    void Handle(const SDL_Event& e, VirtualHeadWearable* head);
    void HoldMouse(bool held);
    void OpenController(int deviceIndex);
    void CloseController();
    void Press(int id, Vector2 layout);
    int FingerId(std::int64_t finger);

    SdlWindow& window_;
    std::function<void()> recentre_;
    std::function<bool(const SDL_Event&)> eventTaker_;
    std::function<VirtualHeadWearable*()> look_;
    bool mouseHeld_ = false;
    bool lookWas_ = false;  // whether there was a head to turn last frame
    float flickX_ = 0, flickY_ = 0;  // this frame's motion with the middle button held
    bool controllers_ = false;  // SDL's controller subsystem is up
    SDL_GameController* controller_ = nullptr;
    bool accelerometer_ = false;
    std::set<KeyCode> keys_;
    bool swing_ = false;  // in this frame
    std::vector<Pointer> down_;
    HeldPointers held_;
    std::map<std::int64_t, int> fingers_;
    int nextFinger_ = 1;  // 0 is the mouse
    int sleepTimeout_ = kSystemSleepSetting;
    bool quit_ = false;
    std::optional<Vector3> phoneAcceleration_;
    int phoneTouches_ = 0;
    std::function<void()> vibrate_;
};

}  // namespace engine
