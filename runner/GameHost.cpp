#include "runner/GameHost.h"

#include <filesystem>

#include "players/GameProbe.h"
#include "runner/TraceTee.h"
#include "runner/TraceWriter.h"
#include "engine/store/FileStore.h"
#include "engine/store/MemoryStore.h"
#include "engine/scene/SceneManager.h"
#include "engine/StreamLogSink.h"
#include "engine/Services.h"
#include "engine/Trace.h"

namespace velkaro {

GameHost::GameHost(const HeadlessOptions& options, GameProbe& probe, GameBackends backends, std::ostream& errors)
    : options_(options), probe_(probe), errors_(errors) {
    engine::Services& services = world_.GetServices();
    if (backends.platform) services.platform = std::move(backends.platform);
    if (backends.wearable) services.wearable = std::move(backends.wearable);
    if (backends.clock) services.clock = std::move(backends.clock);
    if (backends.audio) services.audio = std::move(backends.audio);
    if (backends.speech) services.speech = std::move(backends.speech);
    services.random.Seed(options.seed);

    // The trace is this run's alone: none until TraceTo.
    engine::Trace::SetSink(nullptr);
    logToken_ = engine::Log::AddListener([this](const engine::LogEntry& e) {
        logged_.Raise(e);
        // Without a trace written, a record of each line would be made for nobody (the built-in
        // player hears only sounds and speech).
        if (engine::Trace::Wants("log")) {
            std::vector<engine::TraceField> fields{{"level", e.level == engine::LogLevel::Error ? "error" : "info"},
                                                   {"msg", e.message}};
            if (e.hasContext) fields.emplace_back("context", e.context);
            engine::Trace::Emit("log", fields);
        }
        if (echoLogErrors_ && e.level == engine::LogLevel::Error) errors_ << "velkaro: " << e.message << '\n';
    });
}

GameHost::~GameHost() {
    // The log and the trace let go of this run before its world goes.
    engine::Log::RemoveListener(logToken_);
    engine::Trace::SetSink(nullptr);
}

void GameHost::EchoLogErrors() {
    echoLogErrors_ = true;
    if (auto& store = world_.GetServices().store) store->SetNotices(nullptr);
}

void GameHost::TraceTo(std::ostream& trace) {
    writer_ = std::make_unique<TraceWriter>(trace, [this] {
        return TraceWriter::Stamp{world_.UnscaledTime(), world_.FrameCount()};
    });
    InstallTraceSink();
}

void GameHost::ListenToTrace(engine::TraceSink& listener) {
    listener_ = &listener;
    InstallTraceSink();
}

std::string GameHost::TraceError() const { return writer_ ? writer_->Error() : ""; }

void GameHost::InstallTraceSink() {
    tee_ = writer_ && listener_ ? std::make_unique<TraceTee>(writer_.get(), listener_) : nullptr;
    engine::Trace::SetSink(tee_ ? static_cast<engine::TraceSink*>(tee_.get())
                           : writer_ ? static_cast<engine::TraceSink*>(writer_.get())
                                     : listener_);
}

int GameHost::Start() {
    engine::Services& services = world_.GetServices();
    // The store comes after the log's hook, so that a damaged prefs file's error reaches the trace.
    // A player is told of damaged or unsaved progress, trace or no trace (once, when the log's
    // errors are shown anyway).
    if (auto refusal = options_.prefsFile.empty() ? "" : engine::FileStore::Refusal(options_.prefsFile); !refusal.empty()) {
        errors_ << "--prefs: " << refusal << '\n';
        return 2;
    }
    auto notices = echoLogErrors_ ? nullptr : std::make_shared<engine::StreamLogSink>(errors_, "velkaro");
    if (options_.prefsFile.empty()) {
        services.store = std::make_unique<engine::MemoryStore>();
        services.store->SetNotices(notices);
    } else {
        services.store = std::make_unique<engine::FileStore>(options_.prefsFile, notices);
    }
    for (const auto& [key, value] : options_.prefs) services.store->SetInt(key, value);

    world_.Scenes().Loaded().Add([this](engine::Scene scene, engine::LoadSceneMode) {
        if (scene.name == options_.startScene) startLoaded_ = true;
    });
    if (std::error_code ec; !options_.assetsFolder.empty() && !std::filesystem::is_directory(options_.assetsFolder, ec)) {
        errors_ << "--assets: '" << options_.assetsFolder << "' is not a folder\n";
        return 2;
    }
    try {
        probe_.Boot(world_, options_);
    } catch (const std::exception& e) {
        errors_ << "velkaro: the game could not start:\n" << e.what() << '\n';
        return 1;
    }
    if (!startLoaded_) {
        errors_ << "--start-scene: no scene named '" << options_.startScene << "'\n";
        return 2;
    }
    // A phone reports a return to the front as the app comes up.
    try {
        world_.NotifyApplicationPause(false);
    } catch (const std::exception& e) {
        errors_ << "velkaro: the run stopped on an unexpected error: " << e.what() << '\n';
        return 1;
    }
    return 0;
}

int GameHost::Run(const std::function<double()>& frameTime, const std::function<std::optional<int>()>& afterFrame) {
    try {
        for (;;) {
            world_.Step(frameTime());
            if (afterFrame)
                if (auto status = afterFrame()) return *status;
            if (world_.GetServices().platform->QuitRequested()) return 0;
        }
    } catch (const std::exception& e) {
        errors_ << "velkaro: the run stopped on an unexpected error: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace velkaro
