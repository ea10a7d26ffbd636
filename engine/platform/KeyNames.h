#pragma once

#include <optional>
#include <string_view>

#include "engine/platform/Platform.h"

namespace engine {

// Keys by their lower-case names, as scripts and key bindings spell them: "back" and "escape",
// "tab", "backtab", the arrows, "return", "space", a letter, a digit, "f1" to "f12", and the
// developer keys "minus" and "equals".
class KeyNames {
public:
    KeyNames() = delete;
    static std::optional<KeyCode> Find(std::string_view name);
};

}  // namespace engine
