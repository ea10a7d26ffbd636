#pragma once

#include <optional>

#include "engine/wearable/ScriptedHead.h"
#include "engine/wearable/WearableDevice.h"

namespace engine {

// A wearable driven by hand (tests, the headless script). The head rotation is given as yaw,
// pitch and roll in degrees (yaw positive turns right, pitch positive looks down). Unless an
// angular velocity is set, each frame reports the rotation's change over the frame as one.
// Changes show in the last frame at once, as a reading taken after the script has run.
// The panel reports "panel" records to the trace ("show", "success", "cancelled").
class ScriptedWearable : public WearableDevice, public ScriptedHead {
public:
    std::string Name() const override { return "scripted wearable"; }
    static ScriptedWearable* Current();  // the current world's device, if scripted

    void BeginFrame() override;

    void Connect() override;  // raises DeviceConnected when it was not connected
    void Disconnect() override;
    void SetHead(float yaw, float pitch, float roll = 0) override;
    void SetAngularVelocity(Vector3 radiansPerSecond) override;
    void ClearAngularVelocity();
    // Closes a shown panel with that result; success connects the device first. False when no
    // panel is shown.
    bool ClosePanel(ConnectionResult result) override;
    void Suspend(int reason) override;

    std::optional<WearableDeviceInfo> ConnectedDevice() const override;
    bool IsConnected() const override { return connected_; }
    SensorFrame LastFrame() const override { return frame_; }
    void ShowPanel() override;
    bool PanelShown() const override { return panelShown_; }

private:
    void Refresh();

    bool connected_ = false;
    Quaternion head_;
    Quaternion previousHead_;  // at the end of the last frame
    std::optional<Vector3> gyro_;
    SensorFrame frame_;
    bool panelShown_ = false;
};

}  // namespace engine
