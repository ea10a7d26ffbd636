/*
 * Turns layer names into a bit mask, so layers 0 and 3 give 1 + 8 = 9; a name with no layer adds
 * nothing.
 */
#include "engine/physics/LayerMask.h"

#include "engine/scene/Layers.h"

namespace engine {

std::uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    for (auto name : names)
        if (int layer = Layers::NameToLayer(name); layer >= 0) mask |= 1u << layer;
    return mask;
}

}  // namespace engine
