#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "runner/GameHost.h"
#include "runner/HeadlessOptions.h"
#include "runner/HeadlessRunner.h"
#include "app/VelkaroProbe.h"

#ifdef VELKARO_WITH_SDL
#include "engine/platform/SystemClock.h"
#include "engine/sdl/SdlFrontEnd.h"
#include "engine/sdl/SdlSpeaker.h"
#include "engine/wearable/SwitchableWearable.h"
#include "engine/wearable/VirtualHeadWearable.h"
#endif
#ifdef VELKARO_WITH_OPENAL
#include "engine/openal/LiveRecorder.h"
#include "engine/openal/OpenAlAudioDevice.h"
#include "engine/openal/WavRecorder.h"
#endif
#ifdef VELKARO_WITH_TRACKER
#include "engine/tracker/HeadTrackerWearable.h"
#endif
#include "engine/speech/FallbackSpeech.h"
#ifdef VELKARO_WITH_SPEECHD
#include "engine/speech/speechd/SpeechDispatcherSpeech.h"
#endif
#ifdef VELKARO_WITH_FLITE
#include "engine/speech/flite/FliteSpeech.h"
#endif
#ifdef VELKARO_WITH_PHONE
#include <cstdlib>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include "app/GameBoot.h"
#include "runner/PhoneTexts.h"
#include "engine/InputFile.h"
#include "engine/phone/PhoneServer.h"
#include "engine/phone/PhoneWearable.h"
#include "engine/phone/QrCode.h"
#include "engine/Services.h"
#include "engine/scene/World.h"
#include "engine/speech/SpeechDevice.h"
#endif

namespace {

// The window's exit status when it cannot open, so that a launcher can fall back to --headless.
constexpr int kNoWindow = 3;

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
    for (const char* name : {"--script", "--dt", "--autoplay", "--phone", "--phone-token"})
        for (const auto& a : args)
            if (a == name || a.starts_with(std::string(name) + "=")) return name;
    return std::nullopt;
}

// The player's own speech server when it answers, the built-in voice otherwise and once the
// server has gone.
std::unique_ptr<engine::SpeechDevice> WindowSpeech() {
    std::unique_ptr<engine::SpeechDevice> server, builtIn;
#ifdef VELKARO_WITH_SPEECHD
    std::string error;
    server = engine::SpeechDispatcherSpeech::Open("", error);
    if (!server) std::cerr << "velkaro: speech-dispatcher is not reachable (" << error << "); the built-in voice speaks\n";
#endif
#ifdef VELKARO_WITH_FLITE
    builtIn = std::make_unique<engine::FliteSpeech>();
#endif
    return std::make_unique<engine::FallbackSpeech>(std::move(server), std::move(builtIn));
}

#ifdef VELKARO_WITH_PHONE
// This user's folder for the game's files as SDL names it on Linux, so that headless runs and the
// window keep one certificate, which a phone's browser is then asked to trust only once.
std::filesystem::path UserDataFolder() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) return std::filesystem::path(data) / "Velkaro" / "Velkaro";
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".local/share/Velkaro/Velkaro";
    return "velkaro-data";
}

// The phone controller's server on `host`:`port`, serving the page from the content folder.
std::unique_ptr<engine::PhoneServer> StartPhoneServer(const std::string& host, int port, const std::string& token,
                                                      const std::string& assetsFolder,
                                                      const std::filesystem::path& dataFolder, std::string& error) {
    auto pageFile = velkaro::GameBoot::AssetsFolder(assetsFolder) / "phone" / "controller.html";
    std::string problem;
    auto page = engine::InputFile::Read(pageFile, engine::InputFile::kMaxContentBytes, problem);
    if (!page) {
        error = pageFile.generic_string() + ": " + problem;
        return nullptr;
    }
    engine::PhoneServer::Settings settings;
    settings.host = host;
    settings.port = port;
    settings.token = token;
    settings.certificateFolder = dataFolder;
    settings.page = std::move(*page);
    auto server = std::make_unique<engine::PhoneServer>();
    if (!server->Start(settings)) {
        error = server->Error();
        return nullptr;
    }
    return server;
}
#endif

