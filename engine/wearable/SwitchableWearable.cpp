/*
 * Owns several wearables and answers as the chosen one. Add subscribes to each device's events and
 * lets through those of the chosen device; frames are begun and settings applied on all of them,
 * while poses and connection state are read from the chosen one. The panel here is a flag: the
 * show calls set it, and a connection of the chosen device or CancelPanel clears it and raises the
 * result.
 */
#include "engine/wearable/SwitchableWearable.h"

#include "engine/Trace.h"

namespace engine {

std::size_t SwitchableWearable::Add(std::unique_ptr<WearableDevice> device) {
    // The handlers capture this index, which stays right because devices are only appended.
    std::size_t index = devices_.size();
    // The devices are this one's and go with it, their handlers with them.
    device->DeviceConnected().Add([this, index](WearableDeviceInfo info) { OnConnected(index, info); });
    device->SensorServiceSuspended().Add([this, index](int reason) {
        if (chosen_ == index) RaiseSensorServiceSuspended(reason);
    });
    device->RecentreRequested().Add([this, index] {
        if (chosen_ == index) RequestRecentre();
    });
    // The base class keeps the settings made so far, so a device added late starts with the same
    // ones.
    device->SetUpdateInterval(WearableDevice::UpdateInterval());
    for (SensorId sensor : {SensorId::Rotation, SensorId::RotationNineDof, SensorId::Gyroscope, SensorId::Accelerometer})
        if (WearableDevice::SensorEnabled(sensor)) device->EnableSensor(sensor);
    devices_.push_back(std::move(device));
    return index;
}

bool SwitchableWearable::Choose(std::size_t index) {
    // With three devices, index 3 is refused and the earlier choice stands.
    if (index >= devices_.size()) return false;
    chosen_ = index;
    // A device that connected before it was chosen had its event dropped by OnConnected, so the
    // connection is reported now. The choice must be set first, or it would be dropped again.
    if (auto info = devices_[index]->ConnectedDevice()) OnConnected(index, *info);
    return true;
}

void SwitchableWearable::OnConnected(std::size_t index, const WearableDeviceInfo& info) {
    if (chosen_ != index) return;
    RaiseDeviceConnected(info);
    if (!panelShown_) return;
    // Cleared before the event is raised, so a handler sees the panel closed and can show it
    // again.
    panelShown_ = false;
    RaisePanelClosed(ConnectionResult::Success);
}

void SwitchableWearable::CancelPanel() {
    if (!panelShown_) return;
    panelShown_ = false;
    RaisePanelClosed(ConnectionResult::Cancelled);
}

void SwitchableWearable::BeginFrame() {
    for (auto& device : devices_) device->BeginFrame();
}

bool SwitchableWearable::ReadLatePose() {
    // With nothing chosen this returns false; the queries below likewise give no device, not
    // connected and a default frame.
    WearableDevice* device = ChosenDevice();
    return device && device->ReadLatePose();
}

std::optional<WearableDeviceInfo> SwitchableWearable::ConnectedDevice() const {
    WearableDevice* device = ChosenDevice();
    return device ? device->ConnectedDevice() : std::nullopt;
}

bool SwitchableWearable::IsConnected() const {
    WearableDevice* device = ChosenDevice();
    return device && device->IsConnected();
}

SensorFrame SwitchableWearable::LastFrame() const {
    WearableDevice* device = ChosenDevice();
    return device ? device->LastFrame() : SensorFrame{};
}

void SwitchableWearable::SetUpdateInterval(int milliseconds) {
    // Recorded in the base class too, where Add reads it for later devices.
    WearableDevice::SetUpdateInterval(milliseconds);
    for (auto& device : devices_) device->SetUpdateInterval(milliseconds);
}

void SwitchableWearable::EnableSensor(SensorId sensor) {
    WearableDevice::EnableSensor(sensor);
    for (auto& device : devices_) device->EnableSensor(sensor);
}

void SwitchableWearable::DisableSensor(SensorId sensor) {
    WearableDevice::DisableSensor(sensor);
    for (auto& device : devices_) device->DisableSensor(sensor);
}

void SwitchableWearable::ShowPanel() {
    if (IsConnected()) {
        ClosePanelAlreadyConnected();
        return;
    }
    // A repeated call does nothing, so the trace has one "show" for each opening.
    if (panelShown_) return;
    panelShown_ = true;
    Trace::Emit("panel", {{"op", "show"}});
}

// Unlike ShowPanel, does not look at the connection; choosing the connected device again closes
// the panel through Choose.
void SwitchableWearable::ShowPanelToChange() {
    if (panelShown_) return;
    panelShown_ = true;
    Trace::Emit("panel", {{"op", "show"}});
}

void SwitchableWearable::SetMouseLook(float degreesPerPixel, bool inverted) {
    for (auto& d : devices_) d->SetMouseLook(degreesPerPixel, inverted);
}

}  // namespace engine
