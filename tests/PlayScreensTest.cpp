// The screens and widgets of the gameplay scene: rules and calibration up to the sword draw, the
// battle HUD's way out and its labels, the radar toggle and the multipoint warning.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "combat/Enemy.h"
#include "combat/Player.h"
#include "core/ModeManager.h"
#include "core/PlayerSettings.h"
#include "engine/scene/SceneManager.h"
#include "engine/headless/HeadlessPlatform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/wearable/WearableControl.h"
#include "audio/MultiAudioSourceController.h"
#include "screens/BattleUI.h"
#include "screens/BlockIndicatorUI.h"
#include "screens/DuckIndicatorUI.h"
#include "screens/CalibrationUI.h"
#include "screens/EnemyNameUI.h"
#include "screens/GameLevelLabel.h"
#include "screens/GameStageLabel.h"
#include "screens/GameTimeLabel.h"
#include "screens/GameTipUI.h"
#include "screens/ModeSelectUI.h"
#include "screens/MultiTouchErrorDisplay.h"
#include "screens/PlayerScoreLabel.h"
#include "screens/PauseUI.h"
#include "screens/RulesUI.h"
#include "screens/ToggleRadar.h"
#include "tests/MainSceneFixture.h"

namespace velkaro {
namespace {

using engine::GameObject;
using engine::KeyCode;
using engine::Text;

// Adds helpers for labels and calibration to the gameplay scene's fixture. Enter leaves the rules
// screen open. From there a test either goes through calibration with button presses and a swing,
// or calls LoadLevel to go straight to play with the rules screen still open underneath.
class PlayScreensTest : public MainSceneFixture {
protected:
    // A label of kind T on an object with a text; `configure` runs before it wakes.
    template <class T>
    T& MakeLabel(const std::function<void(T&)>& configure = {}) {
        // The text is added before the label, so it is already on the object when the label wakes.
        // The world owns the object; the returned reference is good only as long as that object
        // lives.
        T* label = nullptr;
        MakeObject("Label", [&](GameObject& o) {
            Add<Text>(o);
            label = &Add<T>(o);
            if (configure) configure(*label);
        });
        return *label;
    }

    static std::string TextOf(const engine::Handle<Text>& text) { return text ? text->text : "<none>"; }

