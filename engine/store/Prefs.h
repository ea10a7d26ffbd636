#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// The current world's saved-progress store. SetInt also reports the write to the trace.
class Prefs {
public:
    static bool HasKey(std::string_view key);
    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
    static void SetInt(std::string_view key, std::int32_t value);
    static void Save();
    // A stored value the game cannot use: told as the store tells of its own damage.
    static void ReportProblem(const std::string& message);
};

}  // namespace engine
