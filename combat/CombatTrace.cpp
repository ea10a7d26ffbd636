/*
 * Reports spawns and destructions by object name, a spawn with its position too, and builds the
 * record's fields only while tracing is enabled.
 */
#include "combat/CombatTrace.h"

#include "engine/scene/GameObject.h"
#include "engine/Trace.h"

namespace velkaro {

void TraceSpawn(const engine::GameObject& object) {
    if (engine::Trace::Enabled())
        engine::Trace::Emit("spawn", {{"object", object.Name()}, {"pos", object.GetTransform().Position()}});
}

void TraceDestroy(const engine::GameObject& object) {
    if (engine::Trace::Enabled()) engine::Trace::Emit("destroy", {{"object", object.Name()}});
}

}  // namespace velkaro