#if defined(VELKARO_WITH_PHONE) && defined(VELKARO_WITH_SDL)
// This machine's address on the local network that a phone can reach: an IPv4 address of an
// interface that is up and not the loopback, a private one first; the loopback when there is none.
std::string LocalNetworkAddress() {
    ifaddrs* all = nullptr;
    std::string found;
    bool foundPrivate = false;
    if (getifaddrs(&all) == 0) {
        for (ifaddrs* a = all; a; a = a->ifa_next) {
            if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || !(a->ifa_flags & IFF_UP) || (a->ifa_flags & IFF_LOOPBACK))
                continue;
            auto* in = reinterpret_cast<sockaddr_in*>(a->ifa_addr);
            std::uint32_t ip = ntohl(in->sin_addr.s_addr);
            bool isPrivate = (ip >> 24) == 10 || (ip >> 20) == 0xac1 || (ip >> 16) == 0xc0a8;
            if (!found.empty() && (foundPrivate || !isPrivate)) continue;
            char text[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
            found = text;
            foundPrivate = isPrivate;
        }
        freeifaddrs(all);
    }
    return found.empty() ? "127.0.0.1" : found;
}
#endif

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
    // Recorded, the mix is made on demand: the speaker pulls it and the file keeps what it pulled.
    engine::OpenAlAudioDevice* recorded = nullptr;
    if (!options.audioOut.empty()) {
        auto loopback = engine::OpenAlAudioDevice::OpenLoopback();
        if (!loopback) {
            std::cerr << "velkaro: --audio-out: cannot record to '" << options.audioOut
                      << "': OpenAL cannot make a loopback device\n";
            return 2;
        }
        recorded = loopback.get();
        backends.audio = std::move(loopback);
    } else {
        backends.audio = engine::OpenAlAudioDevice::Open();
    }
#else
    if (!options.audioOut.empty()) {
        std::cerr << "velkaro: --audio-out: this build has no 3D audio backend (OpenAL Soft was not found when it was built)\n";
        return 2;
    }
#endif
    backends.speech = WindowSpeech();
    // The wearable is chosen on the panel: the mouse's head, or a head tracker when one can listen.
    auto wearable = std::make_unique<engine::SwitchableWearable>();
    wearable->Add(std::make_unique<engine::VirtualHeadWearable>());
    window->Panel().Add("Virtual head (mouse)", [] { return engine::SdlDevicePanel::State("the mouse turns your head"); });
#ifdef VELKARO_WITH_TRACKER
    auto tracker = std::make_unique<engine::HeadTrackerWearable>();
    tracker->WakeOnArrival(window->Waker());
    std::string where = std::string(engine::HeadTrackerWearable::kDefaultAddress) + ":" +
                        std::to_string(tracker->Listening() ? tracker->LocalPort() : engine::HeadTrackerWearable::kDefaultPort);
    std::size_t trackerIndex = wearable->Add(std::move(tracker));
    window->Panel().Add("Head tracker (UDP " + where + ")", [trackerIndex] {
        auto* switchable = engine::SdlDevicePanel::Wearable();
        auto* t = switchable ? dynamic_cast<engine::HeadTrackerWearable*>(&switchable->Device(trackerIndex)) : nullptr;
        if (!t) return engine::SdlDevicePanel::State();
        if (!t->Listening()) return engine::SdlDevicePanel::State(t->ListenProblem(), true);
        if (t->Receiving()) return engine::SdlDevicePanel::State("receiving");
        return engine::SdlDevicePanel::State(t->ConnectedDevice() ? "not receiving" : "waiting for datagrams");
    });
