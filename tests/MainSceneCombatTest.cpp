/*
 * Runs combat in the gameplay scene frame by frame and checks spawning, enemy values, attack
 * timing, aim, the HUD and the end of a round. Each test begins with Enter, which loads the scene,
 * picks the level and empties the trace records. After that a test either starts play with
 * LoadLevel or sets up the spawner or a foe itself. Outcomes are read from the fields of the
 * shared Instance objects and from the "spawn" and "audio" records. Those records pile up until
 * ClearRecords, so code that counts or times sounds clears them as it goes.
 */
#include <gtest/gtest.h>

#include "app/VelkaroProbe.h"
#include "combat/Enemy.h"
#include "combat/EnemySpawner.h"
#include "combat/Player.h"
#include "core/GameSettings.h"
#include "core/MainMode.h"
#include "engine/data/Resources.h"
#include "engine/headless/HeadlessPlatform.h"
#include "screens/BattleUI.h"
#include "screens/BlockIndicatorUI.h"
#include "screens/LevelEndUI.h"
#include "tests/GameFixture.h"

namespace velkaro {
namespace {

// The constructor applies the layer names before any test body runs, and so before the scene is
// loaded.
class MainSceneCombatTest : public GameFixture {
protected:
    MainSceneCombatTest() { GameSettings::Current().ApplyLayerNames(); }

