#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Masks of the objects' named layers, for ray casts; the names are the scene's (Layers).
class LayerMask {
public:
    static void SetLayerNames(std::vector<std::string> names);
    static int NameToLayer(std::string_view name);  // -1 when no layer has that name
    static std::string LayerToName(int layer);
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
    static constexpr std::uint32_t kEverything = 0xFFFFFFFFu;
};

}  // namespace engine
