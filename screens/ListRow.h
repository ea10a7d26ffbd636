#pragma once

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Template.h"
#include "engine/ui/LayoutGroup.h"

namespace velkaro {

// A new row of a list: an instance of `row` under the container's object, made active (the
// template itself may be inactive). None without a template or a container.
engine::GameObject* AddListRow(const engine::Template* row, const engine::Handle<engine::LayoutGroup>& container);

}  // namespace velkaro
