#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velkaro {

// The headless command line: `velkaro --headless [options]`.
struct HeadlessOptions {
    std::string scriptFile;             // empty: nothing is pressed or moved
    std::string traceFile;              // empty: no trace; "-": standard output
    std::uint64_t seed = 1;
    double dt = 1.0 / 60.0;
    std::optional<double> maxTime;      // unset: the script's end, or 600 s without a script
    std::string prefsFile;              // empty: an in-memory store
    std::vector<std::pair<std::string, std::int32_t>> prefs;  // --pref KEY=VALUE, in order
    std::string startScene = "Splash";
};

}  // namespace velkaro
