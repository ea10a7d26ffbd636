#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/data/Template.h"
#include "engine/ui/LayoutGroup.h"

namespace velkaro {

// A new row of a list: an instance of `row` under the container's object, made active (the
// template itself may be inactive). None without a template or a container.
engine::GameObject* AddListRow(const engine::Template* row, const engine::Handle<engine::LayoutGroup>& container);

}  // namespace velkaro
