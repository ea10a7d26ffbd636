#pragma once

#include "engine/scene/Component.h"
#include "engine/data/FieldsFwd.h"

namespace velkaro {

// Bobs its object up and down about the height it started at, on the physics step.
class BouncingText : public engine::Component {
public:
    float originalY = 0;       // the resting height in the scene, taken on the first frame
    float floatStrength = 1;   // amplitude
    float speed = 0;           // radians per second of game time

    static void Describe(engine::Fields<BouncingText>& f);

    void Start() override;
    void FixedUpdate() override;
};

}  // namespace velkaro
