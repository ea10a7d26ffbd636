#pragma once

#include <optional>
#include <set>
#include <string>

#include "engine/scene/Event.h"
#include "engine/wearable/SensorFrame.h"

namespace engine {

// The backend behind the wearable layer: the device link, its sensors and its connection panel.
// Events are raised on the main thread.
class WearableDevice {
public:
    virtual ~WearableDevice() = default;

    // Read the device's state for this frame.
    virtual void BeginFrame() {}
    // Just before the frame's sound is placed: takes a pose that came after BeginFrame, so that the
    // ear hears the head where it is now. True when LastFrame's rotation changed since BeginFrame.
    virtual bool ReadLatePose() { return false; }

    virtual std::optional<WearableDeviceInfo> ConnectedDevice() const = 0;
    // Whether one is connected, asked every frame: a device's description is made only when wanted.
    virtual bool IsConnected() const { return ConnectedDevice().has_value(); }
    virtual SensorFrame LastFrame() const = 0;

    // What the game asked of the sensors. Kept here for a device that takes no such settings; one
    // that does overrides these to pass them on.
    virtual void SetUpdateInterval(int milliseconds) { interval_ = milliseconds; }
    virtual void EnableSensor(SensorId sensor) { sensors_.insert(sensor); }
    virtual void DisableSensor(SensorId sensor) { sensors_.erase(sensor); }
    virtual bool SensorEnabled(SensorId sensor) const { return sensors_.count(sensor) > 0; }
    virtual int UpdateInterval() const { return interval_; }

    // The player's settings for a head turned by the mouse: degrees a pixel, and up for down.
    virtual void SetMouseLook(float degreesPerPixel, bool inverted) {
        (void)degreesPerPixel;
        (void)inverted;
    }

    // What the player calls it when choosing among several.
    virtual std::string Name() const { return "wearable"; }

    virtual void ShowPanel() = 0;
    // The panel for a player who asked to change devices: a device with a choice to offer shows
    // it even while one is connected; the others behave as ShowPanel.
    virtual void ShowPanelToChange() { ShowPanel(); }
    virtual bool PanelShown() const = 0;

    EventSink<WearableDeviceInfo>& DeviceConnected() { return deviceConnected_; }
    EventSink<int>& SensorServiceSuspended() { return sensorServiceSuspended_; }
    EventSink<ConnectionResult>& PanelClosed() { return panelClosed_; }
    EventSink<>& RecentreRequested() { return recentreRequested_; }

    // The connection step when a device is connected already: it closes with success without the
    // player seeing a panel.
    void ClosePanelAlreadyConnected();

    // The wearer asks for the head's present direction to be straight ahead again (a front end's
    // recentre key, at any time): the game takes it as a new start of the calibration.
    void RequestRecentre() { recentreRequested_.Raise(); }

    // The current world's device.
    static WearableDevice& Current();

protected:
    // Backends report what the device did through these; nobody else raises the device's events.
    void RaiseDeviceConnected(const WearableDeviceInfo& info) { deviceConnected_.Raise(info); }
    void RaiseSensorServiceSuspended(int reason) { sensorServiceSuspended_.Raise(reason); }
    // Traces the panel's result, then raises PanelClosed.
    void RaisePanelClosed(ConnectionResult result);

private:
    Event<WearableDevice, WearableDeviceInfo> deviceConnected_;
    Event<WearableDevice, int> sensorServiceSuspended_;
    Event<WearableDevice, ConnectionResult> panelClosed_;
    Event<WearableDevice> recentreRequested_;
    std::set<SensorId> sensors_;
    int interval_ = 0;
};

}  // namespace engine
