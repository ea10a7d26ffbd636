#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "combat/Enemy.h"
#include "combat/EnemySpawner.h"
#include "combat/Player.h"
#include "core/GameSettings.h"
#include "core/MainMode.h"
#include "engine/audio/AudioSource.h"
#include "engine/headless/HeadlessPlatform.h"
#include "engine/platform/Input.h"
#include "screens/ContinueUI.h"
#include "screens/GameTipUI.h"
#include "screens/RulesUI.h"
#include "tests/GameFixture.h"
#include "tutorial/FTUE.h"

namespace velkaro {
namespace {

using SpawnMode = EnemySpawner::SpawnMode;

// The gameplay scene with the game's own tutorial, its lesson started as play would start it.
class LessonTest : public GameFixture {
protected:
    LessonTest() { GameSettings::Current().ApplyLayerNames(); }

    void Start(int level) {
        ASSERT_TRUE(LoadScene("MainScene"));
        Step(2);
        ASSERT_TRUE(MainMode::Instance);
        ASSERT_TRUE(Player::Instance);
        spawner = EnemySpawner::Instance.Get();
        ASSERT_NE(spawner, nullptr);
        engine::GameObject* object = world.Find("FTUE(Clone)");
        ASSERT_NE(object, nullptr);
        ftue = object->GetComponent<FTUE>();
        ASSERT_NE(ftue, nullptr);
        player = Player::Instance.Get();
        MainMode::Instance->currentLevel = level;
        // Closed before the sword is drawn in play: its words would hold the lesson's first line.
        RulesUI::Close();
        ClearRecords();
        spawner->gameStarted = true;
        spawner->currentSpawnMode = SpawnMode::Manual;
        spawner->ActivateEnemySpawner();
    }

    const std::vector<std::string>& Lines(int level) const {
        switch (level) {
            case 1: return ftue->LevelOneLines;
            case 2: return ftue->LevelTwoLines;
            case 3: return ftue->LevelThreeLines;
            default: return ftue->LevelFourLines;
        }
    }
    std::string Line(int level, int k) const { return Lines(level)[static_cast<std::size_t>(k)]; }
    float Length(const std::string& clip) const { return ftue->sourceController->ReturnAudioSource(clip)->Clip()->length; }

    bool Said(const std::string& clip) const {
        for (auto& r : TraceRecords("audio"))
            if (r.Text("op") == "play" && r.Text("clip") == clip && r.Text("object") == "FTUE(Clone)") return true;
        return false;
    }
    bool MenuEvent(const std::string& event) const {
        for (auto& e : MenuEvents())
            if (e == event) return true;
        return false;
    }

    // Steps until `done` holds, at most `seconds` of game time; whether it came.
    bool StepUntil(const std::function<bool()>& done, double seconds = 120.0) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame) + 1; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    bool StepUntilSaid(const std::string& clip) {
        return StepUntil([&] { return Said(clip); });
    }
    // The seconds from `since` to the frame in which `done` first holds (-1 if it never does).
    double SecondsUntil(double since, const std::function<bool()>& done) {
        return StepUntil(done) ? world.Time() - since : -1.0;
    }
    double SecondsUntilSaid(double since, const std::string& clip) {
        return SecondsUntil(since, [&] { return Said(clip); });
    }
    bool EnemyCame() const { return static_cast<bool>(spawner->currentEnemy); }
    // The enemy the lesson asked for, once the lesson has taken it in hand (the frame after it came).
    Enemy* StepUntilEnemy() {
        StepUntil([&] { return static_cast<bool>(spawner->currentEnemy); });
        Step();
        return spawner->currentEnemy.Get();
    }
    // Kills the enemy in play and steps until the spawner has counted it.
    void Kill(Enemy* e) {
        e->Die();
        ASSERT_TRUE(StepUntil([&] { return !spawner->currentEnemy; }));
    }
    void Swing() { player->Attack(); }
    // The head bent forward to look at the floor, or raised again.
    void LookDown(bool down) { player->Object().GetTransform().SetEulerAngles({down ? 80.0f : 0.0f, 0.0f, 0.0f}); }

