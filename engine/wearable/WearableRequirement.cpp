/*
 * Passes sensor requests on to the current world's device: the methods at once, the data fields
 * when Start runs.
 */
#include "engine/wearable/WearableRequirement.h"

#include "engine/wearable/WearableDevice.h"
#include "engine/data/Fields.h"

namespace engine {

void WearableRequirement::Describe(Fields<WearableRequirement>& f) {
    f.Field("updateInterval", &WearableRequirement::updateInterval, Range::From(0, 1000));
    f.Field("rotation", &WearableRequirement::rotation);
    f.Field("rotationNineDof", &WearableRequirement::rotationNineDof);
    f.Field("gyroscope", &WearableRequirement::gyroscope);
}

void WearableRequirement::SetSensorUpdateInterval(int milliseconds) { WearableDevice::Current().SetUpdateInterval(milliseconds); }

void WearableRequirement::EnableSensor(SensorId sensor) { WearableDevice::Current().EnableSensor(sensor); }

void WearableRequirement::DisableSensor(SensorId sensor) { WearableDevice::Current().DisableSensor(sensor); }

// Start switches things on and nothing off: a false flag or an interval of 0 sends no call, so
// sensors enabled earlier by other code stay enabled.
void WearableRequirement::Start() {
    if (updateInterval > 0) SetSensorUpdateInterval(updateInterval);
    if (rotation) EnableSensor(SensorId::Rotation);
    if (rotationNineDof) EnableSensor(SensorId::RotationNineDof);
    if (gyroscope) EnableSensor(SensorId::Gyroscope);
}

}  // namespace engine
