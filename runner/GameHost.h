#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "runner/HeadlessOptions.h"
#include "engine/audio/AudioDevice.h"
#include "engine/platform/Clock.h"
#include "engine/scene/Event.h"
#include "engine/Log.h"
#include "engine/platform/Platform.h"
#include "engine/Trace.h"
#include "engine/scene/World.h"
#include "engine/speech/SpeechDevice.h"
#include "engine/wearable/WearableDevice.h"

namespace velkaro {

class GameProbe;
class TraceTee;
class TraceWriter;

// The backends a run plays on. Each one left empty is the headless one.
struct GameBackends {
    std::unique_ptr<engine::Platform> platform;
    std::unique_ptr<engine::WearableDevice> wearable;
    std::unique_ptr<engine::Clock> clock;
    std::unique_ptr<engine::AudioDevice> audio;
    std::unique_ptr<engine::SpeechDevice> speech;
};

// One run of the game, headless or in a window: a world on the backends it is given, its random
// draws seeded, the log and the trace hooked up, the saved-progress store opened, the game booted
// in its start scene, then its frames until the run is over. The front ends differ only in the
// backends they give and in what they do between frames.
class GameHost {
public:
    // `errors` gets the messages of a run that cannot start or stops on an error.
    GameHost(const HeadlessOptions& options, GameProbe& probe, GameBackends backends, std::ostream& errors);
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    engine::World& World() { return world_; }
    // Trace records go to `trace` from now on; before Start, to see the whole run.
    void TraceTo(std::ostream& trace);
    // Every trace record goes to `listener` as well, trace written or not (the built-in player
    // hears the audio requests so).
    void ListenToTrace(engine::TraceSink& listener);
    // Error lines of the log go to the errors stream as well, for a run whose trace nobody reads.
    // The store's notices, which told the errors stream before, then stop, so that each problem
    // is told there once.
    void EchoLogErrors();
    // Why the trace could not be written, from its first failed record; empty while it is fine.
    std::string TraceError() const;
    // Every log line, as it is written.
    engine::EventSink<const engine::LogEntry&>& Logged() { return logged_; }

    // Opens the store (options.prefsFile, or one in memory) with options.prefs in it, boots the
    // game and brings it to the front. Returns 0, or the run's exit status with its message
    // written: 1 when the game cannot start, 2 when options.prefsFile names something that cannot
    // hold saved progress (a folder, a device, ...), options.assetsFolder is not a folder or there
    // is no start scene of that name.
    int Start();
    // Runs frames, each as long as `frameTime` says, until `afterFrame` gives an exit status
    // (looked at after every frame) or the game asks to quit (0). A frame that throws ends the run
    // with 1 and a message.
    int Run(const std::function<double()>& frameTime, const std::function<std::optional<int>()>& afterFrame = {});

private:
    void InstallTraceSink();

    HeadlessOptions options_;
    GameProbe& probe_;
    std::ostream& errors_;
    engine::World world_;
    std::unique_ptr<TraceWriter> writer_;
    engine::TraceSink* listener_ = nullptr;
    std::unique_ptr<TraceTee> tee_;
    engine::Event<GameHost, const engine::LogEntry&> logged_;
    int logToken_;
    bool echoLogErrors_ = false;
    bool startLoaded_ = false;
};

}  // namespace velkaro
