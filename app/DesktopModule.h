#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace velkaro {

struct DesktopBackends;

// The desktop module (velkaro-desktop.so), opened the first time a run asks for what it gives.
class DesktopModule {
public:
    static constexpr const char* kFileName = "velkaro-desktop.so";

    // What the module gives, or nullptr with `error` naming the module and what is wrong with it:
    // not there, not loadable, without its entry point, or of another build. A failure is kept:
    // each later call gives the same error.
    static const DesktopBackends* Load(std::string& error);
    // Where a game at `executable` looks for it, first found first: beside it (a build's folder),
    // then in the library folder of the prefix it is installed under.
    static std::vector<std::filesystem::path> Places(const std::filesystem::path& executable);
    // Opens the module at `file`, checked as Load checks it.
    static const DesktopBackends* Open(const std::filesystem::path& file, std::string& error);
};

}  // namespace velkaro