    // From the rules screen to a completed calibration, the sword not yet drawn.
    void CalibrateFromRules() {
        // Continue opens the calibration screen, which needs a frame before its own button can be
        // pressed. Calibration then runs over many frames, and the final assertion tells a
        // finished one from a wait that ran out.
        ASSERT_TRUE(Press("RulesUI", "OnContinue_Pressed"));
        Step();
        ASSERT_TRUE(Press("CalibrationUI", "OnCalibrate_Pressed"));
        for (int i = 0; i < 600 && !Mode().calibrated; ++i) Step();
        ASSERT_TRUE(Mode().calibrated);
    }
};

TEST_F(PlayScreensTest, RulesLeadToCalibrationAndBackToModeSelectionInTheSameScene) {
    Enter();
    ASSERT_TRUE(Press("RulesUI", "OnContinue_Pressed"));
    Step();
    EXPECT_FALSE(RulesUI::Instance);
    EXPECT_TRUE(CalibrationUI::IsOpen());

    // The rules screen is brought back by hand so that the back key can be tried from it.
    CalibrationUI::Close();
    RulesUI::Open();
    Step();
    ClearRecords();
    StepWithKey(KeyCode::Escape);
    // The order counts: the rules screen closes before mode selection opens.
    EXPECT_EQ(MenuEvents(), (std::vector<std::string>{"close RulesUI", "open ModeSelectUI"}));
    // Mode selection is only a screen laid over play here. The mode stays Main, the main mode
    // lives on and no scene record appears.
    EXPECT_EQ(ModeManager::ModeType(), ModeManager::Mode::Main);
    EXPECT_TRUE(MainMode::Instance);
    EXPECT_TRUE(TraceRecords("scene").empty());
}

TEST_F(PlayScreensTest, CalibrationShowsItsStepsAndTheSwordDrawStartsPlay) {
    Enter();
    Player::Instance->hasSwung = true;  // a swing cut short would otherwise refuse every other
    ASSERT_TRUE(Press("RulesUI", "OnContinue_Pressed"));
    Step();
    CalibrationUI& screen = *CalibrationUI::Instance;
    EXPECT_FALSE(Player::Instance->hasSwung) << "cleared on the screen's first frame";
    // From here the sound and the log line looked for can only come from the press that follows.
    ClearRecords();

    ASSERT_TRUE(Press("CalibrationUI", "OnCalibrate_Pressed"));
    EXPECT_TRUE(Ambient("AmbientLevel1"));
    EXPECT_TRUE(Logged("Start calibration"));
    EXPECT_FALSE(screen.calibrateButton->Object().ActiveSelf());
    EXPECT_FALSE(screen.calibrateDescObj->ActiveSelf());
    EXPECT_EQ(TextOf(screen.calibrationText), "Calibrating...");

    // A swing while calibrating draws nothing.
    Swing();
    // Leaves time for the swing to take effect, so the screen still being open means that it was
    // ignored.
    Step(30);
    EXPECT_TRUE(CalibrationUI::IsOpen());
    for (int i = 0; i < 600 && !Mode().calibrated; ++i) Step();
    EXPECT_EQ(TextOf(screen.calibrationText), "Swing your phone like a sword to start!");
    EXPECT_FALSE(Spawner().gameStarted);

    // The same gesture counts now that calibration is complete. Within this one frame it closes
    // the screen, starts the spawner and opens the HUD.
    Swing();
    EXPECT_FALSE(CalibrationUI::IsOpen());
    EXPECT_TRUE(Spawner().gameStarted);
    EXPECT_TRUE(BattleUI::IsOpen());
}

TEST_F(PlayScreensTest, BackingOutAfterCalibrationLeavesALaterSwingWithoutEffect) {
    Enter();
    CalibrateFromRules();
    // Leaves at the point where the next swing would have drawn the sword.
    StepWithKey(KeyCode::Escape);
    EXPECT_FALSE(CalibrationUI::Instance);
    EXPECT_TRUE(ModeSelectUI::IsOpen());
    Step(40);  // the swing that began the draw is over
    // If the closed screen were still listening for the draw, this swing would start play and open
    // the HUD.
    Swing();
    Step();
    EXPECT_FALSE(Spawner().gameStarted);
    EXPECT_FALSE(BattleUI::Instance);
}

TEST_F(PlayScreensTest, BackingOutOfARetrysCalibrationLeavesNoHudAndNoAmbience) {
    // Switched off before the main mode is made, so the mode finds it off from its first frame.
    Enter(true, [&] { Game().isTutorialEnabled = false; });
    CalibrateFromRules();
    Swing();
    ASSERT_TRUE(BattleUI::IsOpen());
    // Dies at once, without waiting for an enemy to land its blows.
    Player::Instance->health = 0;
    Player::Instance->Die();
    Step();
    ASSERT_TRUE(Press("PlayerDiedUI", "OnPressedRetry"));
    Step();
    ASSERT_TRUE(Press("CalibrationUI", "OnCalibrate_Pressed"));
    Step();
    // The ambience must be playing again at this point, or the silence checked at the end would
    // prove nothing.
    ASSERT_TRUE(Game().sourceController->ReturnAudioSource("AmbientLevel1")->IsPlaying());

    StepWithKey(KeyCode::Escape);
    Step();
    EXPECT_TRUE(ModeSelectUI::IsOpen());
    EXPECT_FALSE(CalibrationUI::Instance);
    // This HUD was opened by the first round, before the death, so backing out has to remove more
    // than the calibration screen.
    EXPECT_FALSE(BattleUI::Instance);
    EXPECT_FALSE(Game().sourceController->ReturnAudioSource("AmbientLevel1")->IsPlaying());
}

TEST_F(PlayScreensTest, BackingOutWhileCalibratingLeavesTheCalibrationWithoutListeners) {
    Enter();
    ASSERT_TRUE(Press("RulesUI", "OnContinue_Pressed"));
    Step();
    ASSERT_TRUE(Press("CalibrationUI", "OnCalibrate_Pressed"));
    StepWithKey(KeyCode::Escape);
    // Waits for the interrupted calibration to end. Checked sooner, calibrated would be false
    // merely because there had been no time to set it.
    for (int i = 0; i < 600 && Mode()._calibrating; ++i) Step();
    EXPECT_FALSE(Mode()._calibrating);
    EXPECT_FALSE(Mode().calibrated);
    EXPECT_FALSE(Logged("Calibration Complete"));
}

TEST_F(PlayScreensTest, TheExitButtonLeavesForModeSelectionOnceConfirmedAndTheBackKeyIsIgnoredBeforePlay) {
    Enter();
    // Starts the level without calibration, which leaves the rules screen open below the HUD.
    Mode().LoadLevel();
    Step();
    ASSERT_TRUE(BattleUI::IsOpen());
    StepWithKey(KeyCode::Escape);
    EXPECT_TRUE(BattleUI::IsOpen());
    EXPECT_TRUE(RulesUI::IsOpen()) << "under the HUD, which takes the key";
    // Opened only to find out whether leaving closes it too.
    GameTipUI::Open();
    Step();
    ClearRecords();

    // Exit pauses first; only Leave, once confirmed, leaves.
    ASSERT_TRUE(Press("BattleUI", "OnExit_Pressed"));
    Step();
    ASSERT_TRUE(PauseUI::IsOpen());
    EXPECT_EQ(engine::SceneManager::ActiveScene().name, "MainScene");
    ASSERT_TRUE(Press("PauseUI", "OnLeave_Pressed"));
    Step();
    EXPECT_EQ(engine::SceneManager::ActiveScene().name, "MainScene") << "asked first";
    // The button has to be checked inside the frame of the press. By the time PressInFrame
    // returns, the scene has already changed to mode selection.
    ASSERT_TRUE(PressInFrame("PauseUI", "OnLeaveConfirmed_Pressed", [] {
        EXPECT_FALSE(BattleUI::Instance->exitButton->Object().ActiveSelf()) << "no second press";
    }));
    EXPECT_TRUE(Ambient("AmbientLevel1", "stop"));
    EXPECT_EQ(engine::SceneManager::ActiveScene().name, "ModeSelect");
    EXPECT_EQ(ModeManager::ModeType(), ModeManager::Mode::ModeSelect);
    Step();
    EXPECT_FALSE(BattleUI::Instance);
    EXPECT_FALSE(GameTipUI::Instance) << "the lesson's tip does not stay over the menus";
    EXPECT_FALSE(RulesUI::Instance);

    ASSERT_TRUE(LoadScene("MainScene"));
    Step();
    EXPECT_EQ(ModeManager::ModeType(), ModeManager::Mode::ModeSelect) << "the callback ran once";
}

TEST_F(PlayScreensTest, TheGaugesShowABlockOrADuckAndEmptyAfterTwoSecondsOfIt) {
    Enter();
    BlockIndicatorUI& block = *BlockIndicatorUI::Instance;
    DuckIndicatorUI& duck = *DuckIndicatorUI::Instance;
    ASSERT_TRUE(block.fillImage && block.stateText && duck.stateText && duck.icon);
    // A full gauge holds two seconds, which is the length both measurements below expect.
    EXPECT_NEAR(block.gauge->timeRemaining, 2.0f, kFrame);

    // Seconds from the start of a block or duck to its end, looked at a few frames in.
    auto lasts = [this](const bool& flag, const std::function<void()>& during) {
        // The flag is taken by reference, so each pass reads the player's current state; a copy
        // would never change. The first loop waits for the state to begin, so that the delay
        // before it is not counted.
        for (int i = 0; i < 120 && !flag; ++i) Step();
        EXPECT_TRUE(flag);
        int frames = 0;
        // Counts the frames until the flag falls and looks at the screen after the third. With
        // frames of 1/60 second, 120 of them make 2.0. The limit of 600 ends a state that never
        // stops, and its length then fails the comparison.
        for (; frames < 600 && flag; ++frames) {
            Step();
            if (frames == 2) during();
        }
        return frames * kFrame;
    };
    // The touch stays down for the whole measurement, so it is the empty gauge that ends the block
    // and not a release.
    Platform().SetTouchCount(1);
    EXPECT_NEAR(lasts(Player::Instance->isBlocking, [&] {
                    EXPECT_EQ(TextOf(block.stateText), "Blocking!");
                    EXPECT_LT(block.fillImage->FillAmount(), 1.0f);
                }),
                2.0, 0.05);
    Platform().SetTouchCount(0);
    Step();
    EXPECT_EQ(TextOf(block.stateText), "");
    // The gauge starts from empty here, so one second of rest brings it to 1.0.
    RunFor(1.0);
    EXPECT_NEAR(block.gauge->timeRemaining, 1.0f, 0.05f) << "refilled at the rate it drained";

    // The head stays in this pose as well, so the duck ends at its own limit and not because the
    // player stood up.
    Wearable().SetHead(0, 90);
    EXPECT_NEAR(lasts(Player::Instance->isDucking, [&] {
                    EXPECT_EQ(TextOf(duck.stateText), "Ducking!");
                    EXPECT_TRUE(duck.icon->ActiveSelf());
                }),
                2.0, 0.05);
    Step();
    EXPECT_FALSE(duck.icon->ActiveSelf());
    EXPECT_EQ(TextOf(duck.stateText), "");
}

TEST_F(PlayScreensTest, TheTipPanelShowsItsOwnTextUntilGivenOneAndLetsTheBackKeyPass) {
    Enter();
    Mode().LoadLevel();
    GameTipUI::Open();
    Step();
    GameTipUI& tip = *GameTipUI::Instance;
    // Nothing has called SetGameTip yet, so this is the text the panel comes with.
    EXPECT_EQ(TextOf(tip.onScreenTip), "Swing your phone\nlike a sword!");
    tip.SetGameTip("Tap and hold\nscreen to block!");
    EXPECT_EQ(TextOf(tip.onScreenTip), "Tap and hold\nscreen to block!");
    // The key closes neither of the two: the tip does not take it, and the HUD ignores it before
    // play has begun.
    StepWithKey(KeyCode::Escape);
    EXPECT_TRUE(GameTipUI::IsOpen());
    EXPECT_TRUE(BattleUI::IsOpen());
}

// Each scheme's words for the rules, the calibration's prompts and the tips, naming the keys bound
// when they are shown; the phone keeps its own.
TEST_F(PlayScreensTest, TheTextsNameTheControlsOfWhatThePlayerHasAsBound) {
    // What one control scheme should show. The calibrate text is searched for within a longer
    // description, while the others must match in full.
    struct Case {
        engine::ControlScheme scheme;
        const char* strike;
        const char* calibrate;
        const char* drawSword;
        const char* blockTip;
    };
    // The phone has to come first, because the later schemes switch the platform to desktop and
    // nothing switches it back.
    const Case cases[] = {
        {engine::ControlScheme::Phone, "Swing your phone like a sword to strike.", "tap Calibrate",
         "Swing your phone like a sword to start!", "Tap and hold\nscreen to block!"},
        {engine::ControlScheme::KeyboardAndMouse, "Press Space or click the right mouse button to strike.",
         "move the mouse to turn; R sets", "Press Space or click the right mouse button to draw your sword and start!",
         "Hold the left mouse\nbutton to block!"},
        {engine::ControlScheme::Keyboard, "Press Space to strike.", "hold Left arrow or Right arrow to turn; R sets",
         "Press Space to draw your sword and start!", "Hold Left Ctrl\nto block!"},
        {engine::ControlScheme::HeadTracker, "Press Space or click the right mouse button to strike.", "keep your head still",
         "Press Space or click the right mouse button to draw your sword and start!", "Hold Left Ctrl\nto block!"},
        {engine::ControlScheme::Controller, "Press X to strike.", "push the stick to turn; Y sets",
         "Press X to draw your sword and start!", "Hold Right shoulder\nto block!"},
    };
    Enter();
    // Finds the text again on every call, since the rules screen is opened anew for each scheme.
    auto strike = [] { return RulesUI::Instance->Object().FindChild("Rules/Strike")->GetComponent<Text>()->text; };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(engine::ControlSchemeName(c.scheme)));
        if (c.scheme != engine::ControlScheme::Phone) Platform().UseDesktop();
        Platform().SetControls(c.scheme);
        RulesUI::Open();
        Step();
        EXPECT_EQ(strike(), c.strike);
        ASSERT_TRUE(Press("RulesUI", "OnContinue_Pressed"));
        Step();
        EXPECT_NE(CalibrationUI::Instance->Object().FindChild("Description")->GetComponent<Text>()->text.find(c.calibrate),
                  std::string::npos);
        ASSERT_TRUE(Press("CalibrationUI", "OnCalibrate_Pressed"));
        for (int i = 0; i < 600 && !Mode().calibrated; ++i) Step();
        Step();
        EXPECT_EQ(TextOf(CalibrationUI::Instance->calibrationText), c.drawSword);
        CalibrationUI::Close();
        // Left set, this would end the next scheme's wait at once, before its own calibration had
        // run.
        Mode().calibrated = false;
        // Each scheme's screens as a first calibration meets them, with no shortcut offered.
        GameManager::Instance->hasCalibrated = false;
        GameTipUI::Open();
        // Every scheme is handed the phone's words and the panel puts its own in their place: with
        // the keyboard this same tip reads "Hold Left Ctrl\nto block!".
        GameTipUI::Instance->SetGameTip("Tap and hold\nscreen to block!");
        EXPECT_EQ(TextOf(GameTipUI::Instance->onScreenTip), c.blockTip);
        GameTipUI::Close();
        Step();
    }

