/*
 * Checks when coroutines started on a component resume, and what ends them. A routine runs inside
 * StartRoutine up to its first unfinished wait; after that World::Step resumes it, so the tests
 * step the world a known number of frames and compare what the routine has noted so far. Stopping,
 * deactivation, destruction and errors are each checked through the RoutineRef and through notes
 * that must not appear. The last test drives a coroutine handle by hand, without a component.
 */
#include <functional>
#include <stdexcept>
#include <utility>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/Log.h"
#include "engine/scene/Routine.h"
#include "engine/scene/World.h"
#include "engine/tests/LogCapture.h"

using namespace engine;
using engine::tests::LogCapture;

namespace {

class Host : public Component {};

// Each routine notes the steps it has reached, so tests can check where it stands after each frame.
class RoutineTest : public ::testing::Test {
protected:
    void Frames(int n, double dt = 0.1) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }

    // The order of these members matters: object is made from world, and host from object, in
    // their initialisers.
    World world;
    GameObject* object = world.CreateObject("Host");
    Host* host = object->AddComponent<Host>();
    std::vector<std::string> reached;
};

TEST_F(RoutineTest, SecondsEndAtTheFirstFrameThatMuchLaterAndNeverInTheSameFrame) {
    std::vector<double> resumedAt;
    world.Step(0.1);  // t = 0
    // The lambda captures nothing and gets what it needs as parameters. Captures would live in the
    // lambda object, which is gone after this statement, while parameters are kept in the
    // coroutine's frame until it ends.
    host->StartRoutine([](World& w, std::vector<double>& out) -> Routine {
        co_await Seconds(0.25f);
        out.push_back(w.Time());
        co_await Seconds(0.0f);
        out.push_back(w.Time());
    }(world, resumedAt));
    // The wait began at t = 0 and is due at 0.25, so frames 0.1 and 0.2 are too early and 0.3 is
    // the first that will do.
    Frames(2);  // t = 0.1, 0.2
    EXPECT_TRUE(resumedAt.empty());
    Frames(1);  // t = 0.3
    ASSERT_EQ(resumedAt.size(), 1u);
    EXPECT_DOUBLE_EQ(resumedAt[0], 0.3);
    Frames(1);
    ASSERT_EQ(resumedAt.size(), 2u);
    EXPECT_DOUBLE_EQ(resumedAt[1], 0.4) << "a zero wait still yields to the next frame";
}

TEST(RoutineTiming, AWaitOfATenthOfASecondTakesSixFramesAtSixtyFramesASecondWhereverItStarts) {
    // 0.1f is a hair above a tenth and frame times are sums of 1/60: neither may cost a frame.
    for (int startFrame : {0, 7, 364}) {
        World world;
        auto* host = world.CreateObject("Host")->AddComponent<Host>();
        for (int i = 0; i <= startFrame; ++i) world.Step(1.0 / 60.0);
        std::uint64_t resumedAt = 0;
        host->StartRoutine([](World& w, std::uint64_t& out) -> Routine {
            co_await Seconds(0.1f);
            out = w.FrameCount();
        }(world, resumedAt));
        // Zero stands for "not resumed yet", which works because the earliest expected frame is 6.
        // The limit of 10 steps keeps a wait that never ends from hanging the test.
        for (int i = 0; i < 10 && resumedAt == 0; ++i) world.Step(1.0 / 60.0);
        // A tenth of a second is 6 frames of 1/60, so a start after frame 7 resumes in frame 13
        // and one after 364 in frame 370.
        EXPECT_EQ(resumedAt, static_cast<std::uint64_t>(startFrame + 6)) << "started after frame " << startFrame;
    }
}

