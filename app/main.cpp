/*
 * Reads the command line and starts the game either headless or in a window. Both ways share the
 * parsed options and one probe; they differ in where the devices come from. A headless run gets
 * the built-in ones and reaches for the desktop module only through callbacks, while a windowed
 * run must load that module first. Status 2 means a bad command line, and kNoWindowStatus that no
 * window could open.
 */
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/DesktopBackends.h"
#include "app/DesktopModule.h"
#include "app/HeadlessBinding.h"
#include "app/VelkaroProbe.h"
#include "runner/HeadlessOptions.h"
#include "runner/HeadlessRunner.h"

namespace {

const char* kWindowUsage =
    "usage: velkaro [--seed N] [--max-time SECONDS] [--prefs FILE] [--pref KEY=VALUE]...\n"
    "               [--start-scene NAME] [--assets DIR] [--trace FILE] [--audio-out FILE]\n"
    "       velkaro --version\n"
    "  plays in a window; saved progress is kept in this user's folder for the game unless --prefs\n"
    "  names a file. --audio-out records what the speaker plays, in real time, silences included.\n"
    "  Exit status 3 when no window can open.\n"
    "\n";

// Options that only a headless run can honour.
std::optional<std::string> HeadlessOnly(const std::vector<std::string>& args) {
    // The order of this list, not of the command line, decides which name is reported: "--dt=0.01
    // --script f" gives "--script". The "=" form is matched as well, and the name comes back
    // without its value.
    for (const char* name : {"--script", "--dt", "--autoplay", "--phone", "--phone-token", "--input"})
        for (const auto& a : args)
            if (a == name || a.starts_with(std::string(name) + "=")) return name;
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    bool headless = false;
    // Runs before parsing, so --version and --help answer even when other arguments are invalid;
    // whichever comes first wins.
    for (const auto& a : args) {
        if (a == "--version") {
            std::cout << "velkaro " << VELKARO_VERSION << '\n';
            return 0;
        }
        if (a == "--help" || a == "-h") {
            std::cout << kWindowUsage << velkaro::HeadlessOptions::Usage();
            return 0;
        }
        headless = headless || a == "--headless";
    }
    velkaro::HeadlessOptions options;
    try {
        options = velkaro::HeadlessOptions::Parse(args);
    } catch (const velkaro::OptionsError& e) {
        std::cerr << "velkaro: " << e.what() << '\n';
        return 2;
    }
    velkaro::VelkaroProbe probe;
    if (headless) {
        // The module is loaded only by a run that records its sound or serves a phone.
        velkaro::HeadlessRunner::Recorders recorders;
#ifdef VELKARO_WITH_OPENAL
        // Called only when a recorder is wanted. A null result leaves the reason in `error`,
        // whether the module failed to load or the recorder itself could not be made.
        recorders = [](const std::string& file, std::string& error) -> std::unique_ptr<engine::AudioRecorder> {
            const velkaro::DesktopBackends* desktop = velkaro::DesktopModule::Load(error);
            return desktop ? desktop->recorders(file, error) : nullptr;
        };
#endif
        velkaro::HeadlessRunner::Phones phones;
#ifdef VELKARO_WITH_PHONE
        phones = [](const velkaro::HeadlessOptions& o, std::string& error) -> std::unique_ptr<engine::PhoneLink> {
            const velkaro::DesktopBackends* desktop = velkaro::DesktopModule::Load(error);
            return desktop ? desktop->phones(o, error) : nullptr;
        };
#endif
        // In a build without sound or phone support the matching callback is passed on unset.
        return velkaro::HeadlessRunner::Run(options, probe, velkaro::HeadlessBinding::Devices, recorders, phones);
    }
    // Comes after parsing, so a malformed option is reported before a misplaced one. Refusing here
    // keeps a windowed run from silently ignoring a script or a fixed time step.
    if (auto name = HeadlessOnly(args)) {
        std::cerr << "velkaro: " << *name << " needs --headless\n";
        return 2;
    }
#ifdef VELKARO_WITH_SDL
    std::string error;
    const velkaro::DesktopBackends* desktop = velkaro::DesktopModule::Load(error);
    // The module's own error is put into the message, so the player learns which file failed and
    // that --headless still works without a window.
    if (!desktop) {
        std::cerr << "velkaro: no window can open: " << error << "; the game runs with --headless\n";
        return velkaro::kNoWindowStatus;
    }
    return desktop->playInWindow(options, probe);
#else
    std::cerr << "velkaro: this build has no window (SDL2 and SDL2_ttf were not found); the game runs with "
                 "--headless\n";
    return velkaro::kNoWindowStatus;
#endif
}
