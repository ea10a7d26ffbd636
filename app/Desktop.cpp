#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>

#include "app/DesktopBackends.h"
#include "engine/data/ResourceLibrary.h"
#include "engine/data/Resources.h"
#include "engine/speech/FallbackSpeech.h"
#include "menus/ScreenTexts.h"
#include "runner/GameHost.h"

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
#include "engine/openal/StreamRecorder.h"
#include "engine/openal/WavRecorder.h"
#endif
#ifdef VELKARO_WITH_TRACKER
#include "engine/tracker/HeadTrackerWearable.h"
#endif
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
#include "engine/phone/PhonePairing.h"
#include "engine/phone/PhoneServer.h"
#include "engine/phone/PhoneWearable.h"
#include "engine/phone/QrCode.h"
#include "engine/Services.h"
#include "engine/scene/World.h"
#include "engine/speech/SpeechDevice.h"
#endif

// The desktop module: the window, the sound, the voices, the head tracker and the phone's server,
// built apart from the game so that only a run that asks for one loads their libraries.

namespace {

// The player's own speech server when it answers, the built-in voice otherwise and once the
// server has gone.
std::unique_ptr<engine::SpeechDevice> WindowSpeech([[maybe_unused]] const std::function<void()>& wake) {
    std::unique_ptr<engine::SpeechDevice> server, builtIn;
#ifdef VELKARO_WITH_SPEECHD
    std::string error;
    server = engine::SpeechDispatcherSpeech::Open("", error);
    if (!server) std::cerr << "velkaro: speech-dispatcher is not reachable (" << error << "); the built-in voice speaks\n";
#endif
#ifdef VELKARO_WITH_FLITE
    auto flite = std::make_unique<engine::FliteSpeech>();
    flite->WakeOnFirstSound(wake);
    builtIn = std::move(flite);
#endif
    auto speech = std::make_unique<engine::FallbackSpeech>(std::move(server), std::move(builtIn));
#ifdef VELKARO_WITH_SPEECHD
    // A server started, or started again, after the game is taken up once it answers.
    speech->ReopenFirst(
        []() -> std::unique_ptr<engine::SpeechDevice> {
            std::string ignored;
            return engine::SpeechDispatcherSpeech::Open("", ignored);
        },
        [] { return velkaro::ScreenTexts::For(engine::Resources::Library().AssetsFolder()).Line("SpeechServerBack"); });
#endif
    return speech;
}

#ifdef VELKARO_WITH_PHONE
// This user's folder for the game's files as SDL names it on Linux, so that headless runs and the
// window keep one certificate, which a phone's browser is then asked to trust only once.
std::filesystem::path UserDataFolder() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) return std::filesystem::path(data) / "Velkaro" / "Velkaro";
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".local/share/Velkaro/Velkaro";
    return "velkaro-data";
}

