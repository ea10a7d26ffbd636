#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velkaro {

// A settings file that cannot be used; the message names the file and the key.
class GameSettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Values the game reads from assets/settings.json rather than from code: where support mail goes,
// the website's base address, and the names of the physics layers ("Default" first).
class GameSettings {
public:
    static constexpr const char* kFileName = "settings.json";

    std::string supportEmail;
    std::string websiteBaseURL;  // no trailing slash; pages are appended as "/page"
    std::vector<std::string> layerNames;

    // Throws GameSettingsError naming `fileName` and the offending key.
    static GameSettings Parse(std::string_view text, const std::string& fileName);
    static GameSettings LoadFile(const std::filesystem::path& file);

    // The settings of the current world's assets folder, read on first use and kept while the
    // folder stays the same (a call from another folder replaces them). Throws GameSettingsError.
    static const GameSettings& Current();

    // Gives the layer names to the engine's layer masks.
    void ApplyLayerNames() const;
};

}  // namespace velkaro
