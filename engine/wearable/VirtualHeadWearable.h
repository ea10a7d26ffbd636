#pragma once

#include <optional>

#include "engine/wearable/WearableDevice.h"

namespace engine {

// A head turned by hand, for a desktop without a head tracker: the mouse's relative motion turns
// its yaw (right turns right) and its pitch (down looks down, unless inverted), kDegreesPerPixel each unless set, the pitch held
// within kMaxPitch either way so that looking down reaches the duck. Connected from the start; the
// angular velocity is the turn between the last two frames' rotations.
class VirtualHeadWearable : public WearableDevice {
public:
    std::string Name() const override { return "virtual head (mouse)"; }
    static constexpr float kDegreesPerPixel = 0.2f;
    static constexpr float kMaxPitch = 88.0f;

    // The mouse's relative motion, in pixels.
    void Turn(float dx, float dy);
    // A turn by degrees (a key held, a stick pushed), right for positive.
    void Spin(float yawDegrees);
    // For the next frame the head looks down at kDuckPitch at least, as a key held to duck asks.
    void HoldDuck() { ducking_ = true; }
    static constexpr float kDuckPitch = 80.0f;
    // The mouse's head in use in `device`: the device itself, or the one chosen in it while its
    // panel is not in the way; null for another.
    static VirtualHeadWearable* InUse(WearableDevice& device);
    void SetMouseLook(float degreesPerPixel, bool inverted) override {
        degreesPerPixel_ = degreesPerPixel;
        inverted_ = inverted;
    }
    float Yaw() const { return yaw_; }
    float Pitch() const { return pitch_; }

    void BeginFrame() override;
    std::optional<WearableDeviceInfo> ConnectedDevice() const override;
    bool IsConnected() const override { return true; }
    SensorFrame LastFrame() const override { return frame_; }
    // Nothing to connect: the panel closes with success at once.
    void ShowPanel() override { ClosePanelAlreadyConnected(); }
    bool PanelShown() const override { return false; }

private:
    float yaw_ = 0, pitch_ = 0;  // degrees
    float degreesPerPixel_ = kDegreesPerPixel;
    bool inverted_ = false;
    bool ducking_ = false;
    SensorFrame frame_;
};

}  // namespace engine
