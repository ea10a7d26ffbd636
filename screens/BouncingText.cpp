#include "screens/BouncingText.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/data/Fields.h"

namespace velkaro {

void BouncingText::Describe(engine::Fields<BouncingText>& f) {
    f.Field("floatStrength", &BouncingText::floatStrength, engine::kPixelRange);
    f.Field("speed", &BouncingText::speed, engine::Range::From(0, 100));
}

void BouncingText::Start() { originalY = Object().GetTransform().Position().y; }

void BouncingText::FixedUpdate() {
    // Driven by the clock rather than by the last height, so it never drifts from its rest.
    auto& transform = Object().GetTransform();
    engine::Vector3 p = transform.Position();
    p.y = originalY + std::sin(engine::Time::GameTime() * speed) * floatStrength;
    transform.SetPosition(p);
}

}  // namespace velkaro
