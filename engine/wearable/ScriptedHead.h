#pragma once

#include "engine/Math.h"
#include "engine/wearable/SensorFrame.h"

namespace engine {

// A wearable turned by a script or a built-in player instead of a person's head: the seam they
// drive it through, whichever backend takes it. The rotation is yaw, pitch and roll in degrees (yaw
// positive turns right, pitch positive looks down).
class ScriptedHead {
public:
    virtual ~ScriptedHead() = default;

    virtual void Connect() = 0;  // raises DeviceConnected when it was not connected
    virtual void Disconnect() = 0;
    virtual void SetHead(float yaw, float pitch, float roll) = 0;
    virtual void SetAngularVelocity(Vector3 radiansPerSecond) = 0;
    // Closes a shown panel with that result; success connects the device first. False when no
    // panel is shown.
    virtual bool ClosePanel(ConnectionResult result) = 0;
    virtual bool PanelShown() const = 0;
    virtual void Suspend(int reason) = 0;
};

}  // namespace engine
