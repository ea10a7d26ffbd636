/*
 * Steps a World frame by frame and compares the calls it makes with an expected list. Component
 * callbacks, routines and world hooks write to the fixture's notes through Note, and tests clear
 * the notes between stages so that each comparison covers one stretch. The later tests count
 * physics steps and read the clock, where frame lengths and the time scale decide the result.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// Gives components and free functions a way to the running fixture's notes. Note dereferences it
// unchecked, so it has to be set before anything is noted.
std::vector<std::string>* journal = nullptr;

void Note(std::string what) { journal->push_back(std::move(what)); }

// Entries carry no object name, so two recorders in one world show up as repeated entries.
class PhaseRecorder : public Component {
public:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
};

class FrameOrderTest : public ::testing::Test {
protected:
    FrameOrderTest() { journal = &notes; }
    ~FrameOrderTest() override { journal = nullptr; }

    std::vector<std::string> notes;
    World world;
};

// Each note marks where the routine resumes: the first inside StartRoutine, the second after the
// frame's Update calls, the third after that but before Present.
Routine NextFrameThenEnd() {
    Note("routine starts");
    co_await NextFrame();
    Note("routine after next frame");
    co_await EndOfFrame();
    Note("routine at end of frame");
}

TEST_F(FrameOrderTest, OneFrameRunsItsPhasesInTheDocumentedOrder) {
    world.InputRead().Add([] { Note("InputRead"); });
    world.Present().Add([] { Note("Present"); });
    GameObject* o = world.CreateObject("Recorder");
    auto* r = o->AddComponent<PhaseRecorder>();
    // Both calls come from AddComponent itself, before any frame has run. Start waits for the
    // first frame.
    EXPECT_EQ(notes, (std::vector<std::string>{"Awake", "OnEnable"}));
    notes.clear();

    r->StartRoutine(NextFrameThenEnd());
    EXPECT_EQ(notes, (std::vector<std::string>{"routine starts"}));  // runs at once to its first wait
    notes.clear();

    world.Scenes().SetBuilder([](const std::string&, World&) { Note("scene built"); return true; });
    world.Scenes().Loaded().Add([](Scene, LoadSceneMode) { Note("scene loaded"); });
    // The recorder has to outlast the scene load in the second frame, where the single OnDisable
    // and OnDestroy expected belong to the doomed object.
    world.MarkSurvivesSceneLoad(o);
    world.Step(0.02);  // exactly one physics step
    EXPECT_EQ(notes, (std::vector<std::string>{"InputRead", "Start", "FixedUpdate", "Update",
                                               "routine after next frame", "routine at end of frame", "Present"}));
    notes.clear();

    // A destruction and a scene load asked for during a frame both wait for the frame's end, and the
    // load's callbacks run before the next frame's first-frame calls and per-frame steps.
    GameObject* doomed = world.CreateObject("Doomed");
    doomed->AddComponent<PhaseRecorder>();
    notes.clear();
    world.InputRead().Add([&] {
        // The count is still 0 during the first frame and 1 during the second, so the requests are
        // made in the second frame only.
        if (world.FrameCount() == 1) {
            world.Destroy(doomed);
            SceneManager::LoadScene("Next");
            Note("requested");
        }
    });
    world.Step(0.02);
    // Two objects step here, hence the pairs of FixedUpdate and Update. The doomed object still
    // takes its full frame after Destroy was called. Start appears once, for that object, because
    // the recorder had its own in the frame before.
    EXPECT_EQ(notes, (std::vector<std::string>{"InputRead", "requested", "Start", "FixedUpdate", "FixedUpdate",
                                               "Update", "Update", "OnDisable", "OnDestroy", "scene built",
                                               "scene loaded", "Present"}));
}

TEST_F(FrameOrderTest, AnObjectMadeDuringAFrameTakesItsFirstStepInTheNextFrame) {
    class Spawner : public Component {
    public:
        void Update() override {
            if (!spawned) {
                // Set before the object is created, so later updates make no second one.
                spawned = true;
                Object().GetWorld().CreateObject("Late")->AddComponent<PhaseRecorder>();
            }
        }
        bool spawned = false;
    };
    world.CreateObject("Spawner")->AddComponent<Spawner>();
    world.Step(0.01);
    EXPECT_EQ(notes, (std::vector<std::string>{"Awake", "OnEnable"}));
    notes.clear();
    // The two frames of 0.01 s add up to one physics step of 0.02 s, which is why FixedUpdate
    // shows up now.
    world.Step(0.01);
    EXPECT_EQ(notes, (std::vector<std::string>{"Start", "FixedUpdate", "Update"}));
}

TEST_F(FrameOrderTest, AKindStepsByTheStepsItHasOrInheritsInCreationOrder) {
    // The frame leaves a kind out of a pass only when it keeps the engine's empty step.
    class Updating : public Component {
    public:
        void Update() override { Note(Object().Name() + " Update"); }
    };
    // Has no Update of its own. Object "a" must still step through the inherited one.
    class Inheriting : public Updating {};
    class Fixed : public Component {
    public:
        void FixedUpdate() override { Note(Object().Name() + " FixedUpdate"); }
    };
    class Quiet : public Component {};
    world.CreateObject("a")->AddComponent<Inheriting>();
    world.CreateObject("b")->AddComponent<Fixed>();
    world.CreateObject("c")->AddComponent<Quiet>();
    world.CreateObject("d")->AddComponent<PhaseRecorder>();
    world.CreateObject("e")->AddComponent<Updating>();
    // This frame uses up the recorder's Start, so the next one holds nothing but steps.
    world.Step(0.02);
    notes.clear();
    world.Step(0.02);
    // All the fixed steps come before the first update. Within each pass the order is that of
    // creation: b and d, then a, d and e. The quiet object "c" leaves no entry.
    EXPECT_EQ(notes, (std::vector<std::string>{"b FixedUpdate", "FixedUpdate", "a Update", "Update", "e Update"}));
}

TEST_F(FrameOrderTest, AStepThatSwitchesOthersIsSeenByTheRestOfTheSamePass) {
    // Each notes its name when it updates; the first one switches the others during its update.
    class Named : public Component {
    public:
        void Update() override {
            Note(Object().Name());
            // The callback is taken out before it is called, so it runs in one update only and the
            // following frame shows its lasting effect.
            if (onUpdate) std::exchange(onUpdate, nullptr)();
        }
        std::function<void()> onUpdate;
    };
    auto make = [&](const char* name) { return world.CreateObject(name)->AddComponent<Named>(); };
    Named* before = make("before");
    Named* first = make("first");
    Named* off = make("off");
    Named* on = make("on");
    Named* hidden = make("hidden");
    Named* toggled = make("toggled");
    Named* last = make("last");
    world.Step(0.01);
    before->SetEnabled(false);
    on->SetEnabled(false);
    hidden->Object().SetActive(false);
    last->SetEnabled(false);
    // A whole frame passes with these four switched off, so the next one tests switching them back
    // on and not their first start.
    world.Step(0.01);
    notes.clear();

    first->onUpdate = [&] {
        before->SetEnabled(true);  // already passed: it steps from the next frame on
        // Not reached yet in this pass, so it misses its step in this very frame.
        off->SetEnabled(false);
        on->SetEnabled(true);
        hidden->Object().SetActive(true);
        // Going off and on again before its turn leaves it with exactly one step, in its old
        // place.
        toggled->SetEnabled(false);
        toggled->SetEnabled(true);
        last->SetEnabled(true);
    };
    world.Step(0.01);
    EXPECT_EQ(notes, (std::vector<std::string>{"first", "on", "hidden", "toggled", "last"}));
    notes.clear();
    world.Step(0.01);
    EXPECT_EQ(notes, (std::vector<std::string>{"before", "first", "on", "hidden", "toggled", "last"}));
}

TEST_F(FrameOrderTest, PhysicsStepsFollowAccruedGameTimeAtItsScale) {
    world.CreateObject("Recorder")->AddComponent<PhaseRecorder>();
    // One second of unscaled frames, in 0.02 s steps of game time.
    for (auto [scale, steps] : {std::pair{1.0, 50}, {0.5, 25}, {0.0, 0}, {2.0, 100}}) {
        world.SetTimeScale(scale);
        notes.clear();
        // At scale 0.5 the 60 frames make 0.5 s of game time, and 0.5 / 0.02 is 25 steps. At scale
        // 1 a frame is shorter than a step, so the total comes out right only if the remainder
        // carries over from frame to frame.
        for (int i = 0; i < 60; ++i) world.Step(1.0 / 60.0);
        EXPECT_EQ(std::count(notes.begin(), notes.end(), "FixedUpdate"), steps) << "at scale " << scale;
    }
}

TEST_F(FrameOrderTest, OneFrameRunsNoMorePhysicsStepsThanTheCapAndDropsTheRest) {
    world.CreateObject("Recorder")->AddComponent<PhaseRecorder>();
    // A frame of no length adds no game time, so the counts below start with nothing accrued.
    world.Step(0.0);
    // Read from the default options, so the test follows if the default changes.
    const int cap = WorldOptions{}.maxFixedStepsPerFrame;
    auto fixedIn = [&](double dt) {
        notes.clear();
        world.Step(dt);
        int fixed = 0;
        for (auto& n : notes) fixed += n == "FixedUpdate";
        return fixed;
    };
    // Five seconds would owe 250 steps of 0.02 s.
    EXPECT_EQ(fixedIn(5.0), cap);
    EXPECT_EQ(fixedIn(0.02), 1);  // what the cap left is not carried into later frames
    // The steps owed here exceed the range of every built-in integer type, so the cap has to hold
    // without first counting them in one.
    EXPECT_EQ(fixedIn(1e300), cap);
    EXPECT_EQ(fixedIn(0.02), 1);
}

TEST_F(FrameOrderTest, TimeCountsWholeFramesFromZeroAndHonoursTheScale) {
    // The first frame stands at time zero: its own length is not counted, and neither is the
    // frame. The next two add 0.25 each.
    world.Step(0.25);
    EXPECT_EQ(world.Time(), 0.0);
    EXPECT_EQ(world.FrameCount(), 0u);
    world.Step(0.25);
    world.Step(0.25);
    EXPECT_EQ(world.Time(), 0.5);
    world.SetTimeScale(0.5);
    world.Step(0.25);
    // The halved frame adds 0.125 to 0.5, while unscaled time takes the full 0.25. These values
    // are exact in binary, so plain equality works.
    EXPECT_EQ(world.Time(), 0.625);
    EXPECT_EQ(world.UnscaledTime(), 0.75);
    EXPECT_EQ(world.DeltaTime(), 0.125);
    EXPECT_EQ(world.FrameCount(), 3u);
}

TEST_F(FrameOrderTest, TimeIsTheSumOfFramesOfAnyLengthAndNeverGoesBack) {
    world.Step(1.0 / 60);
    for (int i = 0; i < 60; ++i) world.Step(1.0 / 60);
    // 1.0 / 60 has no exact binary form, and a plain running sum could miss 1.0 by its rounding
    // errors. Exact equality demands that equal frames do not gather them.
    EXPECT_EQ(world.Time(), 1.0);
    // A slow frame, then the rate again: the clock moves on by each frame's length.
    world.Step(0.1);
    EXPECT_EQ(world.Time(), 1.1);
    double before = world.Time();
    for (int i = 0; i < 60; ++i) {
        world.Step(1.0 / 60);
        // Stops at the first frame that fails to move the clock forward and names it.
        ASSERT_GT(world.Time(), before) << "frame " << world.FrameCount();
        before = world.Time();
    }
    EXPECT_EQ(world.Time(), 1.1 + 1.0);  // equal frames still add up cleanly
    EXPECT_EQ(world.UnscaledTime(), world.Time());
    // At half speed a slow frame counts half in game time and whole in unscaled time.
    world.SetTimeScale(0.5);
    world.Step(0.5);
    world.Step(0.25);
    world.Step(0.25);
    // The three frames last 1.0 s together, which is 0.5 s at half speed. Unlike the checks above,
    // this one allows a few units of rounding in the last place.
    EXPECT_DOUBLE_EQ(world.Time(), 2.1 + 0.5);
    EXPECT_DOUBLE_EQ(world.UnscaledTime(), 2.1 + 1.0);
    // Covers the last frame alone: 0.25 at scale 0.5.
    EXPECT_EQ(world.DeltaTime(), 0.125);
}

TEST_F(FrameOrderTest, BackgroundAndReturnReachEveryAwakeComponent) {
    world.CreateObject("A")->AddComponent<PhaseRecorder>();
    GameObject* off = world.CreateObject("Off");
    // Switched off before the component is added, so its Awake does not run. The single "Pause"
    // and "Resume" then come from "A" alone.
    off->SetActive(false);
    off->AddComponent<PhaseRecorder>();  // never woke
    notes.clear();
    world.NotifyApplicationPause(true);
    world.NotifyApplicationPause(false);
    EXPECT_EQ(notes, (std::vector<std::string>{"Pause", "Resume"}));
}

}  // namespace
