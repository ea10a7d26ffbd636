/*
 * Holds the plain values that wearable devices hand to the rest of the engine.
 */
#pragma once

#include <string>

#include "engine/Math.h"

namespace engine {

struct SensorQuaternion {
    Quaternion value;
    float measurementUncertainty = 0;
};

// One reading of the wearable's sensors.
struct SensorFrame {
    float timestamp = 0;
    float deltaTime = 0;
    Vector3 acceleration;
    Vector3 angularVelocity;  // radians per second
    SensorQuaternion rotationNineDof;
    SensorQuaternion rotationSixDof;
};

// SwitchableWearable::Add names these one by one to pass on the enabled sensors; a new one must be
// added there too.
enum class SensorId { Rotation, RotationNineDof, Gyroscope, Accelerometer };

enum class ConnectionResult { Success, Cancelled };

struct WearableDeviceInfo {
    std::string name;
    std::string uid;
};

}  // namespace engine
