#pragma once

#include <optional>

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/wearable/SensorFrame.h"

namespace engine {

// The wearable's control object. The layer makes one itself, on an object named kDefaultName
// that survives scene loads, the first time Instance is asked for while none exists.
class WearableControl : public Component {
public:
    static constexpr const char* kDefaultName = "WearableControl";

    static WearableControl& Instance();
    static bool Exists();

    std::optional<WearableDeviceInfo> ConnectedDevice() const;
    bool IsConnected() const;
    SensorFrame LastSensorFrame() const;

    // Raised when a device connects, and when the sensor service is suspended (with its reason).
    static EventSink<WearableDeviceInfo>& DeviceConnected();
    static EventSink<int>& SensorServiceSuspended();
    // Raised when the wearer asks to recentre (WearableDevice::RequestRecentre).
    static EventSink<>& RecentreRequested();

    // The reason code of a suspension caused by the device being linked to more than one host.
    static constexpr int kMultipointSuspension = 8192;

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace engine
