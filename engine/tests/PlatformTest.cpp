/*
 * Checks input, device requests, the clock, control words and the random generator on the headless
 * platform. PlatformTest owns a World with a probe that notes in each Update what Input reports; a
 * test scripts input around World::Step and then compares the whole series. Input given in an
 * InputRead handler reaches the same frame's Update, and input given between steps reaches the
 * next one. The control words use a platform of their own, and the generator tests run on fixed
 * seeds, so their outcome is the same on each run.
 */
#include <chrono>
#include <climits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/Clock.h"
#include "engine/platform/ControlWords.h"
#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/Random.h"
#include "engine/Services.h"
#include "engine/Trace.h"
#include "engine/scene/World.h"
#include "engine/headless/HeadlessClock.h"
#include "engine/headless/HeadlessPlatform.h"
#include "engine/tests/RecordingSink.h"

using namespace engine;
using namespace std::chrono;

namespace {

// A quarter has an exact binary form, so summed steps give exact times, such as 500 ms after two.
constexpr double kDt = 0.25;

// What the per-frame steps of each frame saw.
class InputProbe : public Component {
public:
    // Adds one entry per frame. The probe exists before the first step, so an entry's index is the
    // frame count at which it was noted.
    void Update() override {
        back.push_back(Input::GetKeyDown(KeyCode::Escape));
        accelerationX.push_back(Input::Acceleration().x);
    }
    std::vector<bool> back;
    std::vector<float> accelerationX;
};

class PlatformTest : public ::testing::Test {
protected:
    PlatformTest() : probe(world.CreateObject("Probe")->AddComponent<InputProbe>()) {}
    HeadlessPlatform& platform() { return *HeadlessPlatform::Current(); }

    // Declared before `probe`, whose initialiser already creates an object in it.
    World world;
    InputProbe* probe;
};

TEST_F(PlatformTest, AKeyPressedInAFramesInputIsDownForThatFrameOnly) {
    world.InputRead().Add([this] {
        // The handler runs in each frame, so the count picks the one that presses: frame 1, the
        // second step.
        if (world.FrameCount() == 1) platform().PressKey(KeyCode::Escape);
    });
    for (int i = 0; i < 4; ++i) world.Step(kDt);
    EXPECT_EQ(probe->back, (std::vector<bool>{false, true, false, false}));
}

TEST_F(PlatformTest, AKeyPressedBetweenFramesIsDownInTheNextFrameOnly) {
    world.Step(kDt);
    // Pressed outside a step, the key waits for the next one and is gone after it.
    platform().PressKey(KeyCode::Escape);
    platform().PressKey(KeyCode::C);
    world.Step(kDt);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::C));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Minus));
    world.Step(kDt);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::C));
    EXPECT_EQ(probe->back, (std::vector<bool>{false, true, false}));
}

TEST_F(PlatformTest, AccelerationRestsAtOneGDownAndAOneFrameSwingReturnsToTheSetValue) {
    EXPECT_EQ(Input::Acceleration(), (Vector3{0, -1, 0}));
    world.InputRead().Add([this] {
        if (world.FrameCount() == 1) platform().SetAccelerationForFrame({3, -1, 0});
        if (world.FrameCount() == 3) platform().SetAcceleration({0.5f, -1, 0});
    });
    for (int i = 0; i < 5; ++i) world.Step(kDt);
    // Frame by frame: at rest, the swing to 3, back to the set 0, the new set value 0.5, and that
    // value kept.
    EXPECT_EQ(probe->accelerationX, (std::vector<float>{0, 3, 0, 0.5f, 0.5f}));
}

TEST_F(PlatformTest, TouchesStayUntilLifted) {
    platform().SetTouchCount(2);
    world.Step(kDt);
    world.Step(kDt);
    EXPECT_EQ(Input::TouchCount(), 2);
    // Lifting shows at once, without a step.
    platform().SetTouchCount(0);
    EXPECT_EQ(Input::TouchCount(), 0);
}

using engine::tests::RecordingSink;

TEST_F(PlatformTest, DeviceRequestsAreRecordedAndTraced) {
    RecordingSink trace;
    EXPECT_EQ(Device::SleepTimeout(), Platform::kSystemSleepSetting);
    Device::SetSleepTimeout(Platform::kNeverSleep);
    Device::Vibrate();
    Device::OpenURL("mailto:help@example.com?subject=Velkaro%20Support");
    Device::Vibrate();
    EXPECT_FALSE(platform().QuitRequested());
    // The headless platform just notes the request, so the test runs on and can ask for it.
    Device::Quit();

    EXPECT_EQ(Device::SleepTimeout(), Platform::kNeverSleep);
    EXPECT_EQ(platform().Vibrations(), 2);
    EXPECT_EQ(platform().OpenedURLs(), (std::vector<std::string>{"mailto:help@example.com?subject=Velkaro%20Support"}));
    EXPECT_TRUE(platform().QuitRequested());
    // The records stand in the order of the calls. Setting the sleep timeout leaves none.
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"vibrate", "url url=mailto:help@example.com?subject=Velkaro%20Support",
                                                     "vibrate", "quit"}));
}