#endif
#ifdef VELKARO_WITH_PHONE
    // The phones: listening only while the panel's phone row is chosen, on this machine's address
    // on the local network; the sword's readings go to the window's platform, the head is a row.
    engine::PhoneWearable* phone = nullptr;
    std::size_t phoneIndex = 0;
    std::string phoneProblem;
    std::optional<velkaro::PhoneTexts> texts =
        velkaro::PhoneTexts::Read(velkaro::GameBoot::AssetsFolder(options.assetsFolder), phoneProblem);
    if (!texts) std::cerr << "velkaro: the phone controller is left out: " << phoneProblem << '\n';
    engine::SdlPlatform* sdlPlatform = platform.get();
    std::filesystem::path dataFolder = engine::SdlFrontEnd::PrefsFolder();
    if (dataFolder.empty()) dataFolder = UserDataFolder();
    if (texts) {
        auto phoneDevice = std::make_unique<engine::PhoneWearable>(
            [&options, &texts, dataFolder, wake = window->Waker()](std::string& error) -> std::unique_ptr<engine::PhoneLink> {
                std::string host = LocalNetworkAddress();
                auto server = StartPhoneServer(host, texts->port, "", options.assetsFolder, dataFolder, error);
                // Its port taken, another: the phone then asks once more to trust the certificate.
                if (!server) server = StartPhoneServer(host, 0, "", options.assetsFolder, dataFolder, error);
                if (server) server->WakeOnArrival(wake);
                return server;
            },
            [sdlPlatform](const engine::PhoneLink::Readings& r) {
                sdlPlatform->SetPhoneSword(r.swordConnected, r.acceleration, r.touches);
            });
        phone = phoneDevice.get();
        phoneIndex = wearable->Add(std::move(phoneDevice));
        window->Panel().Add(texts->row, [phone, &texts] {
            using State = engine::SdlDevicePanel::State;
            if (!phone->On()) return phone->Error().empty() ? State() : State(texts->cannotListen + ": " + phone->Error(), true);
            std::string state = texts->listening;
            if (phone->SwordHeard()) state += ", " + texts->swordHeard;
            state += ", " + (phone->HeadHeard() ? texts->headHeard : texts->headSilent);
            return State(state);
        });
        window->SetPanelPicture([phone] {
            engine::SdlFrontEnd::PanelPicture picture;
            if (!phone->On()) return picture;
            std::string address = phone->Link()->Address();
            if (auto code = engine::QrCode::Encode(address)) {
                picture.size = code->Size();
                picture.dark = code->Modules();
            }
            picture.caption = address;
            return picture;
        });
        sdlPlatform->SetVibration([phone] {
            if (phone->On() && phone->SwordHeard()) phone->Link()->Vibrate();
        });
    }
    engine::SwitchableWearable* switchable = wearable.get();
#endif
    backends.wearable = std::move(wearable);
    platform->SetRecentre([] { engine::WearableDevice::Current().RequestRecentre(); });
    backends.platform = std::move(platform);
    velkaro::GameHost host(options, probe, std::move(backends), std::cerr);
    host.EchoLogErrors();
    // What a window run did, as a headless run's trace says it (its times are the wall clock's).
    std::ofstream traceFile;
    if (options.traceFile == "-") {
        host.TraceTo(std::cout);
    } else if (!options.traceFile.empty()) {
        traceFile.open(options.traceFile, std::ios::binary | std::ios::trunc);
        if (!traceFile) {
            std::cerr << "velkaro: --trace: cannot write '" << options.traceFile << "'\n";
            return 2;
        }
        // Line by line, for whoever watches it while the window plays.
        traceFile << std::unitbuf;
        host.TraceTo(traceFile);
    }
    window->DrawEvery(host.World());
