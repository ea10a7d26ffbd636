/*
 * Keeps a component's enabled state, its hooks and its routines in step with its object and world.
 * OnEnable and OnDisable are paired through enabledCalled_, whether the change comes from the
 * component's own switch or from its object. The shared life token tells others when the component
 * is gone, even after its memory is freed.
 */
#include "engine/scene/Component.h"

#include "engine/scene/GameObject.h"
#include "engine/Log.h"
#include "engine/scene/World.h"
#include "engine/scene/detail/Scheduler.h"

namespace engine {

Component::Component() : life_(std::make_shared<detail::Life>()) {
    routines_.reserve(4);  // a routine started in play costs no allocation
}

// Also covers a component that is deleted without Retire having run.
Component::~Component() { life_->alive = false; }

World& Component::GetWorld() const { return object_->GetWorld(); }

bool Component::IsActiveAndEnabled() const { return enabled_ && object_ && object_->ActiveInHierarchy(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (object_) GetWorld().NoteHierarchyChange();
    if (started_) GetWorld().Reconsider(this);
    // The switch is stored by now, but the hooks wait until the component is awake on an active
    // object, and they don't run once destruction is pending.
    if (!object_ || !object_->ActiveInHierarchy() || !awoken_ || pendingDestroy_) return;
    if (enabled && !enabledCalled_) {
        // Set before the hook runs, so that an OnEnable which disables its own component still
        // gets the matching OnDisable.
        enabledCalled_ = true;
        OnEnable();
    } else if (!enabled && enabledCalled_) {
        enabledCalled_ = false;
        OnDisable();
    }
}

void Component::Deactivate() {
    // Tests the flag and not enabled_, so a component switched off earlier doesn't get OnDisable
    // twice. Its routines are stopped either way.
    if (enabledCalled_) {
        enabledCalled_ = false;
        OnDisable();
    }
    GetWorld().Routines().StopAll(*this);
}

void Component::Retire() {
    if (!life_->alive) return;
    // Runs while the life token is still alive, so event handlers bound to this component still
    // count inside OnDestroy. A later call to Retire returns at the check above.
    if (awoken_) OnDestroy();
    life_->alive = false;
    GetWorld().Unlist(this);
}

RoutineRef Component::StartRoutine(Routine routine) {
    if (!object_ || !object_->ActiveInHierarchy()) {
        Log::Error("A routine can't start on the inactive object " + (object_ ? object_->Name() : std::string()),
                   object_);
        return {};
    }
    return GetWorld().Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(const RoutineRef& routine) {
    if (object_) GetWorld().Routines().Stop(routine);
}

void Component::StopAllRoutines() {
    if (object_) GetWorld().Routines().StopAll(*this);
}

}  // namespace engine
