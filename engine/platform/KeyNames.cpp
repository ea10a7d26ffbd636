/*
 * Looks a key up by name, first in a table of named keys, then by arithmetic on letters, digits
 * and function keys. Matching is exact and case-sensitive, and an unknown or empty name gives no
 * key.
 */
#include "engine/platform/KeyNames.h"

#include <string>

namespace engine {

std::optional<KeyCode> KeyNames::Find(std::string_view name) {
    struct Named {
        std::string_view name;
        KeyCode key;
    };
    static constexpr Named kNamed[] = {
        {"back", KeyCode::Escape}, {"escape", KeyCode::Escape}, {"minus", KeyCode::Minus},
        {"equals", KeyCode::Equals}, {"tab", KeyCode::Tab},     {"backtab", KeyCode::BackTab},
        {"up", KeyCode::Up},         {"down", KeyCode::Down},     {"left", KeyCode::Left},
        {"right", KeyCode::Right},   {"return", KeyCode::Return}, {"space", KeyCode::Space},
    };
    for (const Named& n : kNamed)
        if (n.name == name) return n.key;
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') {
        if (name[0] == 'c') return KeyCode::C;
        // C has a code apart from the other letters, so those after it move down by one: 'b' is A
        // + 1, and 'd' is 3 - 1 = 2, so A + 2.
        int index = name[0] - 'a' - (name[0] > 'c' ? 1 : 0);
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + index);
    }
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Num0) + (name[0] - '0'));
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f') {
        int n = 0;
        for (char c : name.substr(1)) {
            if (c < '0' || c > '9') return std::nullopt;
            n = n * 10 + (c - '0');
        }
        // "f12" gives n = 12 and F1 + 11. The check on the first digit refuses "f01", which would
        // otherwise pass as "f1".
        if (n >= 1 && n <= 12 && name[1] != '0') return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + n - 1);
    }
    return std::nullopt;
}

}  // namespace engine
