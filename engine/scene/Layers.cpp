/*
 * Keeps one process-wide table of 32 layer names and looks them up in both directions, with an
 * empty string marking an unnamed layer.
 */
#include "engine/scene/Layers.h"

#include <array>

#include "engine/Log.h"

namespace engine {
namespace {

std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        n[0] = "Default";
        return n;
    }();
    return names;
}

}  // namespace

void Layers::SetNames(std::vector<std::string> names) {
    auto& table = Names();
    // Cleared first, so a shorter list leaves no names from an earlier call.
    for (auto& n : table) n.clear();
    for (std::size_t i = 0; i < names.size() && i < table.size(); ++i) table[i] = std::move(names[i]);
    if (names.size() > table.size()) Log::Error("only 32 layers can be named; the names after the 32nd are ignored");
    if (table[0].empty()) table[0] = "Default";
}

int Layers::NameToLayer(std::string_view name) {
    // Without this check an empty name would match the first unnamed layer.
    if (name.empty()) return -1;
    auto& table = Names();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i] == name) return static_cast<int>(i);
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= 32) return {};
    return Names()[static_cast<std::size_t>(layer)];
}

}  // namespace engine