TEST_F(RoutineTest, UntilPassesAtOnceWhenTrueAndIsTestedOncePerFrame) {
    bool gate = false;
    int tests = 0;
    host->StartRoutine([](std::vector<std::string>& out, bool& g, int& n) -> Routine {
        co_await Until([] { return true; });
        out.push_back("past the open gate");
        co_await Until([&] { ++n; return g; });
        out.push_back("past the closed gate");
    }(reached, gate, tests));
    EXPECT_EQ(reached, (std::vector<std::string>{"past the open gate"}));
    // Starting the routine may already have tested the gate, so only the tests made during the
    // three frames are counted.
    int before = tests;
    Frames(3);
    EXPECT_EQ(tests - before, 3);
    gate = true;
    Frames(1);
    EXPECT_EQ(reached.back(), "past the closed gate");
}

TEST_F(RoutineTest, AnAwaitedRoutineRunsAtOnceAndItsCallerGoesOnWhenItEnds) {
    auto child = [](std::vector<std::string>& out) -> Routine {
        out.push_back("child starts");
        co_await NextFrame();
        out.push_back("child ends");
    };
    // The child's maker is passed by value and so lives in the parent's frame. When the child
    // ends, the parent goes on within the same frame and does not wait for another.
    host->StartRoutine([](std::vector<std::string>& out, auto makeChild) -> Routine {
        out.push_back("parent starts");
        co_await makeChild(out);
        out.push_back("parent goes on");
    }(reached, child));
    EXPECT_EQ(reached, (std::vector<std::string>{"parent starts", "child starts"}));
    Frames(1);
    EXPECT_EQ(reached, (std::vector<std::string>{"parent starts", "child starts", "child ends", "parent goes on"}));
}

// Never ends by itself, so it stops only from outside. It waits before its first note, so starting
// it notes nothing, and it takes the name by value to own it across waits.
Routine Ticker(std::vector<std::string>& out, std::string name) {
    for (;;) {
        co_await NextFrame();
        out.push_back(name);
    }
}

// Holds `size` bytes in its frame, filled with its own mark, across waits of its own length.
template <std::size_t size>
Routine KeepsItsMark(unsigned char mark, int frames, int& intact) {
    // The array is written before the waits and read after them, so it has to be kept in the
    // coroutine's frame, and `size` thereby sets how large that frame is.
    unsigned char held[size];
    for (auto& b : held) b = mark;
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    bool same = true;
    for (auto b : held) same = same && b == mark;
    intact += same ? 1 : 0;
}

TEST_F(RoutineTest, RoutinesOfEverySizeStartedAndEndedInTurnsKeepTheirOwnFrames) {
    // Frames are reused once their routine ends: none may share memory with one still running.
    int intact = 0, started = 0;
    for (int round = 0; round < 12; ++round) {
        // Marks differ between all routines of the test: rounds are 16 apart and a round uses five
        // in a row, up to 11 * 16 + 1 + 4 = 181, which fits a byte. Foreign bytes in a frame
        // therefore show up as a wrong mark.
        const auto mark = static_cast<unsigned char>(round * 16 + 1);
        // Sizes a step of the pool's classes apart, and one past its largest.
        host->StartRoutine(KeepsItsMark<8>(mark, 1 + round % 3, intact));
        host->StartRoutine(KeepsItsMark<72>(static_cast<unsigned char>(mark + 1), 2 + round % 2, intact));
        host->StartRoutine(KeepsItsMark<136>(static_cast<unsigned char>(mark + 2), 1 + round % 4, intact));
        host->StartRoutine(KeepsItsMark<200>(static_cast<unsigned char>(mark + 3), 2, intact));
        host->StartRoutine(KeepsItsMark<9000>(static_cast<unsigned char>(mark + 4), 3, intact));
        started += 5;
        Frames(1);
    }
    // The longest wait is 4 frames, so five more let the last round finish. A routine that never
    // finished would also leave `intact` below `started`.
    Frames(5);
    EXPECT_EQ(intact, started);
}

