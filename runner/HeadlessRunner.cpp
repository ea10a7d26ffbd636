/*
 * Carries a headless run from its options to its exit status. The first Run loads the script and
 * opens the trace, and the second builds the devices, the optional phone and recorder and the
 * built-in player, then hands the frames to GameHost. All input enters when the world raises
 * InputRead: the phone first, then the script through Session, then the built-in player once the
 * script is done. Log lines, speech and scene loads flow back to Session, where the script's waits
 * look for them. After each frame a callback decides whether the run is over and with what status.
 */
#include "runner/HeadlessRunner.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>

#include "players/Autoplayer.h"
#include "players/ByEarPlayer.h"
#include "runner/GameHost.h"
#include "runner/PhoneFeed.h"
#include "runner/TraceWriter.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/audio/MirroredAudioDevice.h"
#include "engine/Services.h"
#include "engine/wearable/VirtualHeadWearable.h"
#include "engine/ui/Button.h"

namespace velkaro {
namespace {

// Frame times are sums of dt; a command due at 1.0 must not slip a frame over a rounding error.
constexpr double kEpsilon = 1e-9;

// As for a trace file that cannot be opened.
constexpr int kTraceFailed = 2;

// Written by the trace's own number formatting, so a time in a message reads as it does in the
// trace.
std::string SecondsText(double seconds) {
    std::string s;
    TraceWriter::AppendNumber(s, seconds);
    return s + " s";
}

// The script's progress through a run; its commands run when the world raises InputRead.
class Session {
public:
    // `wearable` is null where the mouse's head is the wearable.
    Session(const Script* script, GameProbe& probe, engine::World& world, engine::ScriptedInput& platform,
            engine::ScriptedHead* wearable, std::function<void(double)> advanceClock, std::ostream& errors, double frame)
        : script_(script), probe_(probe), world_(world), platform_(platform), wearable_(wearable),
          advanceClock_(std::move(advanceClock)),
          errors_(errors), frame_(frame) {}

    // The length of the frame to come; TakeFrame uses a hitch up.
    double NextFrame() const { return hitch_ ? hitch_ : frame_; }
    // To be called once for each frame, since it uses the hitch up; the check of the time limit
    // peeks with NextFrame instead.
    double TakeFrame() {
        double length = NextFrame();
        hitch_ = 0;
        return length;
    }

    // No line is kept: only the command after the last one run can wait for a line, and only
    // whether one held its text matters (a day of play writes megabytes of them).
    void OnLog(const std::string& message) {
        // Once a matching line was seen the flag stays up until the next command runs, so a wait
        // still holds when its line came frames before it was looked at. watched_ starts at 0, so
        // lines from the boot already count for a script that opens with a wait. Past the last
        // command there is nothing to watch.
        if (logSeen_ || !script_ || watched_ >= script_->Commands().size()) return;
        const ScriptCommand& c = script_->Commands()[watched_];
        logSeen_ = c.op == ScriptOp::WaitLog && message.find(c.name) != std::string::npos;
    }
    // Likewise for what the game says.
    void OnSpeech(std::string_view text) {
        if (speechSeen_ || !script_ || watched_ >= script_->Commands().size()) return;
        const ScriptCommand& c = script_->Commands()[watched_];
        speechSeen_ = c.op == ScriptOp::WaitSpeech && text.find(c.name) != std::string_view::npos;
    }
    void OnSceneLoaded(const std::string& name) { sceneLoads_.push_back(name); }

    bool Failed() const { return failed_; }
    bool Stopped() const { return stopped_; }
    bool Finished() const { return !script_ || next_ >= script_->Commands().size(); }

