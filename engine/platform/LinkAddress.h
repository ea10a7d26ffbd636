#pragma once

#include <string>
#include <string_view>

namespace engine {

// Addresses the game may ask the system to open: a web page (http, https) or a mail (mailto).
// Anything else, a file or an app's own scheme, could do what the player never asked for.
class LinkAddress {
public:
    // Why `address` can't be opened, or empty when it can.
    static std::string Problem(std::string_view address);
};

}  // namespace engine