    // A cut moved to J, or to the controller's A, is named at once on the screen that shows it.
    Platform().SetControls(engine::ControlScheme::Keyboard);
    RulesUI::Open();
    Step();
    PlayerSettings::Set("KeyCut", 'j');  // the window's code for J
    // The rules screen stays open while the bindings change, and one frame is enough for its text
    // to follow.
    Step();
    EXPECT_EQ(strike(), "Press J to strike.");
    Platform().SetControls(engine::ControlScheme::Controller);
    PlayerSettings::Set("ButtonCut", 0);
    Step();
    EXPECT_EQ(strike(), "Press A to strike.");
    // The controller is still the scheme in use, so going back to the default bindings names X
    // again.
    PlayerSettings::ResetBindings();
    PlayerSettings::Apply();
    Step();
    EXPECT_EQ(strike(), "Press X to strike.");
}

TEST_F(PlayScreensTest, TheEnemyNameIsTheTemplatesInItsColourAndEmptyWithoutAnEnemy) {
    // Exactly one "(Clone)" is dropped, and only from the end. At the front it stays, a doubled
    // one loses just the last, and an empty name remains empty.
    for (auto [name, shown] : std::vector<std::pair<std::string, std::string>>{{"Ninja(Clone)", "Ninja"},
                                                                              {"Ninja", "Ninja"},
                                                                              {"(Clone)Oni", "(Clone)Oni"},
                                                                              {"Kappa(Clone)(Clone)", "Kappa(Clone)"},
                                                                              {"", ""}})
        EXPECT_EQ(EnemyNameUI::DisplayName(name), shown) << name;

    Enter();
    Mode().currentLevel = 4;
    Mode().LoadLevel();
    Step();
    auto* label = BattleUI::Instance->Object().GetComponentInChildren<EnemyNameUI>();
    ASSERT_NE(label, nullptr);
    // The level is loaded but no enemy has walked in yet, so the label is there with nothing in
    // it.
    EXPECT_EQ(TextOf(label->enemyName), "");
    for (int i = 0; i < 600 && !Spawner().currentEnemy; ++i) Step();
    ASSERT_TRUE(Spawner().currentEnemy);
    Step();
    Enemy& enemy = *Spawner().currentEnemy;
    // Any kind may have spawned, so the label is compared with the name of the live object and not
    // with a fixed one.
    EXPECT_EQ(TextOf(label->enemyName) + "(Clone)", enemy.Object().Name());
    EXPECT_EQ(label->enemyName->color, enemy.UITextColor());
}

