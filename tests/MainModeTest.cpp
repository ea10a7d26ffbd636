// The gameplay mode in the real gameplay scene: the wearable's sensors, the calibration's timing
// and what it hands the rotation matcher, the two ways into play, the next level and the replay,
// and the multipoint warning it carries.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "combat/EnemySpawner.h"
#include "combat/Player.h"
#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "core/MainMode.h"
#include "core/ModeManager.h"
#include "engine/store/Prefs.h"
#include "engine/scene/Time.h"
#include "engine/headless/HeadlessPlatform.h"
#include "engine/headless/ScriptedWearable.h"
#include "engine/ui/Canvas.h"
#include "menus/MenuManager.h"
#include "screens/BattleUI.h"
#include "screens/CalibrationUI.h"
#include "screens/LevelEndUI.h"
#include "screens/ModeSelectUI.h"
#include "screens/MultiTouchErrorDisplay.h"
#include "screens/PlayerScoreLabel.h"
#include "screens/RulesUI.h"
#include "tests/MainSceneFixture.h"

namespace velkaro {
namespace {

using engine::SensorId;
using SpawnMode = EnemySpawner::SpawnMode;

// The tests reach a calibration in two ways: Calibrate starts one on the mode itself, with or
// without a screen, while PlayFromRules goes through the screens' buttons and ends with the sword
// drawn. PlayFromRules needs the rules screen open, so it follows Enter.
class MainModeTest : public MainSceneFixture {
protected:
    // Calibration started now, with limits that floats hold exactly.
    void Calibrate(float gyro) {
        // The limits and the threshold go in before StartCalibration, so the whole run is measured
        // against them.
        Mode()._minCalibrationTime = 0.5f;
        Mode()._maxCalibrationTime = 1.0f;
        Mode()._calibrationMotionThreshold = 0.25f;
        // Turning about a single axis makes the size of the angular velocity equal to gyro, so a
        // case can be set exactly at the threshold or just below it.
        Wearable().SetAngularVelocity({gyro, 0, 0});
        Mode().StartCalibration();
    }

    // Frames until the calibration completes; the unscaled time of the frame it completed in.
    float StepUntilCalibrated() {
        // The 600-frame bound keeps a calibration that never ends from hanging the run; the
        // expectation below reports it instead. The flag is read before each step, so the time
        // returned belongs to the very frame that cleared it.
        for (int i = 0; i < 600 && Mode()._calibrating; ++i) Step();
        EXPECT_FALSE(Mode()._calibrating);
        return engine::Time::UnscaledTime();
    }

    // Plays on from the rules screen to the sword draw.
    void PlayFromRules() {
        // A fatal assertion here leaves this helper alone; the calling test still goes on with its
        // next line.
        ASSERT_TRUE(Press("RulesUI", "OnContinue_Pressed"));
        Step();
        ASSERT_TRUE(Press("CalibrationUI", "OnCalibrate_Pressed"));
        // Waits on calibrated rather than on _calibrating: a calibration that no one listens to
        // also ends, but leaves calibrated false, and the sword could not then be expected to
        // draw.
        for (int i = 0; i < 600 && !Mode().calibrated; ++i) Step();
        ASSERT_TRUE(Mode().calibrated);
        Swing();
        // The calibration screen goes when the draw is accepted, so its absence shows that the
        // swing was not refused.
        ASSERT_FALSE(CalibrationUI::Instance);
    }
};

TEST_F(MainModeTest, SensorsStartWithADeviceAndStopWhenTheModeGoes) {
    Enter();
    EXPECT_EQ(Wearable().UpdateInterval(), 40);
    EXPECT_TRUE(Wearable().SensorEnabled(SensorId::Rotation));
    EXPECT_TRUE(Wearable().SensorEnabled(SensorId::Gyroscope));
    EXPECT_TRUE(Mode()._widgetRotationMatcher);
    EXPECT_EQ(LoggedCount("Start sensors"), 1);

    // The mode is gone, and its sensors are off, by the end of the next frame, hence the step
    // before the checks.
    ModeManager::LoadMode(ModeManager::Mode::ModeSelect, 0);
    Step();
    EXPECT_FALSE(MainMode::Instance);
    EXPECT_FALSE(Wearable().SensorEnabled(SensorId::Rotation));
    EXPECT_FALSE(Wearable().SensorEnabled(SensorId::Gyroscope));
    EXPECT_FALSE(Logged("Could not disable sensors"));
}

// The parameter is the value given to hasPreviouslyConnected: true for a game that has already
// seen a device, false for one that has not.
class LaterConnectionTest : public MainModeTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LaterConnectionTest, StartsTheSensorsAndTheRulesOnlyWhileNoDeviceWasConnectedBefore) {
    const bool connectedBefore = GetParam();
    Enter(/*connected=*/false, [&] { Game().hasPreviouslyConnected = connectedBefore; });
    // The line is logged even with no device there, while the sensor stays off: it marks the
    // attempt, not its success. The records are therefore cleared before the connection, so that a
    // later line can come from nothing else.
    EXPECT_EQ(LoggedCount("Start sensors"), 1);
    EXPECT_FALSE(Wearable().SensorEnabled(SensorId::Rotation));
    // Closed here so that rules found open at the end were opened by the connection.
    RulesUI::Close();
    Step();
    ClearRecords();