    // Runs every command that is due in this frame, not just one, and stops at the first that is
    // not due yet or is a wait that does not hold. That command stays at next_ and is looked at
    // again in the next frame.
    void OnInput() {
        if (!script_) return;
        const auto& commands = script_->Commands();
        double now = world_.UnscaledTime();
        while (!stopped_ && next_ < commands.size()) {
            const ScriptCommand& c = commands[next_];
            if (!begun_) {
                // An After time counts from the moment the previous command ran or its wait held:
                // after a wait that held at 4.0, "after 0.5" is due at 4.5. A command without a
                // time is due at once.
                double due = c.timing == ScriptTime::At      ? c.time
                             : c.timing == ScriptTime::After ? lastRan_ + c.time
                                                             : lastRan_;
                // Ten frames of 0.1 add up to 0.9999999999999999, so without the tolerance a
                // command due at 1.0 would run one frame late.
                if (now + kEpsilon < due) return;
                // Kept over the frames of a wait, so that its start time and start frame are taken
                // once; taken anew each frame, they would keep the timeout from ever being
                // reached.
                begun_ = true;
                waitStart_ = now;
                waitFrame_ = world_.FrameCount();
            }
            if (c.IsWait()) {
                // The condition is looked at before the timeout, so a wait that comes true in the
                // very frame its time runs out still holds.
                if (!Satisfied(c)) {
                    if (now - waitStart_ + kEpsilon >= c.timeout) Fail(c, "timed out after " + SecondsText(c.timeout));
                    return;
                }
                Ran(now);
            } else {
                // Both resets come before the command runs: a line logged, a text spoken or a
                // scene loaded while it executes, such as by a button's click, then counts for the
                // waits that follow. Done afterwards, they would wipe it out.
                Ran(now);
                sceneLoads_.clear();
                Execute(c);
            }
            // Also reached when Execute has failed; stopped_ then ends the loop. A failed last
            // command so leaves the script both finished and failed, which is why the callers look
            // at Failed and Stopped and not at Finished alone.
            ++next_;
            begun_ = false;
        }
    }

private:
    // next_ still points at the command being run, so the one to watch for is the one after it.
    // Clearing the flags keeps one line from satisfying two waits in a row.
    void Ran(double now) {
        lastRan_ = now;
        watched_ = next_ + 1;
        logSeen_ = false;
        speechSeen_ = false;
    }

    // Stops the script as well as marking it failed, so no later command runs. script_ is not null
    // here, as OnInput returns early without a script.
    void Fail(const ScriptCommand& c, const std::string& reason) {
        errors_ << script_->File() << ':' << c.line << ": " << reason << " (" << c.text << ")\n";
        failed_ = true;
        stopped_ = true;
    }

    bool Satisfied(const ScriptCommand& c) {
        switch (c.op) {
            case ScriptOp::WaitMenu: return probe_.MenuOpen(c.name);
            case ScriptOp::WaitClosed: return !probe_.MenuOpen(c.name);
            case ScriptOp::WaitLog: return logSeen_;
            case ScriptOp::WaitSpeech: return speechSeen_;
            case ScriptOp::WaitScene:
                // Loads since the last input, so a wait for a scene that an earlier press asked for
                // holds even after other waits in between.
                return std::find(sceneLoads_.begin(), sceneLoads_.end(), c.name) != sceneLoads_.end();
            case ScriptOp::WaitMode: return probe_.ModeName() == c.name;
            case ScriptOp::WaitEnemy: return probe_.EnemyLive();
            // Counted from the frame the wait began in: a wait for 3 frames begun at frame 10
            // holds at frame 13.
            case ScriptOp::WaitFrames: return world_.FrameCount() - waitFrame_ >= static_cast<std::uint64_t>(c.count);
            default: return true;
        }
    }