    EnemySpawner* spawner = nullptr;
    FTUE* ftue = nullptr;
    Player* player = nullptr;
};

TEST_F(LessonTest, LessonOneTeachesTheCutFromTheContinuePromptToRegularPlay) {
    Start(1);
    // The first line follows the start delay; the continue prompt follows the line's length.
    RunFor(ftue->delayTutorialStart - kFrame);
    EXPECT_FALSE(Said(Line(1, 0)));
    ASSERT_TRUE(StepUntilSaid(Line(1, 0)));
    const double lineStart = world.Time();
    ASSERT_TRUE(StepUntil([] { return ContinueUI::IsOpen(); }));
    EXPECT_NEAR(world.Time() - lineStart, Length(Line(1, 0)), 2 * kFrame);

    // Continue: the prompt closes and the lesson asks for a swing. A swing while the line still
    // plays is held by the latch, so the tip opens and closes in the same frame.
    Step();
    ASSERT_TRUE(Press("ContinueUI", "OnPressContinue"));
    ASSERT_TRUE(StepUntilSaid(Line(1, 1)));
    RunFor(1.0);
    Swing();
    ASSERT_TRUE(StepUntil([&] { return MenuEvent("open GameTipUI"); }));
    EXPECT_TRUE(MenuEvent("close GameTipUI"));
    const double tipClosed = world.Time();
    Step();
    EXPECT_FALSE(GameTipUI::Instance);

    // A Harpy from the left asked for a second on (it comes after the spawner's delay), at the
    // lesson's own pace; its line 1.5 s after it came, then the line that turns the head to it
    // half a second after that one.
    EXPECT_NEAR(SecondsUntil(tipClosed, [&] { return EnemyCame(); }), 1.0 + spawner->respawnDelay, 2 * kFrame);
    const double harpyCame = world.Time();
    Enemy* harpy = StepUntilEnemy();
    ASSERT_NE(harpy, nullptr);
    EXPECT_EQ(harpy->Object().Name(), "Harpy(Clone)");
    EXPECT_NEAR(harpy->Object().GetTransform().Position().x, -24.0f, 0.5f);
    EXPECT_FLOAT_EQ(harpy->moveSpeed, 2.0f);
    EXPECT_NEAR(SecondsUntilSaid(harpyCame, Line(1, 2)), 1.5, 2 * kFrame);
    const double lineTwo = world.Time();
    EXPECT_NEAR(SecondsUntilSaid(lineTwo, Line(1, 3)), Length(Line(1, 2)) + 0.5, 2 * kFrame);
    // Cut down while its line is still said: the praise waits for the line's end, not over it.
    const double lineThree = world.Time();
    Kill(harpy);
    ASSERT_TRUE(StepUntilSaid(Line(1, 4)));
    EXPECT_NEAR(world.Time() - lineThree, Length(Line(1, 3)), 2 * kFrame);
    const double lineFour = world.Time();
    EXPECT_NEAR(SecondsUntil(lineFour, [&] { return EnemyCame(); }), Length(Line(1, 4)) + spawner->respawnDelay,
                2 * kFrame);

    // An Oni from the right. After its first wound, swings are refused for 3.5 s in all, with the
    // line that says to strike again 2.0 s in.
    Enemy* oni = StepUntilEnemy();
    ASSERT_NE(oni, nullptr);
    EXPECT_EQ(oni->Object().Name(), "Oni(Clone)");
    EXPECT_NEAR(oni->Object().GetTransform().Position().x, 24.0f, 0.5f);
    ClearRecords();
    player->DealDamage(*oni, 1);
    ASSERT_TRUE(StepUntil([&] { return player->preventAttacks; }, 1.0));
    const double refused = world.Time();
    RunFor(2.0 - kFrame);
    EXPECT_FALSE(Said(Line(1, 5)));
    ASSERT_TRUE(StepUntilSaid(Line(1, 5)));
    EXPECT_NEAR(world.Time() - refused, 2.0, 2 * kFrame);
    EXPECT_TRUE(player->preventAttacks);
    ASSERT_TRUE(StepUntil([&] { return !player->preventAttacks; }, 2.0));
    EXPECT_NEAR(world.Time() - refused, 3.5, 2 * kFrame);

    // The Oni must still be killed before the last line.
    RunFor(10.0);
    EXPECT_FALSE(Said(Line(1, 6)));
    Kill(oni);
    ASSERT_TRUE(StepUntilSaid(Line(1, 6)));
    const double lineSix = world.Time();

    // The closing swing starts regular play of the same level.
    EXPECT_NEAR(SecondsUntil(lineSix, [] { return GameTipUI::IsOpen(); }), Length(Line(1, 6)), 2 * kFrame);
    RunFor(2.0);
    EXPECT_TRUE(GameTipUI::IsOpen());
    EXPECT_EQ(spawner->currentSpawnMode, SpawnMode::Manual);
    Swing();
    Step(2);
    EXPECT_FALSE(GameTipUI::IsOpen());
    EXPECT_EQ(spawner->currentSpawnMode, SpawnMode::Random);
    EXPECT_TRUE(spawner->gameStarted);
    RunFor(1.0);
    EXPECT_EQ(spawner->roundTimer, 59);
}

TEST_F(LessonTest, LessonTwoCountsOnlyADuckMadeOnceItListensThenWaitsForTheKappasDuckedLunge) {
    Start(2);
    ASSERT_TRUE(StepUntil([] { return ContinueUI::IsOpen(); }));
    Step();
    ASSERT_TRUE(Press("ContinueUI", "OnPressContinue"));
    ASSERT_TRUE(StepUntilSaid(Line(2, 1)));
    const double lineOne = world.Time();

    // A duck while line 1 plays comes before the lesson listens: the tip waits for another.
    LookDown(true);
    RunFor(0.5);
    ASSERT_TRUE(player->isDucking);
    LookDown(false);
    EXPECT_NEAR(SecondsUntil(lineOne, [] { return GameTipUI::IsOpen(); }), Length(Line(2, 1)), 2 * kFrame);
    EXPECT_EQ(GameTipUI::Instance->onScreenTip->text, "Bend at waist\nand look down!");
    RunFor(3.0);
    EXPECT_TRUE(GameTipUI::IsOpen());
    LookDown(true);
    ASSERT_TRUE(StepUntil([] { return !GameTipUI::IsOpen(); }));
    const double ducked = world.Time();
    LookDown(false);

    // The Ninja, asked for after the next line, keeps its own speed.
    EXPECT_NEAR(SecondsUntilSaid(ducked, Line(2, 2)), 1.0, 2 * kFrame);
    const double lineTwo = world.Time();
    EXPECT_NEAR(SecondsUntil(lineTwo, [&] { return EnemyCame(); }), Length(Line(2, 2)) + spawner->respawnDelay,
                2 * kFrame);
    const double ninjaCame = world.Time();
    Enemy* ninja = StepUntilEnemy();
    ASSERT_NE(ninja, nullptr);
    EXPECT_NEAR(SecondsUntilSaid(ninjaCame, Line(2, 3)), 3.0, 2 * kFrame);
    EXPECT_EQ(ninja->Object().Name(), "Ninja(Clone)");
    EXPECT_FLOAT_EQ(ninja->moveSpeed, spawner->level2Enemies[0]->Peek<Enemy>()->moveSpeed);
    Kill(ninja);

    // The Kappa from the front: its death is awaited only once one of its lunges has been ducked.
    ASSERT_TRUE(StepUntilSaid(Line(2, 4)));
    Enemy* kappa = StepUntilEnemy();
    ASSERT_NE(kappa, nullptr);
    EXPECT_EQ(kappa->Object().Name(), "Kappa(Clone)");
    ASSERT_TRUE(StepUntil([&] { return kappa->hasSwung; }));
    const int health = player->health;  // the Ninja's star may have hit
    RunFor(3.0);  // the lunge lands unducked, and harmlessly
    EXPECT_EQ(player->health, health);
    EXPECT_FALSE(Said(Line(2, 5)));
    ASSERT_TRUE(StepUntil([&] { return kappa->hasSwung; }));
    LookDown(true);
    ASSERT_TRUE(StepUntil([&] { return !kappa->hasSwung; }, 3.0));
    LookDown(false);
    const double lungeDucked = world.Time();
    ASSERT_TRUE(StepUntilSaid(Line(2, 5)));
    EXPECT_NEAR(world.Time() - lungeDucked, 1.0, 3 * kFrame);
    // Killed while its line is said: the lesson's second of quiet counts from the line's end.
    const double lineFive = world.Time();
    Kill(kappa);
    ASSERT_TRUE(StepUntilSaid(Line(2, 6)));
    EXPECT_NEAR(world.Time() - lineFive, Length(Line(2, 5)) + 1.0, 3 * kFrame);
}

TEST_F(LessonTest, LessonThreeWaitsForABlockThenTheTengusDeathAtTheLessonsPace) {
    Start(3);
    ASSERT_TRUE(StepUntil([] { return GameTipUI::IsOpen(); }));
    EXPECT_EQ(GameTipUI::Instance->onScreenTip->text, "Tap and hold\nscreen to block!");
    player->StartRoutine(player->BlockCR());
    ASSERT_TRUE(StepUntil([] { return !GameTipUI::IsOpen(); }, 2 * kFrame));
    const double blocked = world.Time();

    // The Tengu asked for 2 s after the block, its line half a second after it came.
    EXPECT_NEAR(SecondsUntil(blocked, [&] { return EnemyCame(); }), 2.0 + spawner->respawnDelay, 2 * kFrame);
    const double tenguCame = world.Time();
    Enemy* tengu = StepUntilEnemy();
    ASSERT_NE(tengu, nullptr);
    EXPECT_EQ(tengu->Object().Name(), "Tengu(Clone)");
    EXPECT_NEAR(tengu->Object().GetTransform().Position().z, 24.0f, 0.5f);
    EXPECT_FLOAT_EQ(tengu->moveSpeed, 2.0f);
    EXPECT_NEAR(SecondsUntilSaid(tenguCame, Line(3, 1)), 0.5, 2 * kFrame);
    RunFor(Length(Line(3, 1)) + 1.0);
    EXPECT_FALSE(Said(Line(3, 2)));
    Kill(tengu);
    ASSERT_TRUE(StepUntilSaid(Line(3, 2)));
    ASSERT_TRUE(StepUntil([] { return GameTipUI::IsOpen(); }));
    Step();
    while (player->isBlocking || player->hasSwung) Step();
    Swing();
    Step(2);
    EXPECT_EQ(spawner->currentSpawnMode, SpawnMode::Random);
}

TEST_F(LessonTest, LessonFourIsOneLineAndOneSwing) {
    Start(4);
    ASSERT_TRUE(StepUntilSaid(Line(4, 0)));
    const double lineStart = world.Time();
    ASSERT_TRUE(StepUntil([] { return GameTipUI::IsOpen(); }));
    EXPECT_NEAR(world.Time() - lineStart, Length(Line(4, 0)), 2 * kFrame);
    EXPECT_EQ(spawner->currentSpawnMode, SpawnMode::Manual);
    Swing();
    Step(2);
    EXPECT_EQ(spawner->currentSpawnMode, SpawnMode::Random);
    EXPECT_EQ(spawner->roundTimer, 90);
    int lines = 0;
    for (auto& r : TraceRecords("audio")) lines += r.Text("object") == "FTUE(Clone)" && r.Text("op") == "play";
    EXPECT_EQ(lines, 1);
}

TEST_F(LessonTest, EachLessonSpeaksItsFirstLineAfterTheStartDelay) {
    for (int level = 1; level <= 4; ++level) {
        SCOPED_TRACE(level);
        Start(level);
        const double started = world.Time();
        EXPECT_NEAR(SecondsUntilSaid(started, Line(level, 0)), ftue->delayTutorialStart, 2 * kFrame);
    }
}

// A line that speaks of the phone has a version for the desktop's hands, which the lesson says,
// captions and waits for instead; the phone's own line is never heard there.
TEST_F(LessonTest, EachInputHearsTheLinesToldForItsHandsAndTheLessonWaitsForTheirLength) {
    struct Case {
        engine::ControlScheme scheme;
        const char* first;  // lesson 1's first line
        const char* last;   // lesson 4's only line
    };
    const Case cases[] = {
        {engine::ControlScheme::Phone, "Lesson1Line0", "Lesson4Line0"},
        {engine::ControlScheme::KeyboardAndMouse, "Lesson1Line0Keyboard", "Lesson4Line0Desktop"},
        {engine::ControlScheme::Keyboard, "Lesson1Line0Keyboard", "Lesson4Line0Desktop"},
        {engine::ControlScheme::HeadTracker, "Lesson1Line0Keyboard", "Lesson4Line0Desktop"},
        {engine::ControlScheme::Controller, "Lesson1Line0Controller", "Lesson4Line0Desktop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(engine::ControlSchemeName(c.scheme)));
        Platform().SetControls(c.scheme);
        GameTipUI::Close();
        Start(1);
        ASSERT_TRUE(StepUntilSaid(c.first));
        double lineStart = world.Time();
        ASSERT_TRUE(StepUntil([] { return ContinueUI::IsOpen(); }));
        EXPECT_NEAR(world.Time() - lineStart, Length(c.first), 2 * kFrame);

        ContinueUI::Close();
        Start(4);
        ASSERT_TRUE(StepUntilSaid(c.last));
        lineStart = world.Time();
        ASSERT_TRUE(StepUntil([] { return GameTipUI::IsOpen(); }));
        EXPECT_NEAR(world.Time() - lineStart, Length(c.last), 2 * kFrame);
        if (c.scheme != engine::ControlScheme::Phone) {
            EXPECT_FALSE(Said("Lesson4Line0"));
        }
    }
    EXPECT_GT(std::abs(Length("Lesson1Line0Keyboard") - Length("Lesson1Line0")), 0.1f);
}

TEST_F(LessonTest, ALevelWithoutALessonStartsRegularPlayAtOnce) {
    Start(5);
    EXPECT_EQ(spawner->currentSpawnMode, SpawnMode::Random);
    EXPECT_TRUE(spawner->gameStarted);
    EXPECT_EQ(spawner->roundTimer, 90);
}

TEST_F(LessonTest, ANewStartEndsTheLessonInProgressAndClearsTheLatch) {
    Start(1);
    ASSERT_TRUE(StepUntilSaid(Line(1, 0)));
    ftue->TriggerAdvance();
    ClearRecords();
    spawner->ActivateEnemySpawner();
    EXPECT_FALSE(ftue->Triggered());
    // The new lesson starts from its delay: no prompt at the old line's end.
    RunFor(Length(Line(1, 0)));
    EXPECT_FALSE(ContinueUI::IsOpen());
    ASSERT_TRUE(StepUntil([] { return ContinueUI::IsOpen(); }));
    EXPECT_EQ(MenuEvents(), std::vector<std::string>{"open ContinueUI"});
}

TEST_F(LessonTest, ALessonStartedAgainAfterAHarpyStillBeginsWithTheHarpyItAsksFor) {
    Start(1);
    // The round before ended with a Harpy, the last enemy made.
    spawner->SpawnSpecificEnemy("Harpy", "Front");
    Enemy* before = StepUntilEnemy();
    ASSERT_NE(before, nullptr);
    Kill(before);
    spawner->ActivateEnemySpawner();
    ASSERT_TRUE(StepUntil([] { return ContinueUI::IsOpen(); }));
    Step();
    ASSERT_TRUE(Press("ContinueUI", "OnPressContinue"));
    ASSERT_TRUE(StepUntilSaid(Line(1, 1)));
    Swing();
    ClearRecords();
    Enemy* harpy = StepUntilEnemy();
    ASSERT_NE(harpy, nullptr);
    EXPECT_EQ(harpy->Object().Name(), "Harpy(Clone)");
    EXPECT_FALSE(Logged("No enemy of type Harpy exists"));
}

TEST_F(LessonTest, TheContinuePromptAdvancesOnItsButtonAndComesBackWithItsLineAfterTheBackKey) {
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        Start(level);
        ASSERT_TRUE(StepUntil([] { return ContinueUI::IsOpen(); }));
        ClearRecords();
        // Backed out of: closed without advancing; the line is said again and the prompt returns.
        StepWithKey(engine::KeyCode::Escape);
        Step();
        EXPECT_FALSE(ContinueUI::IsOpen());
        EXPECT_FALSE(ftue->Triggered());
        EXPECT_TRUE(Said(Line(level, 0)));
        EXPECT_TRUE(StepUntil([] { return ContinueUI::IsOpen(); }, Length(Line(level, 0)) + 0.1));
        EXPECT_FALSE(Said(Line(level, 1)));

        // Pressed in the frame after it opened, before its own first frame: the press still counts.
        ASSERT_TRUE(Press("ContinueUI", "OnPressContinue"));
        EXPECT_TRUE(ftue->Triggered());
        Step();
        EXPECT_FALSE(ContinueUI::IsOpen());
        EXPECT_TRUE(StepUntilSaid(Line(level, 1)));
    }
}

}  // namespace
}  // namespace velkaro
