/*
 * Checks how the mode manager swaps the running game mode: what LoadMode changes at once, what it
 * leaves to later frames, and which requests it turns down. Launch loads a scene and steps once so
 * that a first mode is running; the tests then load, destroy or replace modes and compare the
 * current mode, its type and the trace records. The manager is reached through static calls, so a
 * test keeps a Handle to the old mode to see when it is gone.
 */
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "core/GameMode.h"
#include "core/MainMode.h"
#include "core/ModeManager.h"
#include "core/ModeSelectMode.h"
#include "core/SplashMode.h"
#include "engine/scene/World.h"
#include "screens/SplashUI.h"
#include "tests/GameFixture.h"

namespace velkaro {
namespace {

using Mode = ModeManager::Mode;

// A mode that records the framework's calls into it.
class RecordingMode : public GameMode {
public:
    // Neither override calls the base, so this mode only counts frames and notes the pause states
    // in the order they came.
    void GameplayUpdate() override { ++updates; }
    void Pause(bool paused) override { pauses.push_back(paused); }
    int updates = 0;
    std::vector<bool> pauses;
};

class ModeManagerTest : public GameFixture {
protected:
    // A failed ASSERT returns from this helper only; the calling test goes on, though it is
    // already marked as failed.
    void Launch(const std::string& scene) {
        ASSERT_TRUE(LoadScene(scene));
        Step();  // the game manager's first frame picks the first mode
        ASSERT_TRUE(ModeManager::Instance);
    }

