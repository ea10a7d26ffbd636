#pragma once

#include "engine/Component.h"
#include "engine/wearable/SensorFrame.h"

namespace engine {

// Asks the device for sensors and an update interval; sits on the control object.
class WearableRequirement : public Component {
public:
    void SetSensorUpdateInterval(int milliseconds);
    void EnableSensor(SensorId sensor);
    void DisableSensor(SensorId sensor);
};

}  // namespace engine