    Wearable().Connect();
    Step();
    EXPECT_EQ(Wearable().SensorEnabled(SensorId::Rotation), !connectedBefore);
    EXPECT_EQ(Wearable().SensorEnabled(SensorId::Gyroscope), !connectedBefore);
    EXPECT_EQ(RulesUI::IsOpen(), !connectedBefore);
    EXPECT_EQ(Logged("Start sensors"), !connectedBefore);
}

INSTANTIATE_TEST_SUITE_P(WithoutADevice, LaterConnectionTest, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "ConnectedBefore" : "NeverConnected"; });

// As after Change device in the settings, which forgets the connection: a device that connects
// during a round only gets its sensors; the round goes on alone, counting one second a second.
TEST_F(MainModeTest, ADeviceConnectingMidRoundStartsItsSensorsAndLeavesTheRoundAlone) {
    // With the tutorial off, the sword draw leads straight into a timed round rather than a
    // lesson.
    Enter(true, [&] { Game().isTutorialEnabled = false; });
    PlayFromRules();
    RunFor(1.0);
    // Puts the game back in the state in which, outside a round, a new connection opens the rules;
    // during a round it must not.
    Game().hasPreviouslyConnected = false;
    Wearable().Disconnect();
    Step();
    ClearRecords();

    Wearable().Connect();
    Step();
    EXPECT_TRUE(Logged("Start sensors"));
    EXPECT_TRUE(Wearable().SensorEnabled(SensorId::Rotation));
    EXPECT_FALSE(RulesUI::IsOpen());
    EXPECT_FALSE(CalibrationUI::IsOpen());

    // The sword draw is the only way in to play again; one countdown runs all the same.
    Mode().StartGameplay();
    // Read after the extra StartGameplay, so a timer set by that call would not upset the sum. A
    // second countdown running beside the first would take 6 off in these three seconds instead of
    // 3.
    const int before = Spawner().roundTimer;
    RunFor(3.0);
    EXPECT_EQ(Spawner().roundTimer, before - 3);
}

TEST_F(MainModeTest, WithoutTheRequirementObjectTheSensorsAreNotAskedForAndTheErrorIsLogged) {
    Enter();
    // Taken away only after Enter has switched the sensors on. StartSensors and the mode's
    // teardown must then each log their error and go on without the object, which leaves the
    // rotation sensor running.
    Mode()._wearableRequirement = nullptr;
    ClearRecords();
    Mode().StartSensors();
    EXPECT_TRUE(Logged("Could not enable sensors or set update interval level, _wearableRequirement = null"));
    ModeManager::LoadMode(ModeManager::Mode::ModeSelect, 0);
    Step();
    EXPECT_TRUE(Logged("Could not disable sensors, _wearableRequirement = null"));
    EXPECT_TRUE(Wearable().SensorEnabled(SensorId::Rotation)) << "nothing could switch them off";
}

