#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

namespace velkaro {

// Shows or hides an object a screen may leave unset.
inline void SetActiveIfSet(const engine::Handle<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.Get()) o->SetActive(active);
}

}  // namespace velkaro