// The phone controller's server on `host`:`port`, serving the page from the content folder, and
// the local authority's page on `authorityPort` when there is one.
std::unique_ptr<engine::PhoneServer> StartPhoneServer(const std::string& host, int port, const std::string& token,
                                                      const std::string& assetsFolder,
                                                      const std::filesystem::path& dataFolder, std::string& error,
                                                      std::optional<int> authorityPort = std::nullopt) {
    auto read = [&assetsFolder, &error](const char* name) -> std::optional<std::string> {
        auto file = velkaro::GameBoot::AssetsFolder(assetsFolder) / "phone" / name;
        std::string problem;
        auto text = engine::InputFile::Read(file, engine::InputFile::kMaxContentBytes, problem);
        if (!text) error = file.generic_string() + ": " + problem;
        return text;
    };
    engine::PhoneServer::Settings settings;
    auto page = read("controller.html");
    if (!page) return nullptr;
    auto unpaired = read("unpaired.html");
    if (!unpaired) return nullptr;
    settings.unpairedPage = std::move(*unpaired);
    if (authorityPort) {
        auto authority = read("authority.html");
        if (!authority) return nullptr;
        settings.authorityPage = std::move(*authority);
        settings.authorityPort = authorityPort;
    }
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

// A fingerprint as it is said: each group's digits one by one, a pause between groups.
std::string Spelled(const std::string& groups) {
    std::string out;
    for (char c : groups) {
        if (c == ' ') {
            out += ',';
            continue;
        }
        if (!out.empty()) out += ' ';
        out += c;
    }
    return out;
}
#endif

#if defined(VELKARO_WITH_PHONE) && defined(VELKARO_WITH_SDL)
// This machine's address on the local network that a phone can reach: an IPv4 address of an
// interface that is up and not the loopback, a private one first; on a network of IPv6 alone, a
// unique local or global IPv6 address (a link-local one needs a zone no browser's address can
// hold); the loopback when there is none.
std::string LocalNetworkAddress() {
    ifaddrs* all = nullptr;
    std::string found, found6;
    bool foundPrivate = false, found6Local = false;
    if (getifaddrs(&all) == 0) {
        for (ifaddrs* a = all; a; a = a->ifa_next) {
            if (!a->ifa_addr || !(a->ifa_flags & IFF_UP) || (a->ifa_flags & IFF_LOOPBACK)) continue;
            if (a->ifa_addr->sa_family == AF_INET6) {
                const in6_addr& ip = reinterpret_cast<sockaddr_in6*>(a->ifa_addr)->sin6_addr;
                if (IN6_IS_ADDR_LINKLOCAL(&ip) || IN6_IS_ADDR_LOOPBACK(&ip) || IN6_IS_ADDR_V4MAPPED(&ip)) continue;
                bool uniqueLocal = (ip.s6_addr[0] & 0xfe) == 0xfc;
                if (!found6.empty() && (found6Local || !uniqueLocal)) continue;
                char text[INET6_ADDRSTRLEN] = {};
                inet_ntop(AF_INET6, &ip, text, sizeof text);
                found6 = text;
                found6Local = uniqueLocal;
                continue;
            }
            if (a->ifa_addr->sa_family != AF_INET) continue;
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
    if (!found.empty()) return found;
    return found6.empty() ? "127.0.0.1" : found6;
}
#endif

#ifdef VELKARO_WITH_SDL
int PlayInWindow(velkaro::HeadlessOptions options, velkaro::GameProbe& probe) {
    std::unique_ptr<engine::SdlFrontEnd> window;
    try {
        window = std::make_unique<engine::SdlFrontEnd>("Velkaro");
    } catch (const engine::SdlError& e) {
        std::cerr << "velkaro: no window can open: " << e.what() << "; the game runs with --headless\n";
        return velkaro::kNoWindowStatus;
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
        loopback->TraceRequests(true);
        backends.audio = std::move(loopback);
    } else if (auto speaker = engine::OpenAlAudioDevice::Open()) {
        // The window's trace hears the requests from the device that plays them, as a headless
        // trace does from its own.
        speaker->TraceRequests(true);
        backends.audio = std::move(speaker);
    }
#else
    if (!options.audioOut.empty()) {
        std::cerr << "velkaro: --audio-out: this build has no 3D audio backend (OpenAL Soft was not found when it was built)\n";
        return 2;
    }
#endif
    backends.speech = WindowSpeech(window->Waker());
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
    // Paired once, a phone stays paired, across runs too, until the panel pairs a new one.
    std::optional<engine::PhonePairing> pairing;
    std::string pairingProblem;
    if (texts) pairing = engine::PhonePairing::Load(dataFolder, pairingProblem);
    std::function<void(const std::string&)> sayPhone = [](const std::string&) {};
    auto server = [&phone]() -> engine::PhoneServer* {
        return phone && phone->On() ? dynamic_cast<engine::PhoneServer*>(phone->Link()) : nullptr;
    };
    if (texts) {
        auto phoneDevice = std::make_unique<engine::PhoneWearable>(
            [&options, &texts, &pairing, dataFolder, wake = window->Waker()](std::string& error) -> std::unique_ptr<engine::PhoneLink> {
                if (!pairing) pairing = engine::PhonePairing::Make(texts->port, error);
                if (!pairing) return nullptr;
                std::string host = LocalNetworkAddress();
                auto started = StartPhoneServer(host, pairing->port, pairing->token, options.assetsFolder, dataFolder, error,
                                                texts->authorityPort);
                // Its port taken, another: the phone must then scan the new code.
                if (!started)
                    started = StartPhoneServer(host, 0, pairing->token, options.assetsFolder, dataFolder, error,
                                               texts->authorityPort);
                if (!started) return nullptr;
                pairing->port = started->Port();
                std::string problem;
                if (!pairing->Save(dataFolder, problem)) engine::Log::Error("Phone: the pairing is not remembered: " + problem);
                started->WakeOnArrival(wake);
                return started;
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
        window->Panel().AddKey('p', texts->pairNew, [&] {
            std::string error;
            auto fresh = engine::PhonePairing::Make(pairing ? pairing->port : texts->port, error);
            if (!fresh) return engine::Log::Error("Phone: " + error);
            pairing = fresh;
            phone->SetOn(false);
            if (phone->SetOn(true)) sayPhone(texts->paired);
        }, [phone] { return phone->On(); });
        window->Panel().AddKey('f', texts->sayFingerprint, [&] {
            if (engine::PhoneServer* s = server())
                sayPhone(texts->fingerprint + ": " + Spelled(s->Fingerprint()) + ". Authority: " +
                         Spelled(s->AuthorityFingerprint()));
        }, [phone] { return phone->On(); });
        window->SetPanelPicture([&server, &texts] {
            engine::SdlFrontEnd::PanelPicture picture;
            engine::PhoneServer* s = server();
            if (!s) return picture;
            std::string address = s->Address();
            if (auto code = engine::QrCode::Encode(address)) {
                picture.size = code->Size();
                picture.dark = code->Modules();
            }
            // Broken where a reader copying it by hand would break it, not mid-token.
            picture.caption = address;
            if (auto query = picture.caption.find("/?"); query != std::string::npos) picture.caption.insert(query + 1, "\n");
            if (auto code = engine::QrCode::Encode(s->AuthorityAddress())) {
                picture.secondSize = code->Size();
                picture.secondDark = code->Modules();
                picture.secondCaption = texts->authorityCaption;
            }
            picture.note = texts->fingerprint + " " + s->Fingerprint();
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
    }
    // Begun as the frames begin, so that the file's time is the trace's, the window's clock.
    auto startRecording = [&] {
        if (!recorder) return;
        std::string problem;
        speaker = engine::SdlSpeaker::Open(recorded->Frequency(), 256,
                                           [r = recorder.get()](float* out, int frames) { r->Pull(out, frames); }, problem);
        if (!speaker) {
            std::cerr << "velkaro: no sound output (" << problem << "); the mix is only recorded\n";
            recorder->PaceItself();
        }
        // The file's first sample is this moment, for whoever lines it up with other clocks.
        std::cerr << "velkaro: recording the mix to '" << options.audioOut << "'" << std::endl;
    };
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
    auto startRecording = [] {};
    auto finishRecording = [](int status) { return status; };
#endif
    if (int status = host.Start()) return finishRecording(status);
#ifdef VELKARO_WITH_PHONE
    // Switched on with the phone's row, and on from the start while a phone is paired; on, it stays
    // on, so that a paired phone can always come back. What it does is said as well as shown.
    sayPhone = [&host](const std::string& text) {
        if (auto& speech = host.World().GetServices().speech) speech->Speak(text, false);
    };
    if (!pairingProblem.empty())
        engine::Log::Error("Phone: the pairing kept is not used (" + pairingProblem + "); a phone must scan a new code");
    bool wasOn = false, swordWas = false, headWas = false, chosenWas = false, gaveUp = false;
    auto phoneStep = [&] {
        if (!phone) return;
        bool chosen = switchable->Chosen() == phoneIndex;
        // A start that failed is tried again when the row is chosen again, not every frame.
        if (chosen && !chosenWas) gaveUp = false;
        chosenWas = chosen;
        if ((chosen || pairing) && !phone->On() && !gaveUp) gaveUp = !phone->SetOn(true);
        if (phone->On() && !wasOn && switchable->PanelShown()) sayPhone(texts->switchedOn);
        // Logged as a headless run logs them, for whoever reads the window's trace.
        auto tell = [&sayPhone](const char* line, const std::string& said) {
            engine::Log::Info(line);
            sayPhone(said);
        };
        if (phone->SwordHeard() && !swordWas) tell("Phone: the sword is connected", texts->swordConnected);
        if (phone->HeadHeard() && !headWas) tell("Phone: the head is connected", texts->headConnected);
        if (swordWas && !phone->SwordHeard()) tell("Phone: the sword is not heard", texts->swordLost);
        if (headWas && !phone->HeadHeard()) tell("Phone: the head is not heard", texts->headLost);
        wasOn = phone->On();
        swordWas = phone->SwordHeard();
        headWas = phone->HeadHeard();
        if (phone->On()) {
            phone->Link()->ShowState(texts->RoundState(probe.ModeName(), probe.LevelScore()));
            phone->Link()->ShowRound(probe.ModeName() == "Main");
        }
    };
#else
    auto phoneStep = [] {};
#endif
    startRecording();
    int status = host.Run([&window, &phoneStep] {
                              phoneStep();
                              return window->NextFrameTime();
                          },
                          [&]() -> std::optional<int> {
                              if (options.maxTime && host.World().UnscaledTime() >= *options.maxTime) return 0;
                              return std::nullopt;
                          });
#ifdef VELKARO_WITH_PHONE
    if (phone && phone->On()) phone->Link()->ReportDrops();
#endif
    return finishRecording(status);
}
#endif

}  // namespace

extern "C" const velkaro::DesktopBackends* VelkaroDesktopBackends() {
    static const velkaro::DesktopBackends backends = [] {
        velkaro::DesktopBackends b;
        b.stamp = velkaro::DesktopStamp(VELKARO_VERSION);
#ifdef VELKARO_WITH_SDL
        b.playInWindow = PlayInWindow;
#endif
#ifdef VELKARO_WITH_OPENAL
        b.recorders = [](const std::string& file, std::string& error) -> std::unique_ptr<engine::AudioRecorder> {
            // No file: the mix is only heard, by the player that plays by ear.
            if (file.empty()) return engine::StreamRecorder::Open({}, error);
            return engine::WavRecorder::Open(file, error);
        };
#endif
#ifdef VELKARO_WITH_PHONE
        b.phones = [](const velkaro::HeadlessOptions& o, std::string& error) -> std::unique_ptr<engine::PhoneLink> {
            return StartPhoneServer(o.phoneHost, o.phonePort, o.phoneToken, o.assetsFolder, UserDataFolder(), error);
        };
#endif
        return b;
    }();
    return &backends;
}
