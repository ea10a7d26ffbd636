#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/GameHost.h"
#include "app/HeadlessOptions.h"
#include "app/HeadlessRunner.h"
#include "app/VelkaroProbe.h"

#ifdef VELKARO_WITH_SDL
#include "engine/platform/SystemClock.h"
#include "engine/sdl/SdlFrontEnd.h"
#include "engine/wearable/SwitchableWearable.h"
#include "engine/wearable/VirtualHeadWearable.h"
#endif
#ifdef VELKARO_WITH_OPENAL
#include "engine/openal/OpenAlAudioDevice.h"
#include "engine/openal/WavRecorder.h"
#endif
#ifdef VELKARO_WITH_TRACKER
#include "engine/tracker/HeadTrackerWearable.h"
#endif

namespace {

// The window's exit status when it cannot open, so that a launcher can fall back to --headless.
constexpr int kNoWindow = 3;

const char* kWindowUsage =
    "usage: velkaro [--seed N] [--max-time SECONDS] [--prefs FILE] [--pref KEY=VALUE]...\n"
    "               [--start-scene NAME] [--assets DIR]\n"
    "  plays in a window; saved progress is kept in this user's folder for the game unless --prefs\n"
    "  names a file. Exit status 3 when no window can open.\n"
    "\n";

// Options that only a headless run can honour.
std::optional<std::string> HeadlessOnly(const std::vector<std::string>& args) {
    for (const char* name : {"--script", "--trace", "--dt", "--autoplay", "--audio-out"})
        for (const auto& a : args)
            if (a == name || a.starts_with(std::string(name) + "=")) return name;
    return std::nullopt;
}

int PlayInWindow(velkaro::HeadlessOptions options, velkaro::GameProbe& probe) {
#ifdef VELKARO_WITH_SDL
    std::unique_ptr<engine::SdlFrontEnd> window;
    try {
        window = std::make_unique<engine::SdlFrontEnd>("Velkaro");
    } catch (const engine::SdlError& e) {
        std::cerr << "velkaro: no window can open: " << e.what() << "; the game runs with --headless\n";
        return kNoWindow;
    }
    if (options.prefsFile.empty())
        if (auto folder = engine::SdlFrontEnd::PrefsFolder(); !folder.empty())
            options.prefsFile = (folder / "prefs.json").string();

    velkaro::GameBackends backends;
    auto platform = window->MakePlatform();
    backends.clock = std::make_unique<engine::SystemClock>();
#ifdef VELKARO_WITH_OPENAL
    backends.audio = engine::OpenAlAudioDevice::Open();
#endif
    // The wearable is chosen on the panel: the mouse's head, or a head tracker when one can listen.
    auto wearable = std::make_unique<engine::SwitchableWearable>();
    wearable->Add(std::make_unique<engine::VirtualHeadWearable>());
    window->Panel().Add("Virtual head (mouse)");
#ifdef VELKARO_WITH_TRACKER
    auto tracker = std::make_unique<engine::HeadTrackerWearable>();
    std::string where = std::string(engine::HeadTrackerWearable::kDefaultAddress) + ":" +
                        std::to_string(tracker->Listening() ? tracker->LocalPort() : engine::HeadTrackerWearable::kDefaultPort);
    std::size_t trackerIndex = wearable->Add(std::move(tracker));
    window->Panel().Add("Head tracker (UDP " + where + ")", [trackerIndex] {
        auto* switchable = engine::SdlDevicePanel::Wearable();
        auto* t = switchable ? dynamic_cast<engine::HeadTrackerWearable*>(&switchable->Device(trackerIndex)) : nullptr;
        if (!t) return std::string();
        if (!t->Listening()) return "cannot listen: " + t->ListenError();
        return std::string(t->ConnectedDevice() ? "receiving" : "waiting for datagrams");
    });
#endif
    backends.wearable = std::move(wearable);
    platform->SetRecentre([] { engine::WearableDevice::Current().RequestRecentre(); });
    backends.platform = std::move(platform);
    velkaro::GameHost host(options, probe, std::move(backends), std::cerr);
    host.EchoLogErrors();
    window->DrawEvery(host.World());
    if (int status = host.Start()) return status;
    return host.Run([&window] { return window->NextFrameTime(); },
                    [&]() -> std::optional<int> {
                        if (options.maxTime && host.World().UnscaledTime() >= *options.maxTime) return 0;
                        return std::nullopt;
                    });
#else
    (void)options;
    (void)probe;
    std::cerr << "velkaro: this build has no window (SDL2 and SDL2_ttf were not found); the game runs with "
                 "--headless\n";
    return kNoWindow;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    bool headless = false;
    for (const auto& a : args) {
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
        velkaro::HeadlessRunner::Recorders recorders;
#ifdef VELKARO_WITH_OPENAL
        recorders = [](const std::string& file, std::string& error) -> std::unique_ptr<engine::AudioRecorder> {
            return engine::WavRecorder::Open(file, error);
        };
#endif
        return velkaro::HeadlessRunner::Run(options, probe, recorders);
    }
    if (auto name = HeadlessOnly(args)) {
        std::cerr << "velkaro: " << *name << " needs --headless\n";
        return 2;
    }
    return PlayInWindow(options, probe);
}