TEST_F(RoutineTest, StoppingOneOrAllEndsThemWhereTheyStand) {
    RoutineRef a = host->StartRoutine(Ticker(reached, "a"));
    host->StartRoutine(Ticker(reached, "b"));
    Frames(1);
    host->StopRoutine(a);
    EXPECT_FALSE(a.Running());
    EXPECT_FALSE(a) << "a stopped routine's reference reads as empty";
    Frames(1);
    host->StopAllRoutines();
    Frames(2);
    EXPECT_EQ(reached, (std::vector<std::string>{"a", "b", "b"}));
}

TEST_F(RoutineTest, RoutinesEndWhenTheirObjectIsDeactivatedOrDestroyed) {
    RoutineRef r = host->StartRoutine(Ticker(reached, "tick"));
    Frames(1);
    object->SetActive(false);
    EXPECT_FALSE(r.Running());
    object->SetActive(true);
    Frames(2);
    EXPECT_EQ(reached, (std::vector<std::string>{"tick"})) << "reactivation does not revive them";

    RoutineRef again = host->StartRoutine(Ticker(reached, "again"));
    // Destruction is carried out during the next frame and not here, which is why the routine gets
    // one more turn.
    world.Destroy(object);
    Frames(2);
    EXPECT_FALSE(again.Running());
    EXPECT_EQ(reached.back(), "again") << "the frame of the destruction still resumes it once";
}

TEST(RoutineEnding, ARoutineThatStopsItselfOrDestroysItsObjectEndsCleanly) {
    using End = void (*)(Host&);
    const std::pair<const char*, End> ways[] = {
        {"stops itself", [](Host& h) { h.StopAllRoutines(); }},
        {"destroys its object", [](Host& h) { h.GetWorld().Destroy(&h.Object()); }},
    };
    for (auto& [what, end] : ways) {
        SCOPED_TRACE(what);
        World world;
        Host* host = world.CreateObject("Host")->AddComponent<Host>();
        std::vector<std::string> reached;
        // The end comes from inside the routine's own running step, so its frame must outlive the
        // call: the first note is still written, and the wait after it is never resumed.
        RoutineRef r = host->StartRoutine([](Host* h, End e, std::vector<std::string>& out) -> Routine {
            co_await NextFrame();
            e(*h);
            out.push_back("the running step finishes");
            co_await NextFrame();
            out.push_back("never");
        }(host, end, reached));
        for (int i = 0; i < 3; ++i) world.Step(0.1);
        EXPECT_EQ(reached, (std::vector<std::string>{"the running step finishes"}));
        EXPECT_FALSE(r.Running());
    }
}

TEST_F(RoutineTest, AnErrorThrownInARoutineEndsItAndIsLogged) {
    LogCapture log;
    RoutineRef r = host->StartRoutine([](std::vector<std::string>& out) -> Routine {
        co_await NextFrame();
        throw std::runtime_error("the blade broke");
        out.push_back("never");
        co_return;
    }(reached));
    // The exception must not escape from Step, or it would fail the test here.
    Frames(2);
    EXPECT_FALSE(r.Running());
    EXPECT_TRUE(reached.empty());
    EXPECT_EQ(log.Count("A routine ended with an error: the blade broke", LogLevel::Error), 1);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefusedWithAnError) {
    LogCapture log;
    object->SetActive(false);
    RoutineRef r = host->StartRoutine(Ticker(reached, "x"));
    EXPECT_FALSE(r.Running());
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Error);
}

TEST(RoutineOutsideAComponent, AWaitInARoutineNoComponentStartedEndsItWithAnError) {
    LogCapture log;
    bool goneOn = false;
    Routine routine = [](bool& after) -> Routine {
        co_await NextFrame();
        after = true;
    }(goneOn);
    // Release hands the frame over to the caller, who has to destroy it. The routine has not begun
    // yet, so the first resume runs it from its start into the wait.
    Routine::Handle frame = routine.Release();
    frame.resume();
    // The refused wait finishes the routine instead of leaving it suspended. A finished frame
    // still exists until destroy is called.
    EXPECT_TRUE(frame.done());
    EXPECT_FALSE(goneOn);
    EXPECT_TRUE(log.Contains("without being started on a component"));
    frame.destroy();
}

}  // namespace
