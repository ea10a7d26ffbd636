#pragma once

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/HeldPointers.h"
#include "engine/platform/Platform.h"

namespace engine {

// Input set by hand (tests, the headless script) and requests recorded, each also reported to the
// trace ("vibrate", "url", "quit").
class HeadlessPlatform : public Platform {
public:
    static HeadlessPlatform* Current();  // the current world's platform, if headless

    void BeginFrame() override;  // keys pressed for the last frame are released

    void SetTouchCount(int n) { touches_ = n; }
    // A pointer goes down at a point of the reference layout, seen at the next frame's input, and
    // stays down until PointerUp; while down it is a touch, unless it went down on a button.
    void PointerDown(int id, Vector2 position);
    void PointerUp(int id);
    // The key goes down in the current frame; pressed between frames, in the next one.
    void PressKey(KeyCode key);
    void SetAcceleration(Vector3 a) { acceleration_ = a; }
    // Acceleration for the current frame only (between frames: the next one); the set value
    // returns in the frame after.
    void SetAccelerationForFrame(Vector3 a);
    void SetResolution(Resolution r) { resolution_ = r; }
    void SetControls(ControlScheme scheme) { controls_ = scheme; }
    ControlScheme Controls() const override { return controls_; }

    // Keys and buttons by the window's codes (SDL's key codes and button numbers), so that a saved
    // binding means the same key headless, with the window's defaults: Space, Left Ctrl and R; X,
    // the right shoulder and Y. At the phone nothing is bound.
    void Bind(BindingKind kind, BoundAction action, int code) override;
    int Binding(BindingKind kind, BoundAction action) const override;
    std::string BindingName(BindingKind kind, int code) const override;

    int TouchCount() const override;
    const std::vector<Pointer>& PointersDown() const override { return down_; }
    void ClaimPointer(int id) override;
    bool KeyDown(KeyCode key) const override { return keys_.count(key) > 0; }
    Vector3 Acceleration() const override;

    void Vibrate() override;
    void SetSleepTimeout(int timeout) override { sleepTimeout_ = timeout; }
    int SleepTimeout() const override { return sleepTimeout_; }
    Resolution CurrentResolution() const override { return resolution_; }
    void Quit() override;
    bool QuitRequested() const override { return quit_; }
    void OpenURL(std::string_view url) override;

    int Vibrations() const { return vibrations_; }
    const std::vector<std::string>& OpenedURLs() const { return urls_; }

private:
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
    std::array<int, 3> boundKeys_{kDefaultBinding, kDefaultBinding, kDefaultBinding};  // by BoundAction
    std::array<int, 3> boundButtons_{kDefaultBinding, kDefaultBinding, kDefaultBinding};
    int sleepTimeout_ = kSystemSleepSetting;
    bool quit_ = false;
    int vibrations_ = 0;
    std::vector<std::string> urls_;
};

}  // namespace engine