TEST_F(PlatformTest, TheResolutionIsWhatWasSet) {
    EXPECT_EQ(Device::CurrentResolution().width, 1080);
    EXPECT_EQ(Device::CurrentResolution().height, 1920);
    platform().SetResolution({1536, 2048});
    EXPECT_EQ(Device::CurrentResolution().width, 1536);
}

TEST_F(PlatformTest, TheHeadlessClockStartsAtNewYear2026AndFollowsUnscaledTimeAndJumps) {
    const UtcTime start = sys_days{year{2026} / 1 / 1};
    // A cast to a reference throws on a clock of another type, which fails the test here and not
    // later on a null.
    auto& clock = dynamic_cast<HeadlessClock&>(*world.GetServices().clock);
    world.Step(kDt);  // the first frame is at time 0
    EXPECT_EQ(Clock::UtcNow(), start);

    world.Step(kDt);
    world.Step(kDt);
    EXPECT_EQ(Clock::UtcNow(), start + milliseconds(500));

    // A paused game still sees the wall clock run.
    world.SetTimeScale(0);
    world.Step(kDt);
    EXPECT_EQ(Clock::UtcNow(), start + milliseconds(750));

    clock.Advance(4.9);
    EXPECT_EQ(Clock::UtcNow(), start + milliseconds(750 + 4900));
    clock.Shift(-10);
    // 5650 - 10000 = -4350 ms: a shift may take the clock back to before its start.
    EXPECT_EQ(Clock::UtcNow(), start + milliseconds(750 + 4900 - 10000));
}

TEST_F(PlatformTest, TheHeadlessClockStopsShortOfOverflowOnHugeJumps) {
    const UtcTime start = sys_days{year{2026} / 1 / 1};
    auto& clock = dynamic_cast<HeadlessClock&>(*world.GetServices().clock);
    world.Step(kDt);
    // The jumps add up, since the clock is not reset between them: the later ones start from far
    // out already. 1e300 seconds fits no 64-bit count, so it has to be limited before it is
    // converted.
    for (double jump : {9222500000000.0, 1e13, 1e300}) {
        UtcTime before = Clock::UtcNow();
        clock.Advance(jump);
        UtcTime after = Clock::UtcNow();
        EXPECT_GE(after, before) << jump;
        // More than a thousand years: a jump that was simply ignored would not pass.
        EXPECT_GT(after - start, std::chrono::hours(24 * 365 * 1000)) << jump;
        // Checks the difference as well as the order, since a subtraction can overflow where a
        // comparison does not.
        EXPECT_GE(std::chrono::duration<double>(after - before).count(), 0.0) << jump;
    }
    clock.Shift(-1e300);
    // The first shift comes back from the far future; the second starts from what that left.
    clock.Shift(-1e300);
    EXPECT_LT(Clock::UtcNow(), start);
    EXPECT_GT(std::chrono::duration<double>(start - Clock::UtcNow()).count(), 0.0);
}

// The words name what is bound now, a key or, at a controller, a button; brackets that stand for
// nothing are kept, and a half-open one at the end too.
TEST(ControlWordsTest, NameTheKeyOrButtonBoundNowForTheSchemeInUse) {
    HeadlessPlatform platform;
    platform.UseDesktop();
    struct Case {
        ControlScheme scheme;
        const char* text;
        const char* said;
    };
    // Names must match exactly: [Jump] is unknown and [cut] has the wrong case, so both stay. In
    // [[Cut]] the inner pair is the name and the outer pair is plain text, which leaves [Space].
    const Case cases[] = {
        {ControlScheme::Keyboard, "Press [Cut], hold [Block], [Recentre] recentres.", "Press Space, hold Left Ctrl, R recentres."},
        {ControlScheme::KeyboardAndMouse, "[PressKeys] presses, [BackKey] goes back.", "Enter or Space presses, Escape goes back."},
        {ControlScheme::Controller, "Press [Cut], hold [Block], [Recentre] recentres.", "Press X, hold Right shoulder, Y recentres."},
        {ControlScheme::Controller, "[FocusKeys] move, [EnterKey] presses, [Duck] ducks, [TurnLeft] turns.",
         "The d-pad's arrows move, A presses, D-pad down ducks, left stick turns."},
        {ControlScheme::Keyboard, "Hold [TurnLeft], [TurnRight] or [Duck].", "Hold Left arrow, Right arrow or Down arrow."},
        {ControlScheme::Keyboard, "[Jump] [cut] [Cut", "[Jump] [cut] [Cut"},
        {ControlScheme::Keyboard, "[[Cut]]", "[Space]"},
    };
    for (const Case& c : cases) {
        platform.SetControls(c.scheme);
        EXPECT_EQ(ControlWords::Fill(c.text, c.scheme, platform), c.said) << c.text;
    }

    platform.SetControls(ControlScheme::Keyboard);
    // The codes can be compared, so a binding changed since then shows as a difference.
    const ControlWords::Codes before = ControlWords::Bound(ControlScheme::Keyboard, platform);
    platform.Bind(BindingKind::Key, BoundAction::Cut, 'j');
    platform.Bind(BindingKind::Button, BoundAction::Block, 1);
    EXPECT_NE(ControlWords::Bound(ControlScheme::Keyboard, platform), before);
    // The button now bound to Block does not touch the keyboard's words: Block is still Left Ctrl.
    EXPECT_EQ(ControlWords::Fill("[Cut]/[Block]", ControlScheme::Keyboard, platform), "J/Left Ctrl");
    platform.SetControls(ControlScheme::Controller);
    // The other way round, the key J leaves the controller's Cut at X, and button 1 is called B.
    EXPECT_EQ(ControlWords::Fill("[Cut]/[Block]", ControlScheme::Controller, platform), "X/B");
    platform.SetControls(ControlScheme::Keyboard);
    platform.Bind(BindingKind::Key, BoundAction::Cut, Platform::kDefaultBinding);
    // Block's button is still rebound, yet the codes match again: they cover just the scheme asked
    // about.
    EXPECT_EQ(ControlWords::Bound(ControlScheme::Keyboard, platform), before);

    // The phone has no keys bound: what it would press is said by its name.
    HeadlessPlatform phone;
    EXPECT_EQ(ControlWords::Fill("[EnterKey], [Cut]", ControlScheme::Phone, phone), "Enter, the cut key");
}

