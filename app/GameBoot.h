#pragma once

#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace engine {
class World;
}

namespace velkaro {

// The game's data cannot be used; the message lists every problem, one a line, each naming its
// file.
class GameBootError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Puts the game into a world: its component kinds, its templates and scenes, its clips and layer
// names, then the start scene.
class GameBoot {
public:
    // FindAssetsFolder from the running program's own path.
    static std::filesystem::path DefaultAssetsFolder();
    // The first content folder there is of: the one an installed game keeps beside the folder of
    // `executable` (bin/../share/games/velkaro), the checkout's this build was made from, the one
    // under the install prefix; "assets" (in the working folder) when there is none.
    static std::filesystem::path FindAssetsFolder(const std::filesystem::path& executable);
    // This program's file (empty when the system does not say).
    static std::filesystem::path ExecutablePath();
    // The content folder a run reads: `requested` (a designer's edited copy, given with --assets)
    // when set, else the default. Every front end, windowed or headless, boots from this.
    static std::filesystem::path AssetsFolder(std::string_view requested);

    // Checks every template and scene first, and that those the game opens by name are there
    // (RequiredContent), and throws GameBootError when any is broken or missing, so that a bad
    // data file stops the game at start rather than in the middle of play. Returns whether
    // the start scene exists (and has loaded).
    static bool Boot(engine::World& world, std::string_view startScene,
                     const std::filesystem::path& assetsFolder = DefaultAssetsFolder());
};

}  // namespace velkaro
