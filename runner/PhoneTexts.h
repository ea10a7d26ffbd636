#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace velkaro {

// What the phone controller says (the panel's row, what is spoken, the round's state on the page)
// and the port the window asks for, from `phone/PhoneController.json` in the content folder.
struct PhoneTexts {
    static constexpr const char* kFile = "phone/PhoneController.json";

    int port = 0;
    int authorityPort = 0;  // the plain-HTTP page that serves the local authority
    std::string row, listening, swordHeard, headHeard, headSilent, cannotListen, switchedOn, swordConnected,
        headConnected, swordLost, headLost, inMenus, playing, fingerprint, authorityCaption, pairNew,
        sayFingerprint, paired;

    // None with `error` naming the file and the field when it cannot be read or a field is missing,
    // empty or of another kind.
    static std::optional<PhoneTexts> Read(const std::filesystem::path& assetsFolder, std::string& error);
    // The round's state as the page shows it.
    std::string RoundState(const std::string& mode, int score) const;
};

}  // namespace velkaro
