#pragma once

#include <string>
#include <string_view>

namespace engine {

// Addresses the game may ask the system to open: a web page (http, https) or a mail (mailto).
// Anything else, a file or an app's own scheme, could do what the player never asked for. A mail
// may set its subject and body and nothing else; no escape may stand for a control character.
class LinkAddress {
public:
    static constexpr std::size_t kLongest = 2000;

    // Why `address` can't be opened, or empty when it can.
    static std::string Problem(std::string_view address);
};

}  // namespace engine