TEST_F(PlayScreensTest, ValueLabelsShowTheirPrefixAndTheLevelScoreOrTime) {
    Enter();
    Mode().currentLevel = 2;
    // The radar has not been hidden, so the points count once and the labels read 120.
    Spawner().scoreTracker().AddKillScore(120);
    EXPECT_EQ(TextOf(MakeLabel<PlayerScoreLabel>([](auto& l) { l.usePrefix = true; }).label), "Score: 120");
    EXPECT_EQ(TextOf(MakeLabel<PlayerScoreLabel>().label), "120");
    EXPECT_EQ(TextOf(MakeLabel<GameLevelLabel>([](auto& l) { l.usePrefix = true; }).label), "Level: 2");
    GameStageLabel& stage = MakeLabel<GameStageLabel>();
    EXPECT_EQ(TextOf(stage.label), "2");
    Mode().currentLevel = 3;
    // Switching the object off and on enables the label again, which makes it read the new level.
    stage.Object().SetActive(false);
    stage.Object().SetActive(true);
    EXPECT_EQ(TextOf(stage.label), "3") << "refreshed each time it is enabled";

    struct Case {
        int level;
        GameTimeLabel::TimeType type;
        bool prefix;
        const char* shown;
    };
    // The timer is 45 in every case. On level 2 it counts down from 60, so 15 seconds have passed
    // and 45 remain. On level 4 the elapsed time is the timer's own value, 45. A type outside the
    // enumeration shows 0.
    for (const Case& c : {Case{2, GameTimeLabel::TimeType::ELAPSED, false, "15"},
                          Case{2, GameTimeLabel::TimeType::REMAINING, true, "Time: 45"},
                          Case{4, GameTimeLabel::TimeType::ELAPSED, false, "45"},
                          Case{1, static_cast<GameTimeLabel::TimeType>(7), false, "0"}}) {
        // Level and timer are set before the label is made, so it never sees the values of the
        // previous case.
        Mode().currentLevel = c.level;
        Spawner().roundTimer = 45;
        GameTimeLabel& time = MakeLabel<GameTimeLabel>([&](auto& l) {
            l.displayType = c.type;
            l.useTimePrefix = c.prefix;
        });
        Step();
        EXPECT_EQ(TextOf(time.timerLabel), c.shown) << "level " << c.level;
    }
}

