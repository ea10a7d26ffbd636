/*
 * Checks the level-end, death and winner screens and the list of enemy kinds. A test opens a
 * screen through its static Open and steps a frame before reading or pressing anything. It then
 * leaves by a button handler or the back key and looks at the screen's Instance, the current mode
 * and the active scene. A pressed button only asks for the scene, which loads in a later frame, so
 * the state straight after the press and the state after the load are checked apart.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "combat/Enemy.h"
#include "combat/EnemySpawner.h"
#include "combat/Player.h"
#include "audio/MultiAudioSourceController.h"
#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "core/GameSettings.h"
#include "core/MainMode.h"
#include "core/ModeManager.h"
#include "engine/platform/Input.h"
#include "engine/store/Prefs.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "screens/BattleUI.h"
#include "screens/EnemiesKilledDisplay.h"
#include "screens/EnemiesUI.h"
#include "screens/EnemyInfoDisplay.h"
#include "screens/LevelEndUI.h"
#include "screens/PlayerDiedUI.h"
#include "screens/WinnerUI.h"
#include "tests/GameFixture.h"

namespace velkaro {
namespace {

// The texts of a list's rows, top first.
std::vector<std::string> RowTexts(const engine::GameObject& container) {
    std::vector<std::string> out;
    // A row without a text is skipped, so the result can be shorter than the list of children.
    for (engine::GameObject* row : container.Children())
        if (auto* label = row->GetComponentInChildren<engine::Text>()) out.push_back(label->text);
    return out;
}

class OutcomeScreensTest : public GameFixture {
protected:
    OutcomeScreensTest() { GameSettings::Current().ApplyLayerNames(); }

    // Can be called several times in one test, as the loops below do. The records are cleared
    // last, so that ModeLoaded sees only loads made after entering.
    void EnterPlay() {
        ASSERT_TRUE(LoadScene("MainScene"));
        // Entered again from the front end, as the mode-select screen enters it.
        if (ModeManager::ModeType() != ModeManager::Mode::Main) ModeManager::LoadMode(ModeManager::Mode::Main, 0);
        Step(2);
        ASSERT_TRUE(MainMode::Instance);
        ASSERT_TRUE(EnemySpawner::Instance);
        ClearRecords();
    }

    // Looks through the mode records kept since the last ClearRecords.
    bool ModeLoaded(const std::string& mode) const {
        for (auto& r : TraceRecords("mode"))
            if (r.Text("mode") == mode) return true;
        return false;
    }
};

TEST_F(OutcomeScreensTest, TheKillListHasOneRowPerKindInTheOrderEachWasFirstKilled) {
    EnterPlay();
    LevelEndUI::Open();
    Step();
    // With no kills the screen still has its display, just without rows.
    EXPECT_TRUE(RowTexts(LevelEndUI::Instance->killsDisplay->Object()).empty());
    LevelEndUI::Close();
    Step();

    EnemyKillTracker& kills = EnemySpawner::Instance->killTracker();
    // The second Kappa raises the count of the row already there instead of adding one at the end,
    // which gives "Kappa x2" before "Ninja x1". The rows also drop the "(Clone)" ending.
    kills.AddKilledEnemy("Kappa(Clone)");
    kills.AddKilledEnemy("Ninja(Clone)");
    kills.AddKilledEnemy("Kappa(Clone)");
    LevelEndUI::Open();
    Step();
    EnemiesKilledDisplay& display = *LevelEndUI::Instance->killsDisplay;
    EXPECT_EQ(RowTexts(display.Object()), (std::vector<std::string>{"Kappa x2", "Ninja x1"}));
    // Rows are only added.
    display.SetEnemiesKilled({{"Oni", 1}});
    EXPECT_EQ(RowTexts(display.Object()), (std::vector<std::string>{"Kappa x2", "Ninja x1", "Oni x1"}));
}

TEST_F(OutcomeScreensTest, EachResultScreenLeavesForModeSelectOnceItsSceneHasLoaded) {
    // One way out of one screen. The table is built before the first EnterPlay, so its entries are
    // functions that look up the screen's Instance when called, not pointers taken early.
    struct Case {
        const char* screen;
        std::function<void()> open;
        std::function<bool()> open_now;
        std::function<void()> leave;
        // The buttons that hide and the notice that shows at once.
        std::function<std::vector<engine::GameObject*>()> buttons;
        std::function<engine::GameObject*()> loading;
    };
    // Builds the leaving step for a button. The inner function copies both names, so it stays
    // valid after this call has returned.
    auto press = [this](const char* screen, const char* handler) {
        return [this, screen, handler] { ASSERT_TRUE(Press(screen, handler)); };
    };
    auto back = [this] { StepWithKey(engine::KeyCode::Escape); };
    auto levelEnd = [] { return std::vector<engine::GameObject*>{LevelEndUI::Instance->closeButton1.Get(), LevelEndUI::Instance->closeButton2.Get()}; };
    auto died = [] {
        PlayerDiedUI& s = *PlayerDiedUI::Instance;
        return std::vector<engine::GameObject*>{&s.retryButton->Object(), &s.quitButton->Object()};
    };
    auto winner = [] { return std::vector<engine::GameObject*>{WinnerUI::Instance->closeButton1.Get(), WinnerUI::Instance->closeButton2.Get()}; };
    const Case cases[] = {
        {"LevelEndUI", &LevelEndUI::Open, &LevelEndUI::IsOpen, press("LevelEndUI", "OnPressClose"), levelEnd,
         [] { return LevelEndUI::Instance->loadingText.Get(); }},
        {"PlayerDiedUI", &PlayerDiedUI::Open, &PlayerDiedUI::IsOpen, press("PlayerDiedUI", "OnPressClose"), died,
         [] { return PlayerDiedUI::Instance->LoadingText.Get(); }},
        {"PlayerDiedUI back", &PlayerDiedUI::Open, &PlayerDiedUI::IsOpen, back, died,
         [] { return PlayerDiedUI::Instance->LoadingText.Get(); }},
        {"WinnerUI", &WinnerUI::Open, &WinnerUI::IsOpen, press("WinnerUI", "OnPressClose"), winner,
         [] { return WinnerUI::Instance->loadingText.Get(); }},
        {"WinnerUI back", &WinnerUI::Open, &WinnerUI::IsOpen, back, winner,
         [] { return WinnerUI::Instance->loadingText.Get(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        EnterPlay();
        // What a round leaves open and sounding: its HUD and the level's ambience.
        MainMode::Instance->LoadBattleUI();
        GameManager::Instance->PlayAmbientTrack(2);
        c.open();
        Step();
        ASSERT_TRUE(c.open_now());
        // Looked up before leaving and kept as handles, because the screen's Instance may be gone
        // once the back key's frame has run.
        std::vector<engine::Handle<engine::GameObject>> buttons;
        for (engine::GameObject* b : c.buttons()) buttons.emplace_back(b);
        engine::Handle<engine::GameObject> loading = c.loading();
        // Hidden beforehand, so finding it active later shows that the press turned it on.
        ASSERT_FALSE(loading->ActiveSelf());
        c.leave();
        // A press waits for the load; the back key's own frame already carried it out and closed
        // the screen.
        if (!std::string(c.screen).ends_with("back")) {
            for (auto& b : buttons) EXPECT_FALSE(b->ActiveSelf());
            EXPECT_TRUE(loading->ActiveSelf());
            EXPECT_FALSE(ModeLoaded("ModeSelect"));
        }
        // Allows up to five frames for the load. After the back key the scene is already active
        // and the loop does not run.
        for (int i = 0; i < 5 && world.Scenes().Active().name != GameConstants::SCENE_MODESELECT; ++i) Step();
        EXPECT_EQ(world.Scenes().Active().name, GameConstants::SCENE_MODESELECT);
        // The main mode goes away with the play scene.
        EXPECT_FALSE(MainMode::Instance);
        EXPECT_EQ(ModeManager::ModeType(), ModeManager::Mode::ModeSelect);
        Step();
        EXPECT_FALSE(c.open_now());
        EXPECT_FALSE(BattleUI::Instance) << "the next game opens a HUD of its own";
        // The ambience was started by hand above and the game manager is still there after the
        // load, so silence here means that leaving stopped the track.
        EXPECT_FALSE(GameManager::Instance->sourceController->ReturnAudioSource("AmbientLevel2")->IsPlaying());
        // A later load does not run the screen's handler again.
        ClearRecords();
        ASSERT_TRUE(LoadScene(std::string(GameConstants::SCENE_MODESELECT)));
        EXPECT_FALSE(Logged("Returning from load mode"));
    }
}

TEST_F(OutcomeScreensTest, TheLevelEndScreensNextLevelButtonAndItsBackKeyGoOnToTheNextLevel) {
    EnterPlay();
    // A fixed start makes the two advances visible: the button takes 1 to 2, the back key 2 to 3.
    MainMode::Instance->currentLevel = 1;
    LevelEndUI::Open();
    Step();
    ASSERT_TRUE(Press("LevelEndUI", "OnPressNextLevel"));
    LevelEndUI& screen = *LevelEndUI::Instance;
    EXPECT_FALSE(screen.closeButton1->ActiveSelf());
    EXPECT_FALSE(screen.closeButton2->ActiveSelf());
    EXPECT_TRUE(screen.loadingText->ActiveSelf());
    // The level goes up within the press itself, while the screen closes only on the next frame.
    EXPECT_EQ(MainMode::Instance->currentLevel, 2);
    Step();
    EXPECT_FALSE(LevelEndUI::IsOpen());

    LevelEndUI::Open();
    Step();
    StepWithKey(engine::KeyCode::Escape);
    Step();
    EXPECT_FALSE(LevelEndUI::IsOpen());
    EXPECT_EQ(MainMode::Instance->currentLevel, 3);
    // Going on keeps play's scene active, unlike the close button, which leads to mode select.
    EXPECT_EQ(world.Scenes().Active().name, GameConstants::SCENE_MAIN);
}

TEST_F(OutcomeScreensTest, RetryOnTheDeathScreenReplaysTheLevelThroughCalibration) {
    EnterPlay();
    // Set to zero so that the 4 read afterwards can only come from the retry restoring it.
    Player::Instance->health = 0;
    PlayerDiedUI::Open();
    Step();
    ASSERT_TRUE(Press("PlayerDiedUI", "OnPressedRetry"));
    Step();
    EXPECT_FALSE(PlayerDiedUI::IsOpen());
    EXPECT_EQ(Player::Instance->health, 4);
    // A retry keeps the main mode, whereas leaving for mode select removes it.
    EXPECT_TRUE(MainMode::Instance);
}

TEST_F(OutcomeScreensTest, TheWinnerScreenShowsTheUnlockNoticeOnlyBeforeTheFirstWin) {
    // Here -1 means that nothing is stored. It has to come first, since the later cases write the
    // key. A missing value and 0 both count as no win yet, and 1 hides the notice.
    const std::pair<int, bool> cases[] = {{-1, true}, {0, true}, {1, false}};
    for (auto [stored, shown] : cases) {
        SCOPED_TRACE(stored);
        EnterPlay();
        if (stored >= 0) engine::Prefs::SetInt(GameConstants::PPKEY_RONIN_MODE_UNLOCKED, stored);
        WinnerUI::Open();
        Step();
        EXPECT_EQ(WinnerUI::Instance->roninUnlockedGO->ActiveSelf(), shown);
        WinnerUI::Close();
        Step();
    }
}

TEST_F(OutcomeScreensTest, TheEnemiesScreenListsEveryKindInOrderInItsColour) {
    ASSERT_TRUE(LoadScene(std::string(GameConstants::SCENE_MODESELECT)));
    // Started in this scene the game enters play; the front end's mode takes over, as it would.
    ModeManager::LoadMode(ModeManager::Mode::ModeSelect, 0);
    Step(3);
    EnemiesUI::Open();
    Step();
    EnemiesUI& screen = *EnemiesUI::Instance;
    ASSERT_EQ(screen.enemies.size(), 5u);
    const engine::GameObject& list = screen.enemyDisplayContainer->Object();
    ASSERT_EQ(list.Children().size(), 5u);
    // The five rows exist after the first frame but have not been laid out. The next frame places
    // them all in a single rebuild, which the count of 1 below confirms.
    EXPECT_EQ(screen.enemyDisplayContainer->RebuildCount(), 0);
    for (std::size_t i = 0; i < 5; ++i) {
        // Row i is held against template i, which checks the order along with the texts and
        // colours.
        const engine::Template& kind = *screen.enemies[i];
        auto values = kind.Peek<Enemy>();
        EnemyInfoDisplay* row = list.Children()[i]->GetComponent<EnemyInfoDisplay>();
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(list.Children()[i]->ActiveSelf());
        EXPECT_EQ(row->nameLabel->text, kind.Name());
        EXPECT_EQ(row->nameLabel->color, values->UITextColor());
        EXPECT_EQ(row->descLabel->text, values->Description());
        // Two empty descriptions would also compare equal, so the text is checked for content
        // separately.
        EXPECT_FALSE(row->descLabel->text.empty());
    }
    Step();
    EXPECT_EQ(screen.enemyDisplayContainer->RebuildCount(), 1);
    StepWithKey(engine::KeyCode::Escape);
    Step();
    EXPECT_FALSE(EnemiesUI::IsOpen());
}

}  // namespace
}  // namespace velkaro