TEST(RandomTest, TheSameSeedGivesTheSameSequence) {
    Random a(42), b(42), c(43);
    std::vector<int> fromA, fromB, fromC;
    for (int i = 0; i < 64; ++i) {
        fromA.push_back(a.Range(0, 1000));
        fromB.push_back(b.Range(0, 1000));
        fromC.push_back(c.Range(0, 1000));
    }
    EXPECT_EQ(fromA, fromB);
    EXPECT_NE(fromA, fromC);
    // Seeding again starts the sequence over, however many numbers were drawn before.
    a.Seed(42);
    EXPECT_EQ(a.Range(0, 1000), fromA[0]);
}

// Pinned so that a change of generator or of the reduction to a range, which would change every
// recorded run, shows up here.
TEST(RandomTest, TheSequenceOfSeedOneIsFixed) {
    Random r(1);
    std::vector<int> got;
    for (int i = 0; i < 8; ++i) got.push_back(r.Range(0, 4));
    // The same generator goes on, so these four values also depend on the eight draws before them.
    for (int i = 0; i < 4; ++i) got.push_back(r.Range(-100, 100));
    EXPECT_EQ(got, (std::vector<int>{0, 2, 2, 2, 0, 1, 0, 1, -52, -76, 76, 63}));
}

TEST(RandomTest, DrawsStayInTheHalfOpenRangeAndReachBothEnds) {
    struct Case {
        int min, max;
    };
    // {0, 1} holds a single value, which is both lowest and highest. The last two ranges touch the
    // limits of int, where arithmetic on the bounds could overflow.
    for (auto [min, max] : {Case{0, 1}, Case{0, 4}, Case{-3, 2}, Case{5, 7}, Case{INT_MIN, INT_MIN + 3}, Case{INT_MAX - 3, INT_MAX}}) {
        Random r(7);
        bool sawMin = false, sawTop = false;
        for (int i = 0; i < 400; ++i) {
            int v = r.Range(min, max);
            ASSERT_GE(v, min);
            ASSERT_LT(v, max);
            sawMin |= v == min;
            // The upper bound is left out, so the highest value to be drawn is max - 1.
            sawTop |= v == max - 1;
        }
        EXPECT_TRUE(sawMin && sawTop) << min << ".." << max;
    }
    Random wide(7);
    // The span is 4294967295, which does not fit an int.
    for (int i = 0; i < 100; ++i) wide.Range(INT_MIN, INT_MAX);  // the widest span neither overflows nor hangs
}

TEST(RandomTest, AnEmptyRangeGivesItsMinimumWithoutADraw) {
    Random r(9), fresh(9);
    EXPECT_EQ(r.Range(5, 5), 5);
    // A range whose end lies below its start counts as empty too.
    EXPECT_EQ(r.Range(5, 2), 5);
    // `fresh` has drawn nothing so far; an equal value shows that the two empty ranges used up no
    // draw.
    EXPECT_EQ(r.Range(0, 100), fresh.Range(0, 100));
}

TEST(RandomTest, RangeIntDrawsFromTheWorldsGenerator) {
    World world;
    // RangeInt takes no generator, so equal draws show that it uses the one in this world's
    // services.
    world.GetServices().random.Seed(11);
    Random same(11);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Random::RangeInt(0, 50), same.Range(0, 50));
}

}  // namespace
