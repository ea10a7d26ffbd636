#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The names of an object's 32 layers; 0 is "Default". Names come from the game's settings.
class Layers {
public:
    static void SetNames(std::vector<std::string> names);
    static int NameToLayer(std::string_view name);  // -1 when no layer has that name
    static std::string LayerToName(int layer);
};

}  // namespace engine
