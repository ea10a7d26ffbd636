/*
 * Plays a two-scene fake game through HeadlessRunner and checks when script commands, waits, clock
 * changes and failures take effect. A test may set options and a hook, then calls Run, which boots
 * the FakeProbe; its scene builder places a Recorder that stores a Sample per frame and then calls
 * the hook. The test afterwards reads those samples together with the exit status, trace and error
 * text. The probe lives as long as the fixture, so samples from several runs in one test pile up
 * unless cleared between them. Later tests add real files through TempFolder, and one checks the
 * reading of the phone texts by itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "app/HeadlessBinding.h"
#include "players/GameProbe.h"
#include "runner/HeadlessRunner.h"
#include "runner/PhoneTexts.h"
#include "app/GameBoot.h"
#include "engine/platform/Clock.h"
#include "engine/scene/Component.h"
#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/Log.h"
#include "engine/store/Prefs.h"
#include "engine/Random.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"

using velkaro::HeadlessOptions;
using velkaro::HeadlessBinding;
using velkaro::HeadlessRunner;
using velkaro::Script;

namespace {

// What the tiny game saw of its input in one frame's per-frame step.
struct Sample {
    // Counts from 0 in a run, which is what lets At use it as an index into the samples.
    std::uint64_t frame;
    double time;
    // Whether Escape went down in this frame; the script's "key back" shows up here.
    bool back;
    int touches;
    engine::Vector3 acceleration;
};

struct PauseCall {
    bool paused;
    double utcSeconds;  // since the headless clock's start
};

// Seconds since midnight UTC on 1 January 2026, where the headless clock starts. The pause test
// expects exactly 0 at launch, so this date has to match the clock's own.
double UtcSeconds() {
    auto start = std::chrono::sys_days{std::chrono::year{2026} / 1 / 1};
    return std::chrono::duration<double>(engine::Clock::UtcNow() - start).count();
}

// Recorder keeps a reference to the probe, and the probe's builder creates Recorders, so one has
// to be declared ahead. Recorder's method bodies come after FakeProbe because they use its fields.
class FakeProbe;

// Sits in every scene of the tiny game: records what each frame saw and runs the test's hook.
class Recorder : public engine::Component {
public:
    explicit Recorder(FakeProbe& probe) : probe_(probe) {}
    void Update() override;
    void OnApplicationPause(bool paused) override;

private:
    FakeProbe& probe_;
};

// A tiny game: scenes "Splash" and "Other", each with a recorder and a "StartUI" screen holding
// a usable "OnPlay_Pressed" button and an unusable "OnSettings_Pressed" one.
class FakeProbe : public velkaro::GameProbe {
public:
    void Boot(engine::World& world, const HeadlessOptions& options) override {
        // Read before any scene is built, so it shows which prefs were in place at boot. The
        // fallback of -1 tells a missing key from a stored score.
        hiScoreAtBoot = engine::Prefs::GetInt("Player_HiScore", -1);
        // Returning false tells the scene manager that the name is unknown; the test with the
        // start scene "Nowhere" relies on that.
        world.Scenes().SetBuilder([this](const std::string& name, engine::World& w) {
            if (name != "Splash" && name != "Other") return false;
            w.CreateObject("Recorder")->AddComponent<Recorder>(*this);
            engine::GameObject* screen = w.CreateObject("StartUI");
            auto* play = w.CreateObject("Play", screen)->AddComponent<engine::Button>();
            // The log line is the click's visible effect, which a script can pick up with "wait
            // log play clicked".
            play->OnClick().Add([] { engine::Log::Info("play clicked"); });
            w.CreateObject("Settings", screen)->AddComponent<engine::Button>()->interactable = false;
            return true;
        });
        // Loads at once instead of at a frame's end, so a Recorder is there for frame 0 and sample
        // 0 exists.
        world.Scenes().LoadNow(options.startScene);
    }
    // A screen counts as open while an object of its name exists, so a hook opens or closes one by
    // creating or destroying a bare object such as "LateUI".
    bool MenuOpen(std::string_view screen) override { return engine::World::Current().Find(screen) != nullptr; }
    // Null stands both for a screen that isn't there and for a handler no button runs; MenuOpen is
    // what tells the two apart. An unusable button is still returned, so the caller can report it
    // as unusable and not as missing.
    engine::Button* FindButton(std::string_view screen, std::string_view handler) override {
        engine::GameObject* s = engine::World::Current().Find(screen);
        if (!s) return nullptr;
        if (handler == "OnPlay_Pressed") return s->FindChild("Play")->GetComponent<engine::Button>();
        if (handler == "OnSettings_Pressed") return s->FindChild("Settings")->GetComponent<engine::Button>();
        return nullptr;
    }
    std::string ModeName() override { return mode; }
    bool EnemyLive() override { return enemy; }

    // Called from Recorder::Update after the frame's sample is stored, so what it changes shows in
    // later samples at the earliest. It stays set for further runs in the same test until
    // replaced.
    std::function<void(std::uint64_t frame)> hook;
    std::vector<Sample> samples;
    std::vector<PauseCall> pauses;
    // A hook sets this and the enemy flag to satisfy "wait mode" and "wait enemy".
    std::string mode = "None";
    bool enemy = false;
    int hiScoreAtBoot = 0;
};

void Recorder::Update() {
    auto& w = GetWorld();
    // The sample is taken before the hook runs, so it holds the input the script set up for this
    // frame, untouched by anything the hook does.
    probe_.samples.push_back({w.FrameCount(), w.Time(), engine::Input::GetKeyDown(engine::KeyCode::Escape),
                              engine::Input::TouchCount(), engine::Input::Acceleration()});
    if (probe_.hook) probe_.hook(w.FrameCount());
}

// Stores the clock time with the call, so a test can check both the order of pauses and how far
// the clock jumped between them.
void Recorder::OnApplicationPause(bool paused) { probe_.pauses.push_back({paused, UtcSeconds()}); }

// GoogleTest builds a new fixture for each test, so hook, mode, enemy and samples start fresh
// there, but not between two Run calls inside one test.
class HeadlessRunnerTest : public ::testing::Test {
protected:
    struct Result {
        int status;
        std::string trace;
        std::string errors;
    };

    // An empty script is passed to the runner as no script at all, which changes when the run
    // ends: at the max time or the 600 second limit instead of the last command. "t.vks" is the
    // file name that script errors then carry.
    Result Run(const std::string& script, HeadlessOptions options = {}) {
        // Must outlive the call below, since the runner gets a pointer into it.
        std::optional<Script> parsed;
        if (!script.empty()) parsed = Script::Parse(script, "t.vks");
        std::ostringstream trace, errors;
        int status = HeadlessRunner::Run(options, probe, HeadlessBinding::Devices,
                                         parsed ? &*parsed : nullptr, &trace, errors);
        return {status, trace.str(), errors.str()};
    }

    // Leaving maxTime out lets the script's last command end the run, or the 600 second limit when
    // there is no script.
    static HeadlessOptions WithDt(double dt, std::optional<double> maxTime = {}) {
        HeadlessOptions o;
        o.dt = dt;
        o.maxTime = maxTime;
        return o;
    }

    // Index and frame number agree only while the samples come from a single run, so clear them
    // before running again. A frame that never ran makes at() throw, which fails the test.
    const Sample& At(std::uint64_t frame) const { return probe.samples.at(frame); }

    FakeProbe probe;
};

TEST_F(HeadlessRunnerTest, TimedCommandsRunAtTheFirstFrameDueAndUntimedOnesInTheSameFrame) {
    auto r = Run("@0.5 touch 1\n+0.25 key back\ntouch 3\n", WithDt(0.1));
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(At(4).touches, 0);
    EXPECT_EQ(At(5).touches, 1);  // @0.5 lands on the frame at 0.5, not a rounding error later
    EXPECT_EQ(At(7).touches, 1);
    EXPECT_FALSE(At(7).back);
    EXPECT_TRUE(At(8).back);  // +0.25 from 0.5: the first frame at or after 0.75
    EXPECT_EQ(At(8).touches, 3);
    // The run ends with the frame of the script's last command.
    EXPECT_EQ(probe.samples.size(), 9u);
}

TEST_F(HeadlessRunnerTest, AtSecondsHitsItsFrameWithTheDefaultFrameLength) {
    // The default frame is 1/60 s, which has no exact binary form, so sixty of them need not add
    // up to exactly 1. The command must still land on frame 60, not 61.
    auto r = Run("@1 touch 1\n@2 touch 2\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(At(59).touches, 0);
    EXPECT_EQ(At(60).touches, 1);
    EXPECT_EQ(At(119).touches, 1);
    EXPECT_EQ(At(120).touches, 2);
}

TEST_F(HeadlessRunnerTest, KeyBackAndSwingLastOneFrame) {
    // The max time of 0.3 keeps the run going past frame 1, where the last command runs; without
    // it there would be no frame 2 to show that the key and the swing have ended.
    auto r = Run("accel 0 -1 0.5\n@0.1 swing\nkey back\n", WithDt(0.1, 0.3));
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(At(0).acceleration, (engine::Vector3{0, -1, 0.5f}));
    EXPECT_FALSE(At(0).back);
    // The swing shows as 3 on x while y and z keep what "accel" set; one frame later x is back at
    // 0.
    EXPECT_EQ(At(1).acceleration, (engine::Vector3{3, -1, 0.5f}));
    EXPECT_TRUE(At(1).back);
    EXPECT_EQ(At(2).acceleration, (engine::Vector3{0, -1, 0.5f}));
    EXPECT_FALSE(At(2).back);
}

TEST_F(HeadlessRunnerTest, WaitsHoldTheFollowingCommandsUntilTheyAreMet) {
    // The script's waits are checked at a frame's input, ahead of this hook, so a change made in
    // frame N lets the script go on in frame N+1: mode set in 25 gives touch 4 in 26, and the
    // enemy set in 28 gives touch 5 in 29.
    probe.hook = [this](std::uint64_t frame) {
        if (frame == 10) engine::World::Current().CreateObject("LateUI");
        if (frame == 20) engine::World::Current().Destroy(engine::World::Current().Find("LateUI"));
        if (frame == 25) probe.mode = "Main";
        if (frame == 28) probe.enemy = true;
        if (frame == 30) engine::SceneManager::LoadScene("Other");
    };
    auto r = Run(
        "wait scene Splash\n"  // the start scene's load counts
        "touch 1\n"
        "wait menu LateUI\n"
        "touch 2\n"
        "wait closed LateUI\n"
        "touch 3\n"
        "wait mode Main\n"
        "touch 4\n"
        "wait enemy\n"
        "touch 5\n"
        "wait frames 1\n"
        "wait scene Other\n"
        "touch 6\n"
        "wait frames 2\n"
        "+0.5 touch 7\n",
        WithDt(0.1));
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(At(0).touches, 1);
    EXPECT_EQ(At(10).touches, 1);
    EXPECT_EQ(At(11).touches, 2);  // made in frame 10's per-frame steps, seen at frame 11's input
    EXPECT_EQ(At(21).touches, 3);  // destroyed at frame 20's end
    EXPECT_EQ(At(26).touches, 4);
    EXPECT_EQ(At(29).touches, 5);
    // "wait frames 1" began in frame 29 and is over here, but the hook asks for the scene only
    // later in this frame, so touch 6 has to wait.
    EXPECT_EQ(At(30).touches, 5);
    EXPECT_EQ(At(31).touches, 6);  // the load asked for in frame 30 completes at its end
    EXPECT_EQ(At(37).touches, 6);
    // Worked out: touch 6 in frame 31, two frames on is 33 at 3.3 s, and 3.3 + 0.5 = 3.8 s is
    // frame 38.
    EXPECT_EQ(At(38).touches, 7);  // +0.5 counts from frame 33, when the frame wait ended
}

TEST_F(HeadlessRunnerTest, WaitLogCountsOnlyLinesWrittenAfterThePreviousCommand) {
    // The ping in frame 2 comes before "touch 1" runs in frame 5, so it must not satisfy the wait;
    // the one in frame 8 does, and is seen at frame 9's input.
    probe.hook = [](std::uint64_t frame) {
        if (frame == 2 || frame == 8) engine::Log::Info("ping " + std::to_string(frame));
    };
    auto r = Run("@0.5 touch 1\nwait log ping\ntouch 2\n", WithDt(0.1));
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(At(8).touches, 1);
    EXPECT_EQ(At(9).touches, 2);

    // A line written while a timed wait is not yet due counts once it is.
    probe.samples.clear();
    // Here "touch 1" runs in frame 0 and the ping follows in frame 3, so when the wait falls due
    // in frame 6 it is already met and "touch 2" runs in that same frame.
    probe.hook = [](std::uint64_t frame) {
        if (frame == 3) engine::Log::Info("ping");
    };
    r = Run("touch 1\n@0.6 wait log ping\ntouch 2\n", WithDt(0.1));
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(At(5).touches, 1);
    EXPECT_EQ(At(6).touches, 2);
}

TEST_F(HeadlessRunnerTest, ATraceThatCannotBeWrittenStopsTheRunWithAnError) {
    // A full disk: every write fails.
    struct Full : std::streambuf {
        // The buffer has no storage, so every character written arrives here, and returning eof
        // puts the stream in a failed state. The errno value is the source of the "No space left
        // on device" text expected below.
        int overflow(int) override {
            errno = ENOSPC;
            return traits_type::eof();
        }
    } full;
    std::ostream trace(&full);
    std::ostringstream errors;
    EXPECT_EQ(HeadlessRunner::Run(WithDt(0.1, 10), probe, HeadlessBinding::Devices, nullptr, &trace, errors), 2);
    EXPECT_EQ(errors.str(), "--trace: the trace could not be written (No space left on device); the run stopped\n");
    // A max time of 10 s would allow about a hundred frames, so one at most shows that the run
    // stopped at the first failed write and did not play on without a trace.
    EXPECT_LE(probe.samples.size(), 1u);
}

TEST_F(HeadlessRunnerTest, WaitThatTimesOutFailsTheRunWithItsLine) {
    auto r = Run("# nothing opens it\n@1 wait menu LateUI within 0.5\ntouch 1\n", WithDt(0.1));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.errors, "t.vks:2: timed out after 0.5 s (wait menu LateUI within 0.5)\n");
    EXPECT_EQ(probe.samples.size(), 16u);  // frames 0 to 1.5 s
    // "touch 1" stands after the failed wait and must never have run.
    EXPECT_EQ(probe.samples.back().touches, 0);
}

TEST_F(HeadlessRunnerTest, WaitWithoutWithinGivesUpAfter120Seconds) {
    // Steps of 0.5 add up without rounding, so the last frame falls on 120 s exactly, after 240
    // steps.
    auto r = Run("wait enemy\n", WithDt(0.5));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.errors, "t.vks:1: timed out after 120 s (wait enemy)\n");
    EXPECT_DOUBLE_EQ(probe.samples.back().time, 120.0);
}

TEST_F(HeadlessRunnerTest, PressClicksAUsableButtonAndFailsOtherwise) {
    // "within 0" leaves no later frame to wait for, so the click must have run its handler by the
    // time the wait is checked.
    auto r = Run("press StartUI.OnPlay_Pressed\nwait log play clicked within 0\n");
    EXPECT_EQ(r.status, 0) << r.errors;

    struct Case {
        const char* line;
        const char* error;
    };
    // The fake's FindButton returns null for both of the last two lines, yet their messages must
    // differ: one screen is open without such a button, the other isn't open at all.
    const Case cases[] = {
        {"press StartUI.OnSettings_Pressed",
         "t.vks:1: the button on StartUI that runs OnSettings_Pressed is not usable (press StartUI.OnSettings_Pressed)\n"},
        {"press StartUI.OnResume_Pressed", "t.vks:1: no button on StartUI runs OnResume_Pressed (press StartUI.OnResume_Pressed)\n"},
        {"press LateUI.OnPlay_Pressed", "t.vks:1: the screen LateUI is not open (press LateUI.OnPlay_Pressed)\n"},
    };
    for (const auto& c : cases) {
        auto failed = Run(c.line);
        EXPECT_EQ(failed.status, 1) << c.line;
        EXPECT_EQ(failed.errors, c.error);
    }
}

TEST_F(HeadlessRunnerTest, RunEndsAtMaxTimeQuitOrTheGameQuitting) {
    EXPECT_EQ(Run("", WithDt(0.1, 0.5)).status, 0);
    // The frame that falls on the max time still plays, hence six samples and not five.
    EXPECT_EQ(probe.samples.size(), 6u);  // 0, 0.1, ... 0.5

    probe.samples.clear();
    EXPECT_EQ(Run("touch 1\n", WithDt(0.1, 1.0)).status, 0);  // --max-time outlasts the script
    EXPECT_EQ(probe.samples.size(), 11u);

    probe.samples.clear();
    // "quit" in frame 2 ends the run with that frame, although a command is still waiting at 5 s.
    EXPECT_EQ(Run("@0.2 quit\n@5 touch 1\n", WithDt(0.1)).status, 0);
    EXPECT_EQ(probe.samples.size(), 3u);

    probe.samples.clear();
    probe.hook = [](std::uint64_t frame) {
        // The frame that asks to quit is still played and recorded, so four samples are expected,
        // and status 0 because the game leaving by itself is no failure.
        if (frame == 3) engine::Device::Quit();
    };
    auto r = Run("", WithDt(0.1));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(probe.samples.size(), 4u);
    // 0.1 added three times gives this value in a double; the trace writes it in full instead of
    // rounding to 0.3.
    EXPECT_NE(r.trace.find(R"({"t":0.30000000000000004,"frame":3,"ev":"quit"})"), std::string::npos) << r.trace;
}

TEST_F(HeadlessRunnerTest, FrameAndHitchSetTheLengthsOfTheFramesAfterThem) {
    // Puts one line per frame in the trace, so its times can be compared with the times the game
    // itself saw.
    probe.hook = [](std::uint64_t frame) { engine::Log::Info("frame " + std::to_string(frame)); };
    auto r = Run(
        "@0.2 frame 0.25\n"          // from frame 3 on
        "@0.7 hitch 0.5\n"           // frame 5 alone
        "+0.5 frame 0.125\nhitch 1\n"  // frame 6 alone, then 0.125
        "@2.45 touch 1\n",
        WithDt(0.1));
    ASSERT_EQ(r.status, 0) << r.errors;
    // From 0.2 each frame adds 0.25, reaching 0.7; the hitch adds 0.5 for 1.2. There, "+0.5"
    // counted from 0.7 is due, so the new length of 0.125 is set but the hitch of 1 goes first:
    // 2.2, then 2.325 and 2.45.
    const double sums[] = {0, 0.1, 0.2, 0.45, 0.7, 1.2, 2.2, 2.325, 2.45};
    ASSERT_EQ(probe.samples.size(), std::size(sums));
    std::istringstream lines(r.trace);
    std::vector<double> traced;
    for (std::string line; std::getline(lines, line);) {
        auto j = nlohmann::json::parse(line);
        // Records other than log lines may have no "msg", so the empty default skips them where
        // at() would throw.
        if (j.value("msg", "").starts_with("frame ")) traced.push_back(j.at("t"));
    }
    ASSERT_EQ(traced.size(), std::size(sums));
    for (std::size_t i = 0; i < std::size(sums); ++i) {
        EXPECT_DOUBLE_EQ(At(i).time, sums[i]) << "frame " << i;
        // Compared exactly, unlike the line above: a time read back from the trace must be the
        // very double the game saw.
        EXPECT_EQ(traced[i], At(i).time) << "frame " << i;
    }
    EXPECT_EQ(At(8).touches, 1);

    // --max-time holds over frames of any length: no frame runs past it.
    probe.samples.clear();
    EXPECT_EQ(Run("hitch 0.75\n@0.95 frame 0.3\n", WithDt(0.05, 2.0)).status, 0);
    EXPECT_DOUBLE_EQ(probe.samples.back().time, 1.85);  // 0.75, 0.8, ... 0.95, 1.25, 1.55, 1.85; not 2.15
}

TEST_F(HeadlessRunnerTest, WithoutScriptOrMaxTimeTheRunLasts600Seconds) {
    EXPECT_EQ(Run("", WithDt(0.5)).status, 0);
    // With no limit from the script or the options, 1200 steps of 0.5 reach the built-in end
    // exactly.
    EXPECT_DOUBLE_EQ(probe.samples.back().time, 600.0);
}

TEST_F(HeadlessRunnerTest, LaunchReportsAReturnAndResumeJumpsTheClockWithoutGameTime) {
    // "pause" runs at 1 s and "resume 4.9" in the same frame, moving only the UTC clock, to 1 +
    // 4.9 = 5.9. "+1" counts in game time, so the touch comes at 2 s, frame 4, and not after the
    // jump.
    auto r = Run("@1 pause\nresume 4.9\n+1 touch 1\n", WithDt(0.5));
    ASSERT_EQ(r.status, 0) << r.errors;
    ASSERT_EQ(probe.pauses.size(), 3u);
    EXPECT_FALSE(probe.pauses[0].paused);  // as the app comes up, before the first frame
    EXPECT_EQ(probe.pauses[0].utcSeconds, 0.0);
    EXPECT_TRUE(probe.pauses[1].paused);
    EXPECT_EQ(probe.pauses[1].utcSeconds, 1.0);
    EXPECT_FALSE(probe.pauses[2].paused);
    EXPECT_DOUBLE_EQ(probe.pauses[2].utcSeconds, 5.9);
    // No frame ran in the background: the next one is the next half second of game time.
    EXPECT_EQ(At(3).time, 1.5);
    EXPECT_EQ(At(4).touches, 1);
}

TEST_F(HeadlessRunnerTest, TraceHasLogLinesAndIsTheSameForTheSameSeed) {
    // Frame 1's draw makes the trace depend on the seed. Frame 2 covers quotes in a message and an
    // object given as context, which the trace names.
    probe.hook = [](std::uint64_t frame) {
        if (frame == 1) engine::Log::Info("draw " + std::to_string(engine::Random::RangeInt(0, 1000000)));
        if (frame == 2) engine::Log::Error("bad \"thing\"", engine::World::Current().Find("StartUI"));
    };
    // Steps of 0.25 are exact in binary, so the times in the expected records below can be written
    // short.
    auto first = Run("", WithDt(0.25, 0.5));
    EXPECT_EQ(first.trace.substr(0, first.trace.find('\n') + 1),
              R"({"t":0,"frame":0,"ev":"scene","op":"load","scene":"Splash"})"
              "\n");
    EXPECT_NE(first.trace.find(R"({"t":0.25,"frame":1,"ev":"log","level":"info","msg":"draw )"), std::string::npos);
    EXPECT_NE(
        first.trace.find(R"({"t":0.5,"frame":2,"ev":"log","level":"error","msg":"bad \"thing\"","context":"StartUI"})"),
        std::string::npos)
        << first.trace;

    EXPECT_EQ(Run("", WithDt(0.25, 0.5)).trace, first.trace);
    // Differs from the runs above in the seed alone, so a changed trace comes from the number
    // drawn in frame 1.
    HeadlessOptions reseeded = WithDt(0.25, 0.5);
    reseeded.seed = 2;
    EXPECT_NE(Run("", reseeded).trace, first.trace);
}

TEST_F(HeadlessRunnerTest, PrefValuesAreStoredBeforeTheGameStarts) {
    // Only the value seen at boot matters here, so the max time is 0.
    HeadlessOptions o = WithDt(0.1, 0);
    o.prefs = {{"Player_HiScore", 120}};
    EXPECT_EQ(Run("", o).status, 0);
    EXPECT_EQ(probe.hiScoreAtBoot, 120);
}

TEST_F(HeadlessRunnerTest, AnErrorWhilePlayingReachesStandardErrorAsWellAsTheTrace) {
    probe.hook = [](std::uint64_t frame) {
        if (frame == 3) engine::Log::Error("the round could not go on");
    };
    auto r = Run("", WithDt(0.1, 1));
    // A logged error is reported but doesn't fail the run; the status stays 0.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.errors, "velkaro: the round could not go on\n");
    EXPECT_NE(r.trace.find(R"("ev":"log","level":"error","msg":"the round could not go on")"), std::string::npos) << r.trace;
}

TEST_F(HeadlessRunnerTest, UnknownStartSceneIsABadCommandLine) {
    HeadlessOptions o = WithDt(0.1, 1);
    o.startScene = "Nowhere";
    auto r = Run("", o);
    // Status 2 marks a run refused or broken off because of its options or files, while a script
    // command that fails gives 1.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.errors, "--start-scene: no scene named 'Nowhere'\n");
    EXPECT_TRUE(probe.samples.empty());
}

// A folder of its own for each test, emptied before and after.
class TempFolder {
public:
    // The process id keeps test processes running side by side apart, and the test's name keeps
    // tests apart. Two of these in one test would share a folder and empty each other's files, so
    // use one per test.
    TempFolder() {
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                (std::string("velkaro-") + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        // Something may be left from an earlier process that ended before its destructor ran.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    // Always returns the path but writes only when there is text, so File("missing.vks") names a
    // file that doesn't exist, and a second call with the name alone leaves the first one's
    // content as it is. Folders in the name are not created.
    std::string File(const std::string& name, const std::string& text = {}) const {
        auto p = path_ / name;
        if (!text.empty()) std::ofstream(p) << text;
        return p.string();
    }

private:
    std::filesystem::path path_;
};

// A file that cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::string& file) {
    std::ifstream in(file);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(HeadlessRunnerTest, AudioOutNeedsABuildThatMixesAndARecorderThatOpens) {
    HeadlessOptions o = WithDt(0.1, 1);
    // The refusal expected next belongs to a build without the 3D audio backend; this run passes
    // no recorder factory of its own.
    o.audioOut = "run.wav";
    auto r = Run("", o);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.errors, "--audio-out: this build has no 3D audio backend (OpenAL Soft was not found when it was built)\n");

    std::ostringstream errors;
    // Stands in for a recorder that can't open its file: it returns null and gives the reason
    // through `error`, which the runner must put at the end of its message.
    HeadlessRunner::Recorders refusing = [](const std::string&, std::string& error) {
        error = "no room";
        return std::unique_ptr<engine::AudioRecorder>();
    };
    EXPECT_EQ(HeadlessRunner::Run(o, probe, HeadlessBinding::Devices, nullptr, nullptr, errors, nullptr, refusing), 2);
    EXPECT_EQ(errors.str(), "--audio-out: cannot record to 'run.wav': no room\n");
}

TEST(PhoneTexts, TheGamesOwnAreReadAndAFaultNamesTheFileAndTheField) {
    std::string error;
    auto texts = velkaro::PhoneTexts::Read(velkaro::GameBoot::DefaultAssetsFolder(), error);
    ASSERT_TRUE(texts) << error;
    // In the "Main" mode the text carries the score; "ModeSelect" gets the menu text without a
    // number.
    EXPECT_EQ(texts->RoundState("Main", 120), texts->playing + "120");
    EXPECT_EQ(texts->RoundState("ModeSelect", 0), texts->inMenus);

    TempFolder dir;
    // Opening a file for writing doesn't create its folder, so this has to exist before the cases
    // below are written.
    std::filesystem::create_directories(dir.File("phone"));
    const std::string file = (std::filesystem::path(dir.File("")) / velkaro::PhoneTexts::kFile).generic_string();
    // Every text that parses as an object is right up to the field it tests, because the first
    // fault found is the one reported: port, then authorityPort, row and listening. Port 0 tests
    // the range and "8443" the type; an authorityPort that is missing and one equal to the port
    // share a message.
    const struct {
        const char* text;
        std::string error;
    } cases[] = {
        {"[1]", file + ": not a JSON object"},
        {"{", file + ": not a JSON object"},
        {R"({"port": 0})", file + ": \"port\" is not a port, 1 to 65535"},
        {R"({"port": "8443"})", file + ": \"port\" is not a port, 1 to 65535"},
        {R"({"port": 8443})", file + ": \"authorityPort\" is not a port, 1 to 65535, other than \"port\""},
        {R"({"port": 8443, "authorityPort": 8443})",
         file + ": \"authorityPort\" is not a port, 1 to 65535, other than \"port\""},
        {R"({"port": 8443, "authorityPort": 8080, "row": ""})", file + ": \"row\" is not a text"},
        {R"({"port": 8443, "authorityPort": 8080, "row": "Phone", "listening": 1})",
         file + ": \"listening\" is not a text"},
    };
    for (const auto& c : cases) {
        std::ofstream(file) << c.text;
        // Cleared so that a message left from the case before cannot pass for this one's.
        error.clear();
        EXPECT_FALSE(velkaro::PhoneTexts::Read(dir.File(""), error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
    std::filesystem::remove(file);
    EXPECT_FALSE(velkaro::PhoneTexts::Read(dir.File(""), error));
    // With the file gone, only the start of the message is checked: it must still name the file.
    EXPECT_EQ(error.rfind(file + ": ", 0), 0u) << error;
}

TEST_F(HeadlessRunnerTest, PrefsFileIsReadAtStartAndWrittenAsTheGameSaves) {
    TempFolder dir;
    std::string prefs = dir.File("prefs.json", R"({"Player_HiScore": 7, "RoninUnlocked": 1})");
    // Saves in the middle of the run, and the file is read back after it. The max time of 0.2
    // leaves room for frame 1 to happen.
    probe.hook = [](std::uint64_t frame) {
        if (frame == 1) {
            engine::Prefs::SetInt("HighestLevelReached", 3);
            engine::Prefs::Save();
        }
    };
    HeadlessOptions o = WithDt(0.1, 0.2);
    o.prefsFile = prefs;
    o.prefs = {{"RoninUnlocked", 0}};  // over what the file holds, until the game writes
    auto r = Run("", o);
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(probe.hiScoreAtBoot, 7);
    EXPECT_NE(r.trace.find(R"("ev":"prefs","key":"HighestLevelReached","value":3})"), std::string::npos) << r.trace;
    auto saved = nlohmann::json::parse(ReadAll(prefs));
    EXPECT_EQ(saved.at("HighestLevelReached"), 3);
    // The value given in the options replaced the file's 1 and was written out with the game's
    // save, while the score, which nobody touched, keeps its 7.
    EXPECT_EQ(saved.at("RoninUnlocked"), 0);
    EXPECT_EQ(saved.at("Player_HiScore"), 7);
}

TEST_F(HeadlessRunnerTest, DamagedPrefsAreReportedOnStandardErrorWithoutATrace) {
    TempFolder dir;
    // The length is passed because the text holds a NUL, at which a plain C string would end. The
    // JSON fills bytes 0 to 20, so the NUL is byte 21, and with "JUNK" after it that makes 26.
    std::string prefs = dir.File("prefs.json", std::string("{\"Player_HiScore\": 5}\0JUNK", 26));
    HeadlessOptions o = WithDt(0.1, 0.2);
    o.prefsFile = prefs;
    std::ostringstream errors;
    EXPECT_EQ(HeadlessRunner::Run(o, probe, HeadlessBinding::Devices, nullptr, nullptr, errors), 0);
    EXPECT_EQ(errors.str(), "velkaro: FileStore: the saved progress in \"" + prefs +
                                "\" is damaged (it is not valid JSON: a NUL byte at byte 21); starting from defaults, "
                                "the damaged file is kept as \"" + prefs + ".damaged\"\n");
    // The part before the NUL would read as a score of 5 by itself; -1 shows that nothing from the
    // damaged file was used.
    EXPECT_EQ(probe.hiScoreAtBoot, -1);
}

TEST_F(HeadlessRunnerTest, FilesNamedOnTheCommandLineAreReadAndWritten) {
    TempFolder dir;
    HeadlessOptions o = WithDt(0.1);
    o.scriptFile = dir.File("run.vks", "@0.2 key back\n");
    o.traceFile = dir.File("trace.jsonl");
    // This shorter form takes script and trace from the files named in the options, and its
    // messages go to the process's standard error.
    EXPECT_EQ(HeadlessRunner::Run(o, probe, HeadlessBinding::Devices), 0);
    std::string trace = ReadAll(o.traceFile);
    EXPECT_EQ(trace.substr(0, trace.find('\n')), R"({"t":0,"frame":0,"ev":"scene","op":"load","scene":"Splash"})");
    EXPECT_EQ(probe.samples.size(), 3u);

    // Only a regular file is read or written: a FIFO would block the start for ever, an endless
    // device eat the memory, and a folder read as an empty script.
    std::filesystem::create_directory(dir.File("folder"));
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0644), 0);
    // The link is followed, so the message must speak of a character device and not of a link.
    std::filesystem::create_symlink("/dev/zero", dir.File("zero"));
    std::string saved = dir.File("saved.json", R"({"Player_HiScore": 5})");
    struct Case {
        std::string script, trace, prefs, error;
    };
    const Case cases[] = {
        {dir.File("missing.vks"), "", "", dir.File("missing.vks") + ": cannot read the script file: No such file or directory\n"},
        {dir.File("bad.vks", "\nswing twice\n"), "", "", dir.File("bad.vks") + ":2: 'swing' takes nothing after it\n"},
        {dir.File("folder"), "", "", dir.File("folder") + ": cannot read the script file: it is a folder, not a file\n"},
        {dir.File("fifo"), "", "", dir.File("fifo") + ": cannot read the script file: it is a FIFO, not a file\n"},
        {dir.File("zero"), "", "", dir.File("zero") + ": cannot read the script file: it is a character device, not a file\n"},
        {"", dir.File("no-folder/trace.jsonl"), "", "--trace: cannot write '" + dir.File("no-folder/trace.jsonl") + "'\n"},
        {"", "", dir.File("folder"), "--prefs: \"" + dir.File("folder") + "\" is a folder, not a file that can hold saved progress\n"},
        {"", "", dir.File("fifo"), "--prefs: \"" + dir.File("fifo") + "\" is a FIFO, not a file that can hold saved progress\n"},
    };
    for (const auto& c : cases) {
        o.scriptFile = c.script;
        o.traceFile = c.trace;
        o.prefsFile = c.prefs;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(HeadlessRunner::Run(o, probe, HeadlessBinding::Devices), 2) << c.error;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.error);
    }
    // A refusal must leave what it refused in place: nothing written into the folder, and the FIFO
    // not replaced by a regular file.
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("folder")));
    EXPECT_TRUE(std::filesystem::is_fifo(dir.File("fifo")));
}

}  // namespace
