#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/scene/World.h"

namespace engine {

// The rule of a component that must be unique, for its Awake: the first one becomes `instance`;
// one created while that one lives destroys its own object, with everything on it, leaves the first
// in place, and gets false.
template <class T>
bool ClaimSingleInstance(Handle<T>& instance, T& self) {
    if (instance && instance.Get() != &self) {
        self.GetWorld().Destroy(&self.Object());
        return false;
    }
    instance = &self;
    return true;
}

}  // namespace engine
