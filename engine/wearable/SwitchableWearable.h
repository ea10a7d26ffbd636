#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "engine/wearable/WearableDevice.h"

namespace engine {

// The wearable the game keeps while the player picks among several on its connection panel: it
// stands for the chosen device, forwarding its frames and raising its connection and suspension
// as its own, so that the game never sees the swap. Every device reads its frame, chosen or not,
// so that the panel can say which are live; every one is given the sensor settings.
//
// The panel closes with success once the chosen device is connected (at once when it already is,
// else on its first connection) and cancelled on CancelPanel. Shown while the chosen device is
// connected, it closes with success without showing.
class SwitchableWearable : public WearableDevice {
public:
    // Returns the device's place in the list.
    std::size_t Add(std::unique_ptr<WearableDevice> device);
    std::size_t Count() const { return devices_.size(); }
    WearableDevice& Device(std::size_t index) { return *devices_.at(index); }
    std::optional<std::size_t> Chosen() const { return chosen_; }

    // False when there is no such device.
    bool Choose(std::size_t index);
    void CancelPanel();

    void BeginFrame() override;
    bool ReadLatePose() override;
    std::optional<WearableDeviceInfo> ConnectedDevice() const override;
    bool IsConnected() const override;
    SensorFrame LastFrame() const override;

    void SetUpdateInterval(int milliseconds) override;
    void EnableSensor(SensorId sensor) override;
    void DisableSensor(SensorId sensor) override;

    void SetMouseLook(float degreesPerPixel, bool inverted) override;
    void ShowPanel() override;
    // Shown even while the chosen device is connected, so that another can be chosen; choosing
    // any device that is connected closes it with success.
    void ShowPanelToChange() override;
    bool PanelShown() const override { return panelShown_; }

private:
    void OnConnected(std::size_t index, const WearableDeviceInfo& info);
    WearableDevice* ChosenDevice() const { return chosen_ ? devices_[*chosen_].get() : nullptr; }

    std::vector<std::unique_ptr<WearableDevice>> devices_;
    std::optional<std::size_t> chosen_;
    bool panelShown_ = false;
};

}  // namespace engine
