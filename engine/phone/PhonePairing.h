#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The pairing of a phone with this game, remembered between runs so that a paired phone's page
// works again after the game restarts: the token its address holds, and the port it was served
// on. The token is a secret: it is kept as the keys are, readable by the user only, and never
// written to the log.
struct PhonePairing {
    static constexpr const char* kFile = "phone-pairing.json";

    std::string token;
    int port = 0;

    // The pairing kept in `folder`; none with `why` empty when there is none, or saying why the one
    // there is not used (it is then made again).
    static std::optional<PhonePairing> Load(const std::filesystem::path& folder, std::string& why);
    bool Save(const std::filesystem::path& folder, std::string& error) const;
    // A new pairing: a new token, the same port.
    static std::optional<PhonePairing> Make(int port, std::string& error);
};

}  // namespace engine
