#pragma once

#include "engine/scene/Component.h"
#include "engine/data/FieldsFwd.h"
#include "engine/wearable/SensorFrame.h"

namespace engine {

// Asks the device for sensors and an update interval; sits on the control object. What data sets
// here is asked for on the first frame; the calls ask at once.
class WearableRequirement : public Component {
public:
    int updateInterval = 0;  // milliseconds; 0 leaves the device's own
    bool rotation = false;   // six-axis rotation
    bool rotationNineDof = false;
    bool gyroscope = false;

    static void Describe(Fields<WearableRequirement>& f);

    void SetSensorUpdateInterval(int milliseconds);
    void EnableSensor(SensorId sensor);
    void DisableSensor(SensorId sensor);

    void Start() override;
};

}  // namespace engine
