#pragma once

#include "engine/data/Fields.h"
#include "engine/scene/Component.h"

namespace velkaro {

// Placed on a settings screen's button: a press ("ResetBindings") gives every key and controller
// button its default again, and the screen's setting buttons say so.
class ResetBindingsButton : public engine::Component {
public:
    void Awake() override;
    void Reset();

    static void Describe(engine::Fields<ResetBindingsButton>&) {}
};

}  // namespace velkaro
