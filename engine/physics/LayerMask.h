#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace engine {

// Masks of the objects' named layers, for ray casts; the names are the scene's (Layers).
class LayerMask {
public:
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
    static constexpr std::uint32_t kEverything = 0xFFFFFFFFu;
};

}  // namespace engine
