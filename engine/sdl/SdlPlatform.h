#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "engine/Platform.h"

namespace engine {

class SdlWindow;

// The desktop as the phone: a click on a button clicks it, and a finger, or the left mouse button
// held off a button, is a touch held (two fingers count as two). Escape and Backspace are the back
// key; minus, equals and C are the developer keys; R asks to recentre the wearer's head. There is no motion sensor: the phone lies
// still, save that Space or the right mouse button is one cut (for that frame, 3 g along the
// phone's x axis on top of gravity, as a script's swing). Nothing vibrates. URLs go to the
// system's opener through SDL.
class SdlPlatform : public Platform {
public:
    // The window must outlive this.
    explicit SdlPlatform(SdlWindow& window) : window_(window) {}

    // Reads SDL's events for the frame; closing the window asks to quit.
    void BeginFrame() override;
    // Asked when the back key goes down; when it returns true the key was taken (by an overlay
    // such as the wearable's panel, as a phone's system overlay takes it) and the game does not
    // see it.
    void SetBackTaker(std::function<bool()> taker) { backTaker_ = std::move(taker); }
    // Called when R, the wearer's recentre key, goes down.
    void SetRecentre(std::function<void()> recentre) { recentre_ = std::move(recentre); }

    int TouchCount() const override;
    std::vector<Pointer> PointersDown() const override { return down_; }
    void ClaimPointer(int id) override;
    bool KeyDown(KeyCode key) const override { return keys_.count(key) > 0; }
    Vector3 Acceleration() const override;

    void Vibrate() override {}
    void SetSleepTimeout(int timeout) override;
    int SleepTimeout() const override { return sleepTimeout_; }
    Resolution CurrentResolution() const override;

    void Quit() override { quit_ = true; }
    bool QuitRequested() const override { return quit_; }
    void OpenURL(std::string_view url) override;

private:
    void Press(int id, Vector2 layout);
    int FingerId(std::int64_t finger);

    SdlWindow& window_;
    std::function<bool()> backTaker_;
    std::function<void()> recentre_;
    std::set<KeyCode> keys_;
    bool swing_ = false;  // in this frame
    std::vector<Pointer> down_;
    std::map<int, bool> held_;  // pointers down, and whether a button claimed each
    std::map<std::int64_t, int> fingers_;
    int nextFinger_ = 1;  // 0 is the mouse
    int sleepTimeout_ = kSystemSleepSetting;
    bool quit_ = false;
};

}  // namespace engine