TEST_F(PlayScreensTest, HidingTheRadarShowsTheDoublePointsNoticeAndDoublesTheKillsPoints) {
    Enter();
    // The main mode holds the toggle under a more general type, and the cast gives null if it is
    // something else.
    auto* toggle = dynamic_cast<ToggleRadar*>(Mode().radarToggle.Get());
    ASSERT_NE(toggle, nullptr);
    ASSERT_EQ(toggle->radar.Get(), Mode().radar.Get()) << "the notice matches the scoring only on one radar";
    GameObject& notice = *toggle->doublePointDisplay;

    toggle->ShowRadar(false);
    EXPECT_FALSE(Mode().radar->ActiveSelf());
    EXPECT_TRUE(notice.ActiveSelf());
    // With the radar hidden, a kill worth 10 adds 20.
    Spawner().scoreTracker().AddKillScore(10);
    EXPECT_EQ(Spawner().scoreTracker().TotalScoreForLevel(), 20);

    toggle->ToggleRadarUI();
    EXPECT_TRUE(Mode().radar->ActiveSelf());
    EXPECT_FALSE(notice.ActiveSelf());
    toggle->ToggleRadarUI();
    toggle->ToggleRadarUI();
    EXPECT_TRUE(Mode().radar->ActiveSelf()) << "twice returns to the start";
    // The radar is shown again, so this kill adds its plain 10 to the earlier 20 and the total is
    // 30.
    Spawner().scoreTracker().AddKillScore(10);
    EXPECT_EQ(Spawner().scoreTracker().TotalScoreForLevel(), 30);

    // Play starts with the radar shown, whatever it was before.
    toggle->ShowRadar(false);
    Mode().LoadLevel();
    EXPECT_TRUE(Mode().radar->ActiveSelf());
    EXPECT_FALSE(notice.ActiveSelf());
}

