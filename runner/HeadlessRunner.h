#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "engine/audio/AudioRecorder.h"
#include "engine/platform/PhoneLink.h"

#include "players/GameProbe.h"
#include "runner/HeadlessDevices.h"
#include "runner/HeadlessOptions.h"
#include "runner/Script.h"

namespace velkaro {

// Runs the game without a window: a game host on the devices `devices` makes (the app gives the
// headless backends) boots the game through the probe, then steps frames of options.dt (or as the script's `frame` and `hitch` set them), running
// the script's commands at each frame's input stage, until the script ends, it quits, the game
// quits or the time runs out.
//
// The runner's clock is the sum of the frames' lengths: the time of the trace, of @T and +T, of
// `within` and of --max-time. The game's time scale does not slow it, so a game that stops its own time cannot
// hang a run.
//
// A command runs in the first frame whose time has reached it; one without a time runs right after
// the one before, in the same frame. A wait is looked at once per frame, at the input stage, and
// counts as run in the frame it is met. `wait log` sees lines written from the moment the previous
// command ran (those the previous command itself wrote included); `wait scene` sees loads that
// completed since the last input command, so waits in between do not hide them. `quit` and the
// game's own quit end the run once their frame is over.
class HeadlessRunner {
public:
    // Makes the devices of a run: the app binds the backend that makes them.
    using Devices = std::function<HeadlessDevices()>;
    // Makes the recorder of --audio-out for a file, or none with `error` set; the app gives one
    // where it has a mixing backend.
    using Recorders = std::function<std::unique_ptr<engine::AudioRecorder>(const std::string& file, std::string& error)>;
    // Starts the phone controller's server of --phone, or gives none with `error` set; the app
    // gives one where it has the server.
    using Phones = std::function<std::unique_ptr<engine::PhoneLink>(const HeadlessOptions& options, std::string& error)>;

    // Returns the exit status: 0 at the run's end, 1 when a script line failed, 2 for a script
    // that does not parse or a file that cannot be opened. Messages go to standard error. With
    // options.autoplay the built-in player takes over once the script is done, and the run ends
    // when it has reached the winner screen (status 0) or by the time limit (status 1).
    // With options.audioOut, `recorders` mixes the run's sound into that file (without one the
    // command line is bad).
    // With options.phoneHost, `phones` starts the server, whose address is printed on standard error
    // ("phone: ADDRESS"), and frames keep to wall-clock time.
    static int Run(const HeadlessOptions& options, GameProbe& probe, const Devices& devices, const Recorders& recorders = {},
                   const Phones& phones = {});

    // The same with the script already parsed (nullptr for none), the trace written to `trace`
    // (nullptr for none) and an autoplayed run's summary line to `output` (nullptr for none);
    // options.scriptFile and options.traceFile are not looked at.
    static int Run(const HeadlessOptions& options, GameProbe& probe, const Devices& devices, const Script* script,
                   std::ostream* trace, std::ostream& errors, std::ostream* output = nullptr,
                   const Recorders& recorders = {}, const Phones& phones = {});
};

}  // namespace velkaro
