#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/PhoneLink.h"
#include "engine/wearable/WearableDevice.h"

namespace engine {

// The phone controller as a front end offers it: the server listens only while it is switched on,
// the head phone's orientation is this wearable's rotation, and the sword phone's readings go to
// the front end's platform once a frame. Connected from the head phone's first reading until the
// controller is switched off.
class PhoneWearable : public WearableDevice {
public:
    std::string Name() const override { return "phone"; }
    // Starts a server, or gives none with `error` set.
    using Starter = std::function<std::unique_ptr<PhoneLink>(std::string& error)>;
    using SwordReadings = std::function<void(const PhoneLink::Readings&)>;

    PhoneWearable(Starter start, SwordReadings sword) : start_(std::move(start)), sword_(std::move(sword)) {}

    // Starts or stops listening; false when it cannot start (Error says why).
    bool SetOn(bool on);
    bool On() const { return link_ != nullptr; }
    const std::string& Error() const { return error_; }
    PhoneLink* Link() { return link_.get(); }
    // What the last poll said of each phone.
    bool SwordHeard() const { return last_.swordConnected; }
    bool HeadHeard() const { return last_.headConnected; }

    void BeginFrame() override;
    std::optional<WearableDeviceInfo> ConnectedDevice() const override;
    bool IsConnected() const override { return connected_; }
    SensorFrame LastFrame() const override { return frame_; }
    void ShowPanel() override;
    bool PanelShown() const override { return panelShown_; }

private:
    Starter start_;
    SwordReadings sword_;
    std::unique_ptr<PhoneLink> link_;
    std::string error_;
    PhoneLink::Readings last_;
    Vector3 head_;  // yaw, pitch, roll in degrees
    bool connected_ = false;
    bool panelShown_ = false;
    SensorFrame frame_;
};

}  // namespace engine