TEST_F(PlayScreensTest, TheMultipointWarningShowsForItsReasonAndLeadsBackToModeSelectionOnce) {
    Enter();
    Mode().LoadLevel();
    MultiTouchErrorDisplay& overlay = *MultiTouchErrorDisplay::Instance;
    // Suspensions for other reasons leave the warning hidden, so the reason has to be compared and
    // not merely its presence.
    for (int reason : {0, 1, 8191, 16384}) Wearable().Suspend(reason);
    EXPECT_FALSE(overlay.Shown());
    Wearable().Suspend(engine::WearableControl::kMultipointSuspension);
    EXPECT_TRUE(overlay.Shown());
    // A second suspension while the warning is up must not toggle it off.
    Wearable().Suspend(engine::WearableControl::kMultipointSuspension);
    EXPECT_TRUE(overlay.Shown());
    ClearRecords();

    // Pressed from the input event so that the handler runs inside a frame, as a real press would.
    // The listener is removed after that one frame, or every later step would press again.
    auto token = world.InputRead().Add([&] { overlay.OnMainMenu_Pressed(); });
    Step();
    world.InputRead().Remove(token);
    EXPECT_TRUE(Ambient("AmbientLevel1", "stop"));
    EXPECT_EQ(engine::SceneManager::ActiveScene().name, "ModeSelect");
    EXPECT_FALSE(overlay.Shown());
    EXPECT_EQ(ModeManager::ModeType(), ModeManager::Mode::ModeSelect);
    // Since the overlay survives the load, the reference taken at the start still serves for the
    // checks that follow.
    EXPECT_EQ(MultiTouchErrorDisplay::Instance.Get(), &overlay) << "it outlives the scene";
    Step();
    EXPECT_FALSE(BattleUI::Instance) << "play's screens do not stay over the menus";
    EXPECT_FALSE(RulesUI::Instance);

    // Subscribed once: one more suspension shows it; a later scene load leaves it and the mode be.
    ASSERT_TRUE(LoadScene("MainScene"));
    Step();
    // Loading the scene directly does not change the mode, so it still reads ModeSelect unless a
    // leftover callback sets it.
    EXPECT_EQ(ModeManager::ModeType(), ModeManager::Mode::ModeSelect);
    Wearable().Suspend(engine::WearableControl::kMultipointSuspension);
    EXPECT_TRUE(overlay.Shown());
}

}  // namespace
}  // namespace velkaro