#ifdef VELKARO_WITH_OPENAL
    // Made after the host and so gone before it: nothing pulls the world's device once it goes.
    std::unique_ptr<engine::LiveRecorder> recorder;
    std::unique_ptr<engine::SdlSpeaker> speaker;
    if (recorded) {
        std::string problem;
        recorder = engine::LiveRecorder::Open(*recorded, options.audioOut, problem);
        if (!recorder) {
            std::cerr << "velkaro: --audio-out: cannot record to '" << options.audioOut << "': " << problem << '\n';
            return 2;
        }
        speaker = engine::SdlSpeaker::Open(recorded->Frequency(), 256,
                                           [r = recorder.get()](float* out, int frames) { r->Pull(out, frames); }, problem);
        if (!speaker) {
            std::cerr << "velkaro: no sound output (" << problem << "); the mix is only recorded\n";
            recorder->PaceItself();
        }
        // The file's first sample is this moment, for whoever lines it up with other clocks.
        std::cerr << "velkaro: recording the mix to '" << options.audioOut << "'" << std::endl;
    }
    auto finishRecording = [&](int status) {
        speaker.reset();
        if (!recorder) return status;
        if (std::string problem = recorder->Close(); !problem.empty()) {
            std::cerr << "velkaro: --audio-out: " << problem << '\n';
            if (status == 0) status = 2;
        }
        return status;
    };
#else
    auto finishRecording = [](int status) { return status; };
#endif
    if (int status = host.Start()) return finishRecording(status);
#ifdef VELKARO_WITH_PHONE
    // Switched on with the phone's row, off with another unless a sword phone is in hand; what it
    // does is said as well as shown.
    bool wasOn = false, swordWas = false, headWas = false;
    auto phoneStep = [&] {
        if (!phone) return;
        // A sword in hand keeps it on when the head is then chosen among the others.
        phone->SetOn(switchable->Chosen() == phoneIndex || (phone->On() && phone->SwordHeard()));
        auto say = [&host](const std::string& text) {
            if (auto& speech = host.World().GetServices().speech) speech->Speak(text, false);
        };
        if (phone->On() && !wasOn) say(texts->switchedOn + phone->Link()->Address());
        if (phone->SwordHeard() && !swordWas) say(texts->swordConnected);
        if (phone->HeadHeard() && !headWas) say(texts->headConnected);
        if ((swordWas && !phone->SwordHeard()) || (headWas && !phone->HeadHeard())) say(texts->silent);
        wasOn = phone->On();
        swordWas = phone->SwordHeard();
        headWas = phone->HeadHeard();
        if (phone->On())
            phone->Link()->ShowState(texts->RoundState(probe.ModeName(), probe.LevelScore()));
    };
#else
    auto phoneStep = [] {};
#endif
    return finishRecording(host.Run([&window, &phoneStep] {
                                       phoneStep();
                                       return window->NextFrameTime();
                                   },
                                   [&]() -> std::optional<int> {
                                       if (options.maxTime && host.World().UnscaledTime() >= *options.maxTime) return 0;
                                       return std::nullopt;
                                   }));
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
        velkaro::HeadlessRunner::Recorders recorders;
#ifdef VELKARO_WITH_OPENAL
        recorders = [](const std::string& file, std::string& error) -> std::unique_ptr<engine::AudioRecorder> {
            return engine::WavRecorder::Open(file, error);
        };
#endif
        velkaro::HeadlessRunner::Phones phones;
#ifdef VELKARO_WITH_PHONE
        phones = [](const velkaro::HeadlessOptions& o, std::string& error) -> std::unique_ptr<engine::PhoneLink> {
            return StartPhoneServer(o.phoneHost, o.phonePort, o.phoneToken, o.assetsFolder, UserDataFolder(), error);
        };
#endif
        return velkaro::HeadlessRunner::Run(options, probe, recorders, phones);
    }
    if (auto name = HeadlessOnly(args)) {
        std::cerr << "velkaro: " << *name << " needs --headless\n";
        return 2;
    }
    return PlayInWindow(options, probe);
}
