/*
 * Checks the game manager in the game's own scenes: what it sets up, how it outlives scene loads,
 * which mode it picks, its ambient tracks and its idle timeout. A test loads a scene, steps a
 * frame so that the manager can choose its mode, acts on it, and compares modes, log counts and
 * trace text. Time away from the app comes from the headless clock, moved by hand between a pause
 * and a resume notice. Log and trace pile up over a test, so counts run from the last time they
 * were cleared.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/MultiAudioSourceController.h"
#include "audio/MultiAudioSourceManager.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GameMode.h"
#include "core/ModeManager.h"
#include "engine/scene/SceneManager.h"
#include "engine/Services.h"
#include "engine/headless/HeadlessClock.h"
#include "tests/GameFixture.h"

namespace velkaro {
namespace {

class GameManagerTest : public GameFixture {
protected:
    // A failed ASSERT here leaves this helper but not the calling test, which goes on after the
    // failure is recorded.
    void Launch(const std::string& scene = "Splash") {
        ASSERT_TRUE(LoadScene(scene));
        Step();  // the game manager's first frame
        ASSERT_TRUE(GameManager::Instance);
    }

    // Needs a living manager, so call it only once a scene that creates one has been loaded.
    GameManager& Game() { return *GameManager::Instance; }
    engine::HeadlessClock& Clock() { return static_cast<engine::HeadlessClock&>(*world.GetServices().clock); }

    // The app goes to the background and comes back this many wall-clock seconds later, between
    // frames, as the phone reports it; then the next frame runs, at whose end a load it asked for
    // completes.
    void Background(double seconds) {
        // The clock moves between the two notices, so the manager sees exactly these seconds as
        // its time away. A negative value sets the clock back.
        world.NotifyApplicationPause(true);
        Clock().Advance(seconds);
        world.NotifyApplicationPause(false);
        Step();
    }

    // The log line stands in for a counter of how often the front-end mode was set up since the
    // log was last cleared.
    int FrontEndEntries() const { return LoggedCount("ModeSelectMode: Initialize() was called."); }
};

TEST_F(GameManagerTest, CreationPutsTheCompanionsOnItsObjectWhichSurvivesSceneLoads) {
    Launch();
    engine::GameObject& object = Game().Object();
    EXPECT_TRUE(Logged("InitGame"));
    EXPECT_EQ(Game().modeManager.Get(), object.GetComponent<ModeManager>());
    EXPECT_EQ(Game().gameData.Get(), object.GetComponent<GameData>());
    EXPECT_EQ(Game().sourceManager.Get(), object.GetComponent<MultiAudioSourceManager>());
    EXPECT_EQ(Game().sourceController.Get(), object.GetComponent<MultiAudioSourceController>());
    EXPECT_EQ(ModeManager::Instance.Get(), Game().modeManager.Get());
    EXPECT_TRUE(MultiAudioSourceManager::Instance->FindController(Game().sourceController.Get()))
        << "the ambient controller registers with the registry made before it woke";

    ASSERT_TRUE(LoadScene("MainScene"));
    Step();
    // Comparing addresses shows that this is the same object, not a new one with the same name.
    EXPECT_EQ(&GameManager::Instance->Object(), &object);
}

struct FirstFrameCase {
    const char* scene;
    ModeManager::Mode mode;
};

class GameManagerFirstFrameTest : public GameManagerTest, public ::testing::WithParamInterface<FirstFrameCase> {};

TEST_P(GameManagerFirstFrameTest, TheFirstFramePicksSplashInTheSplashSceneAndMainAnywhereElse) {
    // Launch would not do here: its extra frame would already have picked the mode that must still
    // be None below.
    ASSERT_TRUE(LoadScene(GetParam().scene));
    EXPECT_EQ(ModeManager::ModeType(), ModeManager::Mode::None) << "no mode before the first frame";
    Step();
    EXPECT_EQ(ModeManager::ModeType(), GetParam().mode);
}

// ModeSelect is listed to show that even the front end's own scene starts in Main when it is
// loaded first. The scene name also becomes the test's name, so it must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Scenes, GameManagerFirstFrameTest,
                         ::testing::Values(FirstFrameCase{"Splash", ModeManager::Mode::Splash},
                                           FirstFrameCase{"MainScene", ModeManager::Mode::Main},
                                           FirstFrameCase{"ModeSelect", ModeManager::Mode::Main}),
                         [](const auto& tested) { return std::string(tested.param.scene); });

TEST_F(GameManagerTest, LoadingTheFirstSceneAgainKeepsTheRunningGameManagerWithItsFlagsAndProgress) {
    Launch();
    GameManager* running = GameManager::Instance.Get();
    ModeManager* modes = ModeManager::Instance.Get();
    // These values mark the running manager: a replacement, or a second load of the stored
    // progress, would show as a changed value below.
    running->hasPreviouslyConnected = true;
    running->isRoninMode = true;
    running->highestLevelReached = 3;
    // Drops the first launch's "InitGame" line, so that the last check sees only what the second
    // load logs.
    log.Clear();

    ASSERT_TRUE(LoadScene("Splash"));
    Step();

    EXPECT_EQ(GameManager::Instance.Get(), running);
    EXPECT_EQ(ModeManager::Instance.Get(), modes);
    EXPECT_TRUE(running->hasPreviouslyConnected);
    EXPECT_TRUE(running->isRoninMode);
    EXPECT_EQ(running->highestLevelReached, 3) << "the newcomer's progress store must not load again";
    EXPECT_EQ(world.FindObjectsOfType<GameManager>(true).size(), 1u);
    EXPECT_EQ(world.FindObjectsOfType<ModeManager>(true).size(), 1u);
    EXPECT_FALSE(Logged("InitGame"));
}

TEST_F(GameManagerTest, PlayAmbientTrackPlaysTheLevelsClipAndRejectsOtherNumbers) {
    Launch();
    ClearRecords();
    // Four requests give five events: 1 starts, the second 1 changes nothing, 4 stops 1 and
    // starts, then 2 stops 4 and starts.
    for (int track : {1, 1, 4, 2}) Game().PlayAmbientTrack(track);
    EXPECT_EQ(AudioEvents(), (std::vector<std::string>{"play AmbientLevel1 GameManager", "stop AmbientLevel1 GameManager",
                                                       "play AmbientLevel4 GameManager", "stop AmbientLevel4 GameManager",
                                                       "play AmbientLevel2 GameManager"}))
        << "one track at a time; the one already playing plays on";

    ClearRecords();
    // 0 and 5 lie just outside the valid range of 1 to 4. Each request logs one error, and track 2
    // from above is not stopped.
    for (int track : {0, 5, -1}) Game().PlayAmbientTrack(track);
    EXPECT_EQ(LoggedCount("GameManager Error: Invalid Ambient Track Requested!"), 3);
    EXPECT_TRUE(AudioEvents().empty());
}

TEST_F(GameManagerTest, StopAllAmbientTracksStopsOnlyWhatPlays) {
    Launch();
    ClearRecords();
    Game().StopAllAmbientTracks();
    EXPECT_TRUE(AudioEvents().empty());

    Game().PlayAmbientTrack(3);
    ClearRecords();
    Game().StopAllAmbientTracks();
    EXPECT_EQ(AudioEvents(), (std::vector<std::string>{"stop AmbientLevel3 GameManager"}));
}

TEST_F(GameManagerTest, AReturnWithNoTripToTheBackgroundMeasuresZeroSeconds) {
    Clock().Advance(3600);  // the phone's clock is far from the epoch, as it always is
    Launch();
    RunFor(10);
    // A resume without a pause before it. If the time away were counted from the clock's zero, it
    // would be 3600 seconds or more, well past the five-second limit, and the timeout would fire.
    world.NotifyApplicationPause(false);
    EXPECT_TRUE(Logged("OnApplicationPause fired"));
    EXPECT_EQ(ModeManager::ModeType(), ModeManager::Mode::Splash);
    EXPECT_EQ(world.Scenes().Active().name, "Splash");
}

TEST_F(GameManagerTest, TheIdleTimeoutFiresAfterFiveSecondsOrMoreInTheBackground) {
    struct Case {
        double seconds;
        bool fires;
    };
    Launch("MainScene");
    int timeouts = 0;
    Game().OnIdleTimeout.Add([&timeouts] { ++timeouts; });
    // 4.9 is just under the limit, -30 is a clock set back while away, and 5.0 is the limit
    // itself, which counts. The firing case has to come last, because it leaves MainScene, where
    // the other two expect to be.
    for (const Case& c : {Case{4.9, false}, Case{-30, false}, Case{5.0, true}}) {
        SCOPED_TRACE(c.seconds);
        timeouts = 0;
        // Half speed shows two things: the timeout puts the scale back to 1, and a shorter absence
        // leaves it alone.
        world.SetTimeScale(0.5);
        ClearRecords();

        Background(c.seconds);

        EXPECT_EQ(LoggedCount("OnApplicationPause fired"), 1);
        EXPECT_EQ(timeouts, c.fires ? 1 : 0);
        EXPECT_EQ(world.Scenes().Active().name, c.fires ? "ModeSelect" : "MainScene");
        EXPECT_EQ(ModeManager::ModeType(), c.fires ? ModeManager::Mode::ModeSelect : ModeManager::Mode::Main);
        EXPECT_EQ(world.TimeScale(), c.fires ? 1.0 : 0.5);
        world.SetTimeScale(1);
    }
}

TEST_F(GameManagerTest, TheIdleTimeoutReachesTheFrontEndFromEveryMode) {
    Launch();  // the splash mode
    Background(5);
    EXPECT_EQ(world.Scenes().Active().name, "ModeSelect");
    EXPECT_EQ(ModeManager::ModeType(), ModeManager::Mode::ModeSelect);
    EXPECT_EQ(FrontEndEntries(), 1);

    // From the front end itself: the mode is made afresh in the reloaded scene.
    Step();
    Background(60);
    // The log was not cleared in between, so this is one entry from the splash and one from the
    // front end.
    EXPECT_EQ(FrontEndEntries(), 2);
    EXPECT_TRUE(ModeManager::CurrentMode());
}

TEST_F(GameManagerTest, TheIdleTimeoutsSceneLoadedCallbackRunsOnce) {
    Launch("MainScene");
    Background(5);
    ASSERT_EQ(FrontEndEntries(), 1);

    ASSERT_TRUE(LoadScene("MainScene"));
    Step();
    // This time the scene is loaded directly, without a timeout. A callback left over from the
    // timeout would set up the mode again and raise the count to 2.
    ASSERT_TRUE(LoadScene("ModeSelect"));
    Step();
    EXPECT_EQ(FrontEndEntries(), 1);
    EXPECT_FALSE(ModeManager::CurrentMode()) << "nothing made the front-end mode again";
}

TEST_F(GameManagerTest, TheIdleTimeoutLeavesTheScreensAndTracksOfWhereThePlayerWas) {
    Launch();  // the splash screen is up and will hand over to the start screen
    RunFor(1);
    Game().PlayAmbientTrack(2);
    ClearRecords();

    Background(5);
    // Long enough for a splash still running to hand over to the start screen, which would add
    // menu events to the list below.
    RunFor(10);

    EXPECT_EQ(MenuEvents(), (std::vector<std::string>{"close SplashUI", "open BlankLoadingUI"}))
        << "the splash must not go on to open the start screen over the front end";
    EXPECT_EQ(AudioEvents(), std::vector<std::string>{"stop AmbientLevel2 GameManager"});
}

}  // namespace
}  // namespace velkaro
