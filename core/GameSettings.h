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
// the website's base address, the names of the physics layers ("Default" first), and the
// difficulties the player chooses among.
class GameSettings {
public:
    static constexpr const char* kFileName = "settings.json";

    // What a difficulty changes: the player's health at the start of a level, and how long every
    // attack's answer window stays open, as a share of the enemy's own.
    struct Difficulty {
        std::string name;
        int health = 4;
        float answerWindowScale = 1.0f;
    };

    // Empty where the game has none: the links to them are then not shown.
    std::string supportEmail;
    std::string websiteBaseURL;  // no trailing slash; pages are appended as "/page"
    std::vector<std::string> layerNames;
    // In the order the setting steps through them; without any in the file, one with the design's values.
    std::vector<Difficulty> difficulties{Difficulty{"Normal"}};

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
