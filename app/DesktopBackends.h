#pragma once

#include <cstddef>

#include "runner/HeadlessOptions.h"
#include "runner/HeadlessRunner.h"

namespace velkaro {

class GameProbe;

// What the desktop module gives the game: the parts that need the window's, the sound's, the
// voices' and the phone's libraries. A headless run that asks for none of them never loads those
// libraries, which would otherwise be most of its start.
struct DesktopBackends {
    // The game's own build and the module's share these types' layout; a module of another build
    // most likely differs in one of these, each compiled into the side that states it.
    struct Stamp {
        const char* version = nullptr;
        std::size_t backendsSize = 0;
        std::size_t optionsSize = 0;
        std::size_t recordersSize = 0;

        bool operator==(const Stamp& other) const;
    };
    Stamp stamp;
    // Plays in a window; returns the exit status.
    int (*playInWindow)(HeadlessOptions options, GameProbe& probe) = nullptr;
    // --audio-out's recorder, empty where the module has no mixing backend.
    HeadlessRunner::Recorders recorders;
    // --phone's server, empty where the module has none.
    HeadlessRunner::Phones phones;
};

// The stamp of the build that compiles this, with its version; kept in a constant by each side, so
// that each side's own figures are compared.
constexpr DesktopBackends::Stamp DesktopStamp(const char* version) {
    return {version, sizeof(DesktopBackends), sizeof(HeadlessOptions), sizeof(HeadlessRunner::Recorders)};
}

// The window's exit status when it cannot open, so that a launcher can fall back to --headless.
inline constexpr int kNoWindowStatus = 3;

// The module's one entry point, looked up by this name.
inline constexpr const char* kDesktopEntry = "VelkaroDesktopBackends";
using DesktopEntry = const DesktopBackends* (*)();

}  // namespace velkaro
