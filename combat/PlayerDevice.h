#pragma once

#include "engine/scene/Component.h"
#include "engine/data/FieldsFwd.h"
#include "engine/scene/Handle.h"
#include "engine/Math.h"

namespace velkaro {

class Player;

// Turns the phone's motion into swings: a one-pole low-pass filter takes the slow part (mostly
// gravity) out of the accelerometer, and a swipe, slash or shake in what is left calls Attack.
class PlayerDevice : public engine::Component {
public:
    float accelerometerUpdateInterval = 1.0f / 60.0f;
    float lowPassKernelWidthInSeconds = 1.0f;
    float shakeDetectionThreshold = 2.0f;  // squared on the first frame
    float swipeDetectionThreshold = 2.0f;

    void Start() override;
    void Update() override;

    // The filtered acceleration, in g.
    engine::Vector3 LowPassValue() const { return lowPassValue; }

    static void Describe(engine::Fields<PlayerDevice>& f);

private:
    engine::Handle<Player> player;
    float lowPassFilterFactor = 0.0f;
    engine::Vector3 lowPassValue;
};

}  // namespace velkaro