    // Gives the mode names in the order they were recorded since the last ClearRecords, or since
    // the start if there was none.
    std::vector<std::string> ModeRecords() const {
        std::vector<std::string> out;
        for (auto& r : TraceRecords("mode")) out.push_back(r.Text("mode"));
        return out;
    }
};

TEST_F(ModeManagerTest, LoadingTheRunningModeAgainOnlyLogs) {
    Launch("Splash");
    engine::Handle<GameMode> running = ModeManager::CurrentMode();
    // Removes the record left by the launch, so the empty lists below speak for the second load
    // alone.
    ClearRecords();

    ModeManager::LoadMode(Mode::Splash, 0);
    Step();

    EXPECT_TRUE(Logged("Returning from load mode"));
    EXPECT_EQ(ModeManager::CurrentMode().Get(), running.Get());
    EXPECT_TRUE(MenuEvents().empty()) << "the running mode is not initialised again";
    EXPECT_TRUE(ModeRecords().empty());
}

// The request is refused before anything is torn down: type and object are both unchanged, even
// after a frame in which a removal would have taken effect.
TEST_F(ModeManagerTest, LoadingNoneIsAnErrorAndTheCurrentModeStays) {
    Launch("Splash");
    engine::Handle<GameMode> running = ModeManager::CurrentMode();

    ModeManager::LoadMode(Mode::None, 0);
    Step();

    EXPECT_TRUE(Logged("No such mode exists: None"));
    EXPECT_EQ(log.Entries().back().level, engine::LogLevel::Error);
    EXPECT_EQ(ModeManager::ModeType(), Mode::Splash);
    EXPECT_TRUE(running);
    EXPECT_EQ(ModeManager::CurrentMode().Get(), running.Get());
}

// The delay covers only the initialisation. The type, the new mode object and the trace record all
// change inside LoadMode, and the old mode goes with the current frame.
TEST_F(ModeManagerTest, ADelayedLoadMakesTheModeCurrentAtOnceAndInitialisesItLater) {
    Launch("MainScene");
    engine::Handle<MainMode> main = MainMode::Instance;
    ASSERT_TRUE(main);
    ClearRecords();

    ModeManager::LoadMode(Mode::Splash, 0.5f);

    EXPECT_EQ(ModeManager::ModeType(), Mode::Splash);
    EXPECT_TRUE(ModeManager::GetCurrentMode<SplashMode>());
    EXPECT_EQ(ModeRecords(), std::vector<std::string>{"Splash"});
    Step();
    EXPECT_FALSE(main) << "the old mode is removed by the end of the frame";

    // One frame and 0.45 seconds are still short of the 0.5 second delay; another 0.1 seconds
    // passes it.
    RunFor(0.45);
    EXPECT_FALSE(SplashUI::IsOpen());
    RunFor(0.1);
    EXPECT_TRUE(SplashUI::IsOpen());
    // The main mode still had its first frame, which opens the rules screen, before it went.
    EXPECT_EQ(MenuEvents(), (std::vector<std::string>{"open RulesUI", "open SplashUI"}));
}

TEST_F(ModeManagerTest, AVanishedMainModeIsMadeAgainOnTheNextFrame) {
    Launch("MainScene");
    engine::Handle<MainMode> first = MainMode::Instance;
    ASSERT_TRUE(first);
    ClearRecords();

    world.Destroy(&first->Object());
    // Two frames are needed: the first ends with the old mode destroyed, and the second finds it
    // missing and makes a new one.
    Step();  // destroyed at this frame's end
    EXPECT_FALSE(first);
    Step();

    ASSERT_TRUE(MainMode::Instance);
    EXPECT_EQ(ModeManager::CurrentMode().Get(), MainMode::Instance.Get());
    EXPECT_EQ(LoggedCount("Entered Awake() in MainMode"), 1);
    EXPECT_TRUE(ModeRecords().empty()) << "the mode type never changed";
}

TEST_F(ModeManagerTest, OnlyAMainModeComesBack) {
    Launch("Splash");
    ModeManager::LoadMode(Mode::ModeSelect, 0);
    world.Destroy(&ModeManager::CurrentMode()->Object());
    // A main mode is back after two frames, so three are enough to show that this one stays away.
    // The mode type keeps its value although no mode object exists.
    Step(3);
    EXPECT_FALSE(ModeManager::CurrentMode());
    EXPECT_EQ(ModeManager::ModeType(), Mode::ModeSelect);
}

// The launch counts as the first change, and the repeated ModeSelect adds nothing, so one launch
// and three loads give three records. The frame afterwards lets the replaced modes be destroyed,
// leaving one object.
TEST_F(ModeManagerTest, TheModeRecordFollowsEachChangeOfModeType) {
    Launch("Splash");
    ModeManager::LoadMode(Mode::ModeSelect, 0);
    ModeManager::LoadMode(Mode::ModeSelect, 0);
    ModeManager::LoadMode(Mode::Main, 0);
    Step();
    EXPECT_EQ(ModeRecords(), (std::vector<std::string>{"Splash", "ModeSelect", "Main"}));
    EXPECT_EQ(world.FindObjectsOfType<GameMode>().size(), 1u) << "each change removes the mode before it";
}

// A mode of the wrong class throws, while no mode at all gives an empty result. Callers must
// therefore be ready for both.
TEST_F(ModeManagerTest, GetCurrentModeCastsToTheModesClass) {
    Launch("Splash");
    EXPECT_TRUE(ModeManager::GetCurrentMode<SplashMode>());
    EXPECT_THROW(ModeManager::GetCurrentMode<MainMode>(), std::bad_cast);
    world.Destroy(&ModeManager::CurrentMode()->Object());
    Step();
    EXPECT_FALSE(ModeManager::GetCurrentMode<SplashMode>());
}

TEST_F(ModeManagerTest, PauseToggleStopsTheGameplayHookAndTellsTheMode) {
    Launch("Splash");
    RecordingMode* mode = nullptr;
    MakeObject("RecordingMode", [&mode](engine::GameObject& o) { mode = &Add<RecordingMode>(o); });
    // Set directly instead of through LoadMode, which works by mode type and has none for this
    // class. The type stays Splash while the per-frame hook goes to the recording mode.
    ModeManager::Instance->m_curMode = mode;
    Step(2);
    EXPECT_EQ(mode->updates, 2);

    // Two frames have given 2 updates; two paused frames keep it at 2, and one frame after the
    // second toggle makes it 3. The mode itself is told true, then false.
    ModeManager::PauseToggle();
    Step(2);
    EXPECT_EQ(mode->updates, 2);

    ModeManager::PauseToggle();
    Step();
    EXPECT_EQ(mode->updates, 3);
    EXPECT_EQ(mode->pauses, (std::vector<bool>{true, false}));
}

// The newcomer takes its whole object with it, not just the component, and neither Instance nor
// the mode type changes hands.
TEST_F(ModeManagerTest, ASecondModeManagerRemovesItsObject) {
    Launch("Splash");
    ModeManager* first = ModeManager::Instance.Get();
    engine::Handle<engine::GameObject> other = MakeObject("Other", [](engine::GameObject& o) { Add<ModeManager>(o); });
    Step();
    EXPECT_FALSE(other);
    EXPECT_EQ(ModeManager::Instance.Get(), first);
    EXPECT_EQ(ModeManager::ModeType(), Mode::Splash);
}

}  // namespace
}  // namespace velkaro
