#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "players/PlayerInput.h"
#include "players/PlayerSkill.h"
#include "runner/Script.h"

namespace velkaro {

// A command line that cannot be run; what() names the option and the problem.
class OptionsError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The headless command line: `velkaro --headless [options]`.
struct HeadlessOptions {
    using Skill = PlayerSkill;

    static constexpr double kShortestFrame = ScriptCommand::kShortestFrame;
    static constexpr double kLongestFrame = ScriptCommand::kLongestFrame;

    std::string scriptFile;             // empty: nothing is pressed or moved
    std::string traceFile;              // empty: no trace; "-": standard output
    std::uint64_t seed = 1;
    double dt = 1.0 / 60.0;
    std::optional<double> maxTime;      // unset: the script's end, 600 s without a script, 3600 s autoplayed
    std::string prefsFile;              // empty: an in-memory store
    std::vector<std::pair<std::string, std::int32_t>> prefs;  // --pref KEY=VALUE, in order
    std::string startScene = "Splash";
    std::string assetsFolder;           // empty: the content folder the game was built with
    bool autoplay = false;              // after the script, the built-in player plays to the winner screen
    Skill skill = Skill::Expert;        // how well the built-in player plays
    bool blind = false;                 // the built-in player has only sound, speech and the focus keys
    bool byEar = false;                 // the built-in player has only the binaural mix, speech and the keys
    PlayerInput input = PlayerInput::Phone;  // what the player plays with, the script and the built-in player too
    std::string audioOut;               // empty: no sound is mixed; else the WAV file the mix goes to
    std::string phoneHost;              // empty: no phone controller; else the address it listens on
    int phonePort = 0;                  // 0: a free port
    std::string phoneToken;             // empty: a random pairing token

    // Reads the arguments after the program name. `--headless` itself is accepted and skipped.
    // Each option takes its value as the next argument or after '='. Throws OptionsError.
    static HeadlessOptions Parse(const std::vector<std::string>& args);
    static const char* Usage();
};

}  // namespace velkaro