    // The gameplay scene with its main mode playing `level`.
    void Enter(int level) {
        // The ASSERT macros return from the function they stand in, which is why Enter has to be
        // void.
        ASSERT_TRUE(LoadScene("MainScene"));
        Step(2);
        ASSERT_TRUE(MainMode::Instance);
        ASSERT_TRUE(EnemySpawner::Instance);
        ASSERT_TRUE(Player::Instance);
        // LoadLevel takes no argument, so the level must be in place before a test calls it.
        MainMode::Instance->currentLevel = level;
        ClearRecords();
    }
};

TEST_F(MainSceneCombatTest, LoadingALevelOpensTheHudAndAnEnemyIsHeardWalkingInFromASpawnPoint) {
    Enter(1);
    MainMode::Instance->LoadLevel();
    EXPECT_TRUE(BattleUI::IsOpen());
    EXPECT_EQ(Player::Instance->health, 4);
    EnemySpawner& spawner = *EnemySpawner::Instance;
    // The limit of 600 frames turns a spawn that does not come into a failed assertion instead of
    // an endless loop.
    for (int i = 0; i < 600 && !spawner.currentEnemy; ++i) Step();
    ASSERT_TRUE(VelkaroProbe().EnemyLive());
    Enemy& e = *spawner.currentEnemy;
    auto spawns = TraceRecords("spawn");
    ASSERT_EQ(spawns.size(), 1u);
    const std::string pos = spawns[0].Text("pos");
    // The spawn points lie 24 units out along the x or z axis. The text is compared exactly, so
    // the format of the trace matters as well as the place.
    EXPECT_TRUE(pos == "[0, 0, 24]" || pos == "[0, 0, -24]" || pos == "[24, 0, 0]" || pos == "[-24, 0, 0]") << pos;
    const std::string kind = spawns[0].Text("object");
    EXPECT_TRUE(kind == "Harpy(Clone)" || kind == "Oni(Clone)") << kind;

    // Footsteps, several, from where it is, until it stands within reach and swings.
    int footsteps = 0;
    // The handle tests false once the enemy is gone, which ends the loop before hasSwung is read.
    engine::Handle<Enemy> enemy = &e;
    for (int i = 0; i < 60 * 30 && enemy && !enemy->hasSwung; ++i) {
        Step();
        // Records are read and then cleared in the same pass, so a footstep is counted in one
        // frame only.
        for (auto& r : TraceRecords("audio"))
            if (r.Text("clip") == e.footstepSFX && r.Text("op") == "play") ++footsteps;
        ClearRecords();
    }
    EXPECT_GE(footsteps, 4);
    ASSERT_TRUE(enemy);
    EXPECT_TRUE(enemy->hasSwung);
}

TEST_F(MainSceneCombatTest, TheGamesEnemiesAnswerAsTheirLessonsNeed) {
    Enter(4);
    EnemySpawner& spawner = *EnemySpawner::Instance;
    // Reads a kind's values from its template without spawning it. The result is null when no
    // template has the name.
    auto peek = [&spawner](const char* name) {
        for (auto* t : spawner.allEnemies)
            if (t->Name() == name) return t->Peek<Enemy>();
        return std::unique_ptr<Enemy>();
    };
    // The Oni survives its first cut; the Kappa must be ducked first; the Tengu blocked first;
    // the Ninja throws a star.
    EXPECT_GT(peek("Oni")->health, Player::Instance->weaponDamage);
    EXPECT_GT(peek("Kappa")->numOfRequiredDucksToDie, 0);
    EXPECT_TRUE(peek("Kappa")->isDuckable);
    EXPECT_GT(peek("Tengu")->numOfRequiredBlocksToDie, 0);
    EXPECT_TRUE(peek("Tengu")->isBlockable);
    EXPECT_TRUE(peek("Ninja")->hasThrowable);
    // The opposite of the Oni: one cut deals at least the Harpy's whole health.
    EXPECT_LE(peek("Harpy")->health, Player::Instance->weaponDamage);
}

// Unanswered, each kind of the last level's attacks: from the first sound that warns of it (a
// wind-up, or the swing after its delay) to the blow at the window's close, a player has time to
// hear, turn and answer.
TEST_F(MainSceneCombatTest, EveryAttackLeavesAtLeastEightTenthsOfASecondFromItsFirstWarningToItsBlow) {
    Enter(4);
    EnemySpawner& spawner = *EnemySpawner::Instance;
    // Play is switched on by hand here, without LoadLevel, and the spawner is set to Manual before
    // the kinds are asked for one at a time.
    spawner.gameStarted = true;
    spawner.currentSpawnMode = EnemySpawner::SpawnMode::Manual;
    for (const char* kind : {"Harpy", "Oni", "Ninja", "Kappa", "Tengu"}) {
        SCOPED_TRACE(kind);
        // The wait further down stops at any current enemy, so the previous kind has to be gone
        // first or it would be measured twice.
        if (Enemy* old = spawner.currentEnemy.Get()) {
            world.Destroy(&old->Object());
            Step(2);
        }
        spawner.SpawnSpecificEnemy(kind, "Front");
        for (int i = 0; i < 600 && !spawner.currentEnemy; ++i) Step();
        engine::Handle<Enemy> enemy = spawner.currentEnemy;
        ASSERT_TRUE(enemy);
        const std::string object = enemy->Object().Name();
        // Later than any blow in the test, so that hearing no warning at all fails the comparison
        // with the blow.
        double warned = 1e9;
        auto listen = [&] {
            for (auto& r : TraceRecords("audio")) {
                if (r.Text("object") != object) continue;
                if (r.Text("op") == "play" && r.Text("clip") == enemy->windupSFX) warned = std::min(warned, world.Time());
                // A delayed swing warns when it sounds, not when it is scheduled: scheduled at
                // 10.0 with a delay of 0.5, it counts as 10.5. The minimum keeps the earliest
                // warning.
                if (r.Text("op") == "play-delayed" && r.Text("clip") == enemy->swingSFX)
                    warned = std::min(warned, world.Time() + std::stod(r.Text("delay")));
            }
            ClearRecords();
        };
        for (int i = 0; i < 60 * 30 && enemy && !enemy->hasSwung; ++i) {
            // Cleared before each frame, so that after the loop the records hold just the frame in
            // which the attack began. The first listen then reads that frame and no older sound.
            ClearRecords();
            Step();
        }
        ASSERT_TRUE(enemy && enemy->hasSwung);
        const double attack = world.Time();
        listen();
        // The swing flag falling marks the blow. Listening on every frame until then also catches
        // a swing sound scheduled after the wind-up.
        while (enemy && enemy->hasSwung) {
            Step();
            listen();
        }
        const double blow = world.Time();
        EXPECT_LT(warned, blow) << "no warning heard";
        EXPECT_GE(warned, attack);
        // Times are sampled once per frame, so the measured gap may fall short by up to one frame.
        EXPECT_GE(blow - warned, 0.8 - kFrame);
    }
}

// A foe that has stopped to strike, straight ahead: the head may turn this far from it and still
// face it. The first level's foes forgive about 15 degrees, the later ones less.
TEST_F(MainSceneCombatTest, AHeadWithinAboutFifteenDegreesFacesAFirstLevelFoeAndLaterFoesNeedACloserAim) {
    Enter(1);
    struct Case {
        const char* kind;
        float faces, misses;  // degrees of head turn
    };
    // The two angles of a kind bracket its limit: 14.5 and 16.5 place it near 15 degrees, 10.5 and
    // 12.5 near 11.5.
    const Case cases[] = {{"Harpy", 14.5f, 16.5f}, {"Oni", 14.5f, 16.5f}, {"Ninja", 12, 14},
                          {"Kappa", 12, 14},       {"Tengu", 10.5f, 12.5f}};
    EnemySpawner& spawner = *EnemySpawner::Instance;
    engine::Transform& head = Player::Instance->Object().GetTransform();
    for (const Case& c : cases) {
        const engine::Template* kind = nullptr;
        for (auto* t : spawner.allEnemies)
            if (t->Name() == c.kind) kind = t;
        ASSERT_TRUE(kind) << c.kind;
        engine::GameObject* foe = engine::Resources::Instantiate(*kind);
        foe->GetTransform().SetPosition({0, 0, 3.99f});
        for (float sign : {1.0f, -1.0f}) {
            head.SetEulerAngles({0, sign * c.faces, 0});
            EXPECT_TRUE(Player::Instance->IsFacingAnEnemy()) << c.kind << " " << sign * c.faces;
            head.SetEulerAngles({0, sign * c.misses, 0});
            EXPECT_FALSE(Player::Instance->IsFacingAnEnemy()) << c.kind << " " << sign * c.misses;
        }
        // IsFacingAnEnemy does not say which enemy it found, so a foe left standing could answer
        // for the next kind.
        world.Destroy(foe);
        Step();
    }
}

TEST_F(MainSceneCombatTest, TheHudFollowsTheRoundTheHeartsAndTheGauges) {
    Enter(2);
    MainMode::Instance->LoadLevel();
    Step();
    BattleUI& hud = *BattleUI::Instance;
    auto hearts = [&hud] {
        // A slot adds one when it holds an icon that is active; an empty slot adds nothing.
        int shown = 0;
        for (auto& h : hud.heartIcon) shown += h && h->ActiveSelf();
        return shown;
    };
    EXPECT_EQ(hud.modeDisplay->text, "Adventure");
    EXPECT_EQ(hud.levelDisplay->text, "LEVEL2");
    EXPECT_EQ(hearts(), 4);
    // The round lasts 60 seconds, so one second in the counter reads 59.
    RunFor(1.0);
    EXPECT_EQ(hud.roundCounter->text, "59");

    Player& player = *Player::Instance;
    // Health is written directly, without a blow, so the hearts have to be refreshed by hand.
    player.health = 2;
    hud.UpdateHealthCounter();
    EXPECT_EQ(hearts(), 2);

    // The block gauge drains while the touch is held and refills at the same rate.
    auto* gauge = BlockIndicatorUI::Instance->gauge.Get();
    ASSERT_NE(gauge, nullptr);
    Platform().SetTouchCount(1);
    // A full gauge holds 2.0 seconds. About 0.15 of this hold passes before the block begins, and
    // the other 1.0 drains it to 1.0; half a second of release then brings it to 1.5.
    RunFor(1.15);
    EXPECT_TRUE(player.isBlocking);
    EXPECT_NEAR(gauge->timeRemaining, 1.0f, 0.05f);
    Platform().SetTouchCount(0);
    RunFor(0.5);
    EXPECT_NEAR(gauge->timeRemaining, 1.5f, 0.05f);
}

TEST_F(MainSceneCombatTest, ARoundBelowTheLastClosesWithTheAmbienceStoppedAndTheLevelEndScreenAskedFor) {
    Enter(1);
    MainMode::Instance->LoadLevel();
    Player::Instance->health = 1000;  // outlasts a minute of blows
    RunFor(61.0);
    EnemySpawner& spawner = *EnemySpawner::Instance;
    // The minute is over, yet the round stays open while its last enemy lives. Killing that enemy
    // is what closes it.
    EXPECT_TRUE(spawner.gameStarted);
    ASSERT_TRUE(spawner.currentEnemy);
    ClearRecords();
    spawner.currentEnemy->Die();
    RunFor(3.0);
    EXPECT_FALSE(spawner.gameStarted);
    EXPECT_TRUE(LevelEndUI::IsOpen());
    bool ambienceStopped = false;
    for (auto& r : TraceRecords("audio"))
        ambienceStopped |= r.Text("object") == "GameManager" && r.Text("op") == "stop" && r.Text("clip") == "AmbientLevel1";
    EXPECT_TRUE(ambienceStopped);
}

}  // namespace
}  // namespace velkaro
