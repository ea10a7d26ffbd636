#include "engine/physics/LayerMask.h"

#include "engine/scene/Layers.h"

namespace engine {

void LayerMask::SetLayerNames(std::vector<std::string> names) { Layers::SetNames(std::move(names)); }

int LayerMask::NameToLayer(std::string_view name) { return Layers::NameToLayer(name); }

std::string LayerMask::LayerToName(int layer) { return Layers::LayerToName(layer); }

std::uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    for (auto name : names)
        if (int layer = NameToLayer(name); layer >= 0) mask |= 1u << layer;
    return mask;
}

}  // namespace engine