// The limit is the time after which the case should end: 0.5 s, the shortest, for a head that
// counts as still, or 1.0 s, the longest, for one that does not.
struct CalibrationCase {
    const char* name;
    float gyro;  // radians per second, against a threshold of 0.25
    float limit;
};

class CalibrationTimeTest : public MainModeTest, public ::testing::WithParamInterface<CalibrationCase> {};

TEST_P(CalibrationTimeTest, EndsOnTheFirstFrameAfterItsLimitNeverEarlier) {
    Enter();
    Calibrate(GetParam().gyro);
    const float start = Mode()._calibrationStartTime;
    const float done = StepUntilCalibrated();
    // Two bounds pin the frame: the one that completes lies strictly past the limit, and the one
    // before it did not. With a start at 2.0 and a limit of 0.5, a frame at exactly 2.5 still
    // calibrates and the next one ends it. The 1e-6 allows for float rounding.
    EXPECT_GT(done, start + GetParam().limit);
    EXPECT_LE(done - static_cast<float>(kFrame), start + GetParam().limit + 1e-6f);
}

// The last two cases fix the comparison as strict: 0.25 against a threshold of 0.25 counts as
// moving and runs to 1.0 s, while 0.2499 counts as still and ends at 0.5 s.
INSTANTIATE_TEST_SUITE_P(Heads, CalibrationTimeTest,
                         ::testing::Values(CalibrationCase{"StillTheShortestTime", 0.0f, 0.5f},
                                           CalibrationCase{"MovingTheLongestTime", 2.0f, 1.0f},
                                           CalibrationCase{"AtTheThresholdIsNotStill", 0.25f, 1.0f},
                                           CalibrationCase{"JustBelowItIs", 0.2499f, 0.5f}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(MainModeTest, TheHeadHeldAtTheEndOfCalibrationBecomesThePlayersRestOrientation) {
    Enter();
    ASSERT_TRUE(Press("RulesUI", "OnContinue_Pressed"));
    // The calibration screen must be up before the calibration starts: with it there, completion
    // logs its line and sets calibrated and drawingSword, and the second half of the test shows
    // that without it none of this happens.
    Step(2);
    int raised = 0;
    Mode().CalibrationCompleted.Add([&raised] { ++raised; });
    Wearable().SetHead(30, 0);
    Calibrate(0);
    StepUntilCalibrated();
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(LoggedCount("Calibration Complete"), 1);
    // The handlers are dropped once they have been raised, so whoever wants to hear of the next
    // calibration must add itself again.
    EXPECT_FALSE(Mode().CalibrationCompleted.HasHandlers());
    EXPECT_TRUE(Mode().calibrated);
    EXPECT_TRUE(Mode().drawingSword);

    // Facing 30 degrees right is now straight ahead; a further turn of 90 faces right.
    Step();
    engine::Vector3 forward = Player::Instance->Object().GetTransform().Forward();
    EXPECT_NEAR(forward.z, 1.0f, 1e-4f);
    // Measured from the reference of 30, a head at 120 is turned by 90, which points forward along
    // x.
    Wearable().SetHead(120, 0);
    Step();
    forward = Player::Instance->Object().GetTransform().Forward();
    EXPECT_NEAR(forward.x, 1.0f, 1e-4f);

    // A second calibration has no one listening: it only sets the reference.
    ClearRecords();
    Calibrate(0);
    CalibrationUI::Close();
    Mode().calibrated = false;
    // The head turns after the calibration has begun, so finding -45 straight ahead proves that
    // the reference is taken at the end, not at the start.
    Wearable().SetHead(-45, 0);
    StepUntilCalibrated();
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(Logged("Calibration Complete"));
    EXPECT_FALSE(Mode().calibrated);
    Step();
    EXPECT_NEAR(Player::Instance->Object().GetTransform().Forward().z, 1.0f, 1e-4f);
}

// One way into play: the switches set on the game, the level chosen on the mode, the level to skip
// to, and then what should result. A skipTo of 0 leaves the chosen level as it is.
struct StartCase {
    const char* name;
    bool tutorial, ronin, debug;
    int chosen, skipTo, level;
    SpawnMode spawnMode;
    const char* modeLine;
    const char* levelLine;
};

class StartGameplayTest : public MainModeTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartGameplayTest, TheSwordDrawStartsTheLessonOrTheLevelItself) {
    const StartCase& c = GetParam();
    Enter(true, [&] {
        Game().isTutorialEnabled = c.tutorial;
        Game().isRoninMode = c.ronin;
        Game().debugModeEnabled = c.debug;
        Game().skipToLevel = c.skipTo;
    });
    Mode().currentLevel = c.chosen;
    // The hidden radar and the health of 1 are planted so that the sword draw has something
    // visible to change.
    Mode().radar->SetActive(false);
    Player::Instance->health = 1;
    PlayFromRules();

    EXPECT_EQ(Mode().currentLevel, c.level);
    EXPECT_EQ(Spawner().currentSpawnMode, c.spawnMode);
    EXPECT_TRUE(Spawner().gameStarted);
    EXPECT_TRUE(Mode().radar->ActiveSelf());
    ASSERT_TRUE(BattleUI::IsOpen());
    EXPECT_EQ(BattleUI::Instance->modeDisplay->text, c.modeLine);
    EXPECT_EQ(BattleUI::Instance->levelDisplay->text, c.levelLine);
    EXPECT_EQ(BattleUI::Instance->roundCounter->text, c.level == 4 ? "90" : "60");
    // Random spawning means that the level itself was loaded; Manual means that its lesson runs
    // first. The health and the music below differ along the same line.
    const bool loaded = c.spawnMode == SpawnMode::Random;
    EXPECT_EQ(Player::Instance->health, loaded ? 4 : 1) << "only loading the level restores health";
    // The calibration plays track 1 whatever the level.
    EXPECT_TRUE(Ambient("AmbientLevel1"));
    // A lesson leaves the level's own track unplayed, so lesson 2 must not have started
    // AmbientLevel2. Level 1 is excepted because the calibration has already played its track.
    EXPECT_EQ(Ambient("AmbientLevel" + std::to_string(c.level)), loaded || c.level == 1);
}

// Ronin mode wins over the tutorial switch, and shows no level line. In the debug case the level
// chosen is 1, but skipTo is 3, so level 3 is played.
INSTANTIATE_TEST_SUITE_P(
    Paths, StartGameplayTest,
    ::testing::Values(StartCase{"AdventureWithTheLessons", true, false, false, 2, 0, 2, SpawnMode::Manual, "Adventure", "Lesson 2"},
                      StartCase{"AdventureWithout", false, false, false, 2, 0, 2, SpawnMode::Random, "Adventure", "LEVEL2"},
                      StartCase{"RoninHasNoLesson", true, true, false, 4, 0, 4, SpawnMode::Random, "Ronin Mode", ""},
                      StartCase{"DebugSkipsToLevel3", false, false, true, 1, 3, 3, SpawnMode::Random, "Adventure", "LEVEL3"},
                      StartCase{"DebugWithNoLevelToSkipTo", false, false, true, 1, 0, 1, SpawnMode::Random, "Adventure", "LEVEL1"}),
    [](const auto& p) { return std::string(p.param.name); });

class NextLevelTest : public MainModeTest, public ::testing::WithParamInterface<bool> {};

TEST_P(NextLevelTest, IsSavedAndStartsWithItsLessonWhileTheTutorialIsOn) {
    const bool tutorial = GetParam();
    Enter(true, [&] { Game().isTutorialEnabled = tutorial; });
    Mode().currentLevel = 2;
    // Health and score start away from their fresh values, so the reset to 4 and 0 can be seen.
    Player::Instance->health = 2;
    Spawner().scoreTracker().AddKillScore(30);
    ClearRecords();

    Mode().AdvanceToNextLevel();
    EXPECT_EQ(Mode().currentLevel, 3);
    EXPECT_EQ(Spawner().scoreTracker().TotalScoreForLevel(), 0);  // each level is scored on its own
    EXPECT_EQ(Game().highestLevelReached, 3);
    EXPECT_EQ(engine::Prefs::GetInt(GameConstants::PPKEY_HIGHEST_LEVEL, 0), 3);
    EXPECT_EQ(Spawner().currentSpawnMode, tutorial ? SpawnMode::Manual : SpawnMode::Random);
    // Restored with the lesson as well, unlike at the sword draw, where going into a lesson leaves
    // health alone.
    EXPECT_EQ(Player::Instance->health, 4);
    EXPECT_TRUE(Ambient("AmbientLevel3"));
    Step();
    EXPECT_EQ(BattleUI::Instance->levelDisplay->text, tutorial ? "Lesson 3" : "LEVEL3");
}

INSTANTIATE_TEST_SUITE_P(Tutorial, NextLevelTest, ::testing::Values(true, false),
                         [](const auto& p) { return p.param ? "On" : "Off"; });

TEST_F(MainModeTest, AWonLevelIsSavedAsItsRoundClosesBeforeAnyButtonIsPressed) {
    Enter(true, [&] { Game().isTutorialEnabled = false; });
    Mode().currentLevel = 2;
    Spawner().maxNumOfMonsters = 0;  // the round is won by standing it out
    PlayFromRules();
    // One second more than the 60 of the round, so that it has closed and the end screen is up.
    RunFor(61.0);
    ASSERT_TRUE(LevelEndUI::IsOpen());
    EXPECT_EQ(engine::Prefs::GetInt(GameConstants::PPKEY_HIGHEST_LEVEL, 0), 3);
    EXPECT_EQ(Game().highestLevelReached, 3);

    // Next Level does not store it twice.
    ClearRecords();
    // The move from 2 to 3 finds 3 already stored, so no preference may be written; the cleared
    // records would show any write made by this call.
    Mode().AdvanceToNextLevel();
    EXPECT_TRUE(TraceRecords("prefs").empty());
    EXPECT_EQ(Mode().currentLevel, 3);
}

TEST_F(MainModeTest, ARetryRestoresHealthAndScoreSilencesTheLevelAndCalibratesAgain) {
    Enter(true, [&] { Game().isTutorialEnabled = false; });
    Mode().currentLevel = 2;
    PlayFromRules();
    RunFor(2.0);
    ASSERT_EQ(BattleUI::Instance->roundCounter->text, "58");
    Spawner().scoreTracker().AddKillScore(30);
    // The score and the hearts are pushed to the display before the retry. Otherwise it might
    // still show its starting values, and the checks below would pass without the retry having
    // refreshed anything.
    BattleUI::Instance->UpdateScore();
    Player::Instance->health = 0;
    BattleUI::Instance->UpdateHealthCounter();
    Spawner().DisableEnemySpawner();
    ClearRecords();

    Mode().ReplayLevel();
    EXPECT_EQ(Player::Instance->health, 4);
    EXPECT_EQ(Spawner().scoreTracker().TotalScoreForLevel(), 0);
    EXPECT_TRUE(Ambient("AmbientLevel2", "stop"));
    int hearts = 0;
    // Each heart still showing adds one, so the sum is the health the player sees.
    for (auto& h : BattleUI::Instance->heartIcon) hearts += h->ActiveSelf();
    EXPECT_EQ(hearts, 4);
    EXPECT_EQ(BattleUI::Instance->scoreDisplay->label->text, "Score: 0");
    EXPECT_EQ(BattleUI::Instance->roundCounter->text, "60") << "the retry's round, not the seconds at death";
    EXPECT_TRUE(CalibrationUI::IsOpen());

    // Calibrating and drawing the sword again restarts the same level.
    Step();
    ASSERT_TRUE(Press("CalibrationUI", "OnCalibrate_Pressed"));
    for (int i = 0; i < 600 && CalibrationUI::Instance && Mode()._calibrating; ++i) Step();
    Step();
    Swing();
    EXPECT_FALSE(CalibrationUI::Instance);
    EXPECT_EQ(Mode().currentLevel, 2);
    EXPECT_TRUE(Spawner().gameStarted);
    EXPECT_TRUE(Ambient("AmbientLevel2"));
}

TEST_F(MainModeTest, ARetryAfterDyingMidBlockStillLetsTheSwordBeDrawn) {
    Enter(true, [&] { Game().isTutorialEnabled = false; });
    PlayFromRules();
    // The touch is what raises the block, and it stays down through the death; it is lifted only
    // afterwards, when the player is already dead. A block left standing from then would refuse
    // the swing that draws the sword.
    Platform().SetTouchCount(1);
    for (int i = 0; i < 120 && !Player::Instance->isBlocking; ++i) Step();
    ASSERT_TRUE(Player::Instance->isBlocking);
    Player::Instance->health = 0;
    Player::Instance->Die();
    Step();
    Platform().SetTouchCount(0);
    Step(5);

    Mode().ReplayLevel();
    Step();
    ASSERT_TRUE(Press("CalibrationUI", "OnCalibrate_Pressed"));
    for (int i = 0; i < 600 && Mode()._calibrating; ++i) Step();
    Step();
    Swing();
    EXPECT_FALSE(CalibrationUI::Instance) << "the death left no block standing to refuse the swing";
    EXPECT_TRUE(Spawner().gameStarted);
}

TEST_F(MainModeTest, TheMultipointWarningOutlivesTheSceneAndTheModeDoesNot) {
    Enter();
    MultiTouchErrorDisplay* overlay = MultiTouchErrorDisplay::Instance.Get();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(Mode().multipointError.Get(), &overlay->Object());
    // Having no parent keeps the warning from being destroyed along with the mode that brought it.
    EXPECT_EQ(overlay->Object().Parent(), nullptr);
    EXPECT_FALSE(overlay->Shown());

    // The mode type stays Main, so the mode manager makes a main mode again in the next scene; the
    // warning on its template is a second one and goes.
    engine::Handle<MainMode> first = MainMode::Instance;
    ASSERT_TRUE(LoadScene("ModeSelect"));
    Step(2);
    // The old handle turns false once its own object is gone, which tells the first mode apart
    // from the new one that Instance now holds.
    EXPECT_FALSE(first);
    ASSERT_TRUE(MainMode::Instance);
    EXPECT_EQ(MultiTouchErrorDisplay::Instance.Get(), overlay);
    EXPECT_EQ(world.FindObjectsOfType<MultiTouchErrorDisplay>(true).size(), 1u);
    EXPECT_EQ(MainMode::Instance->Object().Parent(), nullptr);
}

TEST_F(MainModeTest, TheRecentreKeyCalibratesAgainInPlayWithoutTheCalibrationScreen) {
    Enter();
    PlayFromRules();
    // Turned away from the reference first, so that facing ahead at the end can only come from the
    // new calibration.
    Wearable().SetHead(40, 0);
    Step(2);
    ClearRecords();
    engine::WearableDevice::Current().RequestRecentre();
    // Checked without a step in between: the request starts the calibration at once, within the
    // same frame, which is also why its start time equals the current time.
    EXPECT_TRUE(Mode()._calibrating);
    EXPECT_FLOAT_EQ(Mode()._calibrationStartTime, engine::Time::UnscaledTime());
    EXPECT_FALSE(CalibrationUI::Instance);
    StepUntilCalibrated();
    // The player's transform takes up the new reference in the frame after the calibration
    // completes.
    Step();
    EXPECT_NEAR(Player::Instance->Object().GetTransform().Forward().z, 1.0f, 1e-4f);
    EXPECT_FALSE(CalibrationUI::Instance);
    EXPECT_TRUE(BattleUI::IsOpen());
}

}  // namespace
}  // namespace velkaro