    // Commands that the chosen input cannot carry out fail here, before the switch, so the
    // script's author gets a message and not a press that does nothing. Touches and accelerations
    // are in neither list and run with every input.
    void Execute(const ScriptCommand& c) {
        const bool desktopOp = c.op == ScriptOp::KeyDown || c.op == ScriptOp::KeyUp || c.op == ScriptOp::Mouse ||
                               c.op == ScriptOp::MouseButton || c.op == ScriptOp::PadButton || c.op == ScriptOp::Stick;
        if (desktopOp && !platform_.Desktop())
            return Fail(c, "the phone has no keyboard, mouse or controller: this needs --input mouse, keyboard, controller or tracker");
        const bool wearableOp = c.op == ScriptOp::Head || c.op == ScriptOp::Gyro || c.op == ScriptOp::Connect ||
                                c.op == ScriptOp::Disconnect || c.op == ScriptOp::PanelSuccess ||
                                c.op == ScriptOp::PanelCancel || c.op == ScriptOp::Suspend;
        // The wearable cases below use the pointer without a test of their own and rely on this
        // one.
        if (wearableOp && !wearable_)
            return Fail(c, "the mouse's head is the wearable here: this needs --input phone or tracker");
        switch (c.op) {
            case ScriptOp::Press: return Press(c);
            case ScriptOp::Key:
                // At the desktop a key goes through the keyboard's own path, bindings and all.
                if (!platform_.Desktop()) return platform_.PressKey(c.key);
                // The press and the release both go in during the same frame; a key that must stay
                // down over frames takes KeyDown and KeyUp.
                platform_.KeyEvent(engine::DesktopInput::CodeOf(c.key), c.key, true);
                return platform_.KeyEvent(engine::DesktopInput::CodeOf(c.key), c.key, false);
            case ScriptOp::KeyDown:
            case ScriptOp::KeyUp:
                // One call serves both commands, the operation giving the direction. The focus key
                // goes along only if the script named one; otherwise just the key's code is sent.
                return platform_.KeyEvent(c.code, c.focusKey ? std::optional(c.key) : std::nullopt, c.op == ScriptOp::KeyDown);
            case ScriptOp::Mouse: return platform_.MouseMotion(c.vector.x, c.vector.y);
            case ScriptOp::MouseButton: return platform_.MouseButton(static_cast<engine::DesktopInput::Mouse>(c.code), c.down);
            case ScriptOp::PadButton: return platform_.ControllerButton(c.code, c.down);
            case ScriptOp::Stick: return platform_.Stick(c.vector.x, c.vector.y);
            case ScriptOp::Touch: return platform_.SetTouchCount(c.count);
            case ScriptOp::Head: return wearable_->SetHead(c.vector.x, c.vector.y, c.vector.z);
            case ScriptOp::Gyro: return wearable_->SetAngularVelocity(c.vector);
            case ScriptOp::Accel:
                // Remembered because a later Swing is added on top of it.
                acceleration_ = c.vector;
                return platform_.SetAcceleration(c.vector);
            // From the starting value (0, -1, 0) this gives (3, -1, 0). acceleration_ itself is
            // left alone, so swings do not add up.
            case ScriptOp::Swing: return platform_.SetAccelerationForFrame(acceleration_ + engine::Vector3{3, 0, 0});
            case ScriptOp::Connect: return wearable_->Connect();
            case ScriptOp::Disconnect: return wearable_->Disconnect();
            case ScriptOp::PanelSuccess: wearable_->ClosePanel(engine::ConnectionResult::Success); return;
            case ScriptOp::PanelCancel: wearable_->ClosePanel(engine::ConnectionResult::Cancelled); return;
            case ScriptOp::Suspend: return wearable_->Suspend(c.count);
            case ScriptOp::Pause: return world_.NotifyApplicationPause(true);
            case ScriptOp::Resume:
                // The clock moves before the game is told it is back, so code that reads the clock
                // on resuming already sees the time spent away.
                advanceClock_(c.seconds);
                return world_.NotifyApplicationPause(false);
            // The current frame's length was taken before its input was read, so a new length
            // counts from the next frame on. A hitch goes ahead of it for a single frame.
            case ScriptOp::Frame: frame_ = c.seconds; return;
            case ScriptOp::Hitch: hitch_ = c.seconds; return;
            case ScriptOp::Quit: stopped_ = true; return;
            default: return;
        }
    }

    // Checks from the outside in, screen, button, active, usable, so the message names the first
    // thing in the way, and the click is made only if all of them hold.
    void Press(const ScriptCommand& c) {
        if (!probe_.MenuOpen(c.name)) return Fail(c, "the screen " + c.name + " is not open");
        engine::Button* button = probe_.FindButton(c.name, c.handler);
        if (!button) return Fail(c, "no button on " + c.name + " runs " + c.handler);
        if (!button->IsActiveAndEnabled()) return Fail(c, "the button on " + c.name + " that runs " + c.handler + " is inactive");
        if (!button->Usable()) return Fail(c, "the button on " + c.name + " that runs " + c.handler + " is not usable");
        button->Click();
    }

