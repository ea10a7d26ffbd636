#pragma once

#include <optional>
#include <set>

#include "engine/Event.h"
#include "engine/wearable/SensorFrame.h"

namespace engine {

// The backend behind the wearable layer: the device link, its sensors and its connection panel.
// Events are raised on the main thread.
class WearableDevice {
public:
    virtual ~WearableDevice() = default;

    // Read the device's state for this frame.
    virtual void BeginFrame() {}

    virtual std::optional<WearableDeviceInfo> ConnectedDevice() const = 0;
    virtual SensorFrame LastFrame() const = 0;

    virtual void SetUpdateInterval(int milliseconds) = 0;
    virtual void EnableSensor(SensorId sensor) = 0;
    virtual void DisableSensor(SensorId sensor) = 0;
    virtual bool SensorEnabled(SensorId sensor) const = 0;
    virtual int UpdateInterval() const = 0;

    virtual void ShowPanel() = 0;
    virtual bool PanelShown() const = 0;

    Event<WearableDeviceInfo>& DeviceConnected() { return deviceConnected_; }
    Event<int>& SensorServiceSuspended() { return sensorServiceSuspended_; }
    Event<ConnectionResult>& PanelClosed() { return panelClosed_; }

    // The current world's device.
    static WearableDevice& Current();

private:
    Event<WearableDeviceInfo> deviceConnected_;
    Event<int> sensorServiceSuspended_;
    Event<ConnectionResult> panelClosed_;
};

}  // namespace engine