    // May be null, for a run without a script. The pointers and references here are borrowed and
    // have to outlive the session.
    const Script* script_;
    GameProbe& probe_;
    engine::World& world_;
    engine::ScriptedInput& platform_;
    engine::ScriptedHead* wearable_;
    std::function<void(double)> advanceClock_;
    std::ostream& errors_;

    std::size_t next_ = 0;
    bool begun_ = false;  // the next command's time has come (a wait is under way)
    double lastRan_ = 0;
    // This and waitFrame_ mean something only while begun_ is true.
    double waitStart_ = 0;
    std::uint64_t waitFrame_ = 0;
    bool failed_ = false;
    bool stopped_ = false;
    engine::Vector3 acceleration_{0, -1, 0};
    double frame_;      // the length of every frame from the next on
    double hitch_ = 0;  // the length of the next frame alone; 0 for none

    std::size_t watched_ = 0;  // the command after the last one run, whose wait sees the lines since
    bool logSeen_ = false;     // a line holding its text was written since
    bool speechSeen_ = false;  // a text holding its words was spoken since
    std::vector<std::string> sceneLoads_;  // loads completed since the last input command
};

}  // namespace

// The script is loaded before the trace file is opened: opening truncates, so a script that does
// not parse leaves an earlier trace as it was.
int HeadlessRunner::Run(const HeadlessOptions& options, GameProbe& probe, const Devices& devices, const Recorders& recorders,
                        const Phones& phones) {
    std::unique_ptr<Script> script;
    if (!options.scriptFile.empty()) {
        try {
            script = std::make_unique<Script>(Script::Load(options.scriptFile));
        } catch (const ScriptError& e) {
            std::cerr << e.what() << '\n';
            return 2;
        }
    }
    std::ofstream file;
    std::ostream* trace = nullptr;
    if (options.traceFile == "-") {
        trace = &std::cout;
    } else if (!options.traceFile.empty()) {
        file.open(options.traceFile, std::ios::binary | std::ios::trunc);
        if (!file) {
            std::cerr << "--trace: cannot write '" << options.traceFile << "'\n";
            return 2;
        }
        trace = &file;
    }
    // With the trace on standard output the summary line gets no stream, as it would break up the
    // JSON lines. `file` lives in this function, so it stays open until the run has returned.
    return Run(options, probe, devices, script.get(), trace, std::cerr, trace == &std::cout ? nullptr : &std::cout, recorders,
               phones);
}

// `script`, `trace` and `output` may each be null. The order of the locals matters: those declared
// first are destroyed last, so the recorder outlives the host that owns the device mirrored to its
// mixer.
int HeadlessRunner::Run(const HeadlessOptions& options, GameProbe& probe, const Devices& devices, const Script* script,
                        std::ostream* trace, std::ostream& errors, std::ostream* output, const Recorders& recorders,
                        const Phones& phones) {
    std::unique_ptr<engine::PhoneLink> phone;
    std::optional<PhoneTexts> phoneTexts;
    if (!options.phoneHost.empty()) {
        if (!phones) {
            errors << "--phone: this build has no phone controller (Boost and OpenSSL were not found when it was built)\n";
            return 2;
        }
        std::string problem;
        // The texts are read before the phone link is made, so a content folder without them ends
        // the run before any server is asked for.
        phoneTexts = PhoneTexts::Read(probe.AssetsFolder(options.assetsFolder), problem);
        if (!phoneTexts) {
            errors << "--phone: " << problem << '\n';
            return 2;
        }
        phone = phones(options, problem);
        if (!phone) {
            errors << "--phone: " << problem << '\n';
            return 2;
        }
        // Goes to the errors because standard output may be the trace. endl flushes, so whoever
        // waits for the address gets it before the run begins.
        errors << "phone: " << phone->Address() << std::endl;
    }
    HeadlessDevices made = devices();
    std::unique_ptr<engine::AudioRecorder> recorder;
    std::unique_ptr<engine::AudioDevice> audio = std::move(made.audio);
    std::vector<Ears::Direction> head;
    if (!options.audioOut.empty() || options.byEar) {
        // The player by ear hears the mix whether or not it is written down.
        const std::string option = options.audioOut.empty() ? "--by-ear" : "--audio-out";
        if (!recorders) {
            errors << option << ": this build has no 3D audio backend (OpenAL Soft was not found when it was built)\n";
            return 2;
        }
        std::string problem;
        {
            // The mixer's own description of itself is no part of the run.
            int quiet = engine::Log::AddListener([](const engine::LogEntry&) {});
            recorder = recorders(options.audioOut, problem);
            if (recorder && options.byEar) {
                // A listener knows their own ears: learnt on a mixer of its own, before the run.
                if (std::unique_ptr<engine::AudioRecorder> scratch = recorders({}, problem)) head = ByEarPlayer::LearnHead(*scratch);
                // A scratch mixer that was made but taught nothing may leave no reason behind;
                // this gives the message below one.
                if (head.empty() && problem.empty()) problem = "the mixer gave nothing to learn the ears from";
            }
            engine::Log::RemoveListener(quiet);
        }
        // Playing by ear needs the learnt head as well as the recorder, so either one missing ends
        // the run.
        if (!recorder || (options.byEar && head.empty())) {
            if (options.audioOut.empty()) errors << "--by-ear: cannot mix the sound heard: " << problem << '\n';
            else errors << "--audio-out: cannot record to '" << options.audioOut << "': " << problem << '\n';
            return 2;
        }
        audio = std::make_unique<engine::MirroredAudioDevice>(std::move(audio), recorder->Mixer());
    }
    // Refers into the platform that is moved to the host further down. Moving a unique_ptr does
    // not move its object, so the reference holds for as long as the host lives; the same goes for
    // the head taken from the wearable.
    engine::ScriptedInput& input = *made.input;
    // The phone's wearable, or a head tracker's, is driven by the script's head; at the desktop
    // without one the mouse's head is the wearable, connected from the start, as the window's is.
    std::unique_ptr<engine::WearableDevice> wearable;
    // Stays null for mouse, keyboard and controller, and that is how Session knows to refuse the
    // wearable commands.
    engine::ScriptedHead* scripted = nullptr;
    if (options.input == PlayerInput::Phone || options.input == PlayerInput::Tracker) {
        scripted = made.head;
        wearable = std::move(made.wearable);
    } else {
        wearable = std::make_unique<engine::VirtualHeadWearable>();
    }
    // A tracker is in both groups: its head is the scripted one, but its controls are the
    // desktop's.
    if (options.input != PlayerInput::Phone) {
        input.UseDesktop();
        input.SetControls(options.input == PlayerInput::Controller ? engine::ControlScheme::Controller
                          : options.input == PlayerInput::Tracker  ? engine::ControlScheme::HeadTracker
                          : options.input == PlayerInput::Keyboard ? engine::ControlScheme::Keyboard
                                                                   : engine::ControlScheme::KeyboardAndMouse);
    }
    GameHost host(options, probe,
                  {std::move(made.platform), std::move(wearable), std::move(made.clock), std::move(audio), std::move(made.speech)},
                  errors);
    engine::World& world = host.World();
    Session session(script, probe, world, input, scripted, made.advanceClock, errors, options.dt);
    std::unique_ptr<PhoneFeed> feed;
    // Dereferencing `scripted` relies on the rule Parse enforces, that --phone goes with phone or
    // tracker input; options filled in by hand have to keep it too. phoneTexts is set whenever
    // `phone` is.
    if (phone) feed = std::make_unique<PhoneFeed>(std::move(phone), input, *scripted, probe, std::move(*phoneTexts));
    std::unique_ptr<Autoplayer> autoplayer;
    if (options.autoplay && options.byEar) {
        auto byEar = std::make_unique<ByEarPlayer>(probe, world, input, scripted, std::move(head), options.skill,
                                                   options.seed, options.input);
        // Taken before the move into the base class pointer, as the recorder's callback needs the
        // ByEarPlayer itself. The recorder exists here, since byEar alone is enough to have it
        // made.
        ByEarPlayer* ears = byEar.get();
        recorder->Listen([ears](const float* frames, int count) { ears->Hear(frames, count); });
        autoplayer = std::move(byEar);
        host.ListenToTrace(*autoplayer);
    } else if (options.autoplay) {
        autoplayer = std::make_unique<Autoplayer>(probe, world, input, scripted, options.skill, options.seed, options.blind,
                                                  options.input);
        host.ListenToTrace(*autoplayer);
    }
    if (trace) host.TraceTo(*trace);
    // Hooked up before Start, so what the boot logs, says or loads can already satisfy the
    // script's opening waits.
    host.Logged().Add([&session](const engine::LogEntry& e) { session.OnLog(e.message); });
    if (made.spoken) made.spoken->Add([&session](std::string_view text) { session.OnSpeech(text); });
    world.Scenes().Loaded().Add([&session](engine::Scene scene, engine::LoadSceneMode) { session.OnSceneLoaded(scene.name); });
    world.InputRead().Add([&session, &autoplayer, &feed, &recorder, &world] {
        // Mixed up to this frame's time before the frame asks for its sounds: a sound asked for
        // in this frame then begins at this frame's sample, as its trace record says.
        if (recorder) recorder->RecordUntil(world.UnscaledTime());
        if (feed) feed->Step();
        session.OnInput();
        // The player may take its first step in the same frame the script ends. Stopped is asked
        // as well because a quit or a failure in the last command also leaves the script finished.
        if (autoplayer && session.Finished() && !session.Stopped()) autoplayer->Step();
    });

    if (int status = host.Start()) return status;
    // From here an error of the game's reaches whoever runs it, not only a trace nobody may read
    // (the start reports its own).
    host.EchoLogErrors();
    // An explicit limit beats the defaults. A script without one has no limit here, since its own
    // end stops the run and its waits have timeouts.
    double limit = options.maxTime ? *options.maxTime
                   : autoplayer    ? 3600.0
                   : script        ? std::numeric_limits<double>::infinity()
                                   : 600.0;
    // Writes its message each time it finds a failure, so each way out of the function calls it at
    // most once; the check after every frame asks the host directly instead.
    auto traceFailed = [&]() {
        if (host.TraceError().empty()) return false;
        errors << "--trace: the trace could not be written (" << host.TraceError() << "); the run stopped\n";
        return true;
    };
    int status = host.Run([&session, &feed, &world] {
                              if (feed) feed->Pace(world.UnscaledTime());
                              return session.TakeFrame();
                          },
                          [&]() -> std::optional<int> {
                              if (!host.TraceError().empty()) return kTraceFailed;
                              // Asked before Stopped, because a failure sets both flags and would
                              // otherwise come out as 0.
                              if (session.Failed()) return 1;
                              if (session.Stopped()) return 0;
                              // With a built-in player its end is what counts, not the script's.
                              // Without one, a given --max-time keeps the game running after the
                              // script is done.
                              if (autoplayer ? autoplayer->Done() : !options.maxTime && script && session.Finished())
                                  return 0;
                              // Stops ahead of the frame that would pass the limit: with a limit
                              // of 1 and frames of 0.3, the run ends at 0.9. NextFrame takes a
                              // pending hitch into account. As this is asked after a frame, even a
                              // limit of 0 plays one.
                              if (world.UnscaledTime() + session.NextFrame() > limit + kEpsilon) return 0;
                              return std::nullopt;
                          });
    if (feed) feed->Finish();
    if (recorder)
        if (std::string problem = recorder->Close(); !problem.empty()) {
            errors << "--audio-out: " << problem << '\n';
            // Replaces only a success, so the status of a failed script or trace is not covered up
            // by the recording's.
            if (status == 0) status = 2;
        }
    if (!autoplayer) return traceFailed() ? kTraceFailed : status;
    Autoplayer::Summary summary = autoplayer->Result();
    // Traced before the last check of the trace, so that a failure to write this very record is
    // noticed too.
    Autoplayer::TraceSummary(summary);
    if (traceFailed()) return kTraceFailed;
    if (output) *output << Autoplayer::SummaryLine(summary) << '\n';
    // A win counts only if the run itself ended with 0, so a script that failed on the way is not
    // hidden by it.
    return summary.won && status == 0 ? 0 : 1;
}

}  // namespace velkaro
