/*
 * Plays rounds of the enemy spawner frame by frame on the headless platform and checks them
 * through its fields, the HUD's text, the trace records and the log. Most tests build a small
 * world with Playing, start the round with Activate, then step frames until an enemy appears or a
 * delay has run out. Trace records pile up until ClearRecords is called, so a count of spawns
 * covers everything since then. In Random mode the spawner brings enemies by itself; in Manual
 * mode it waits for a request.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include <unistd.h>

#include "app/VelkaroProbe.h"
#include "engine/data/Resources.h"
#include "engine/headless/HeadlessPlatform.h"
#include "engine/Services.h"
#include "engine/store/FileStore.h"
#include "screens/BattleUI.h"
#include "screens/PlayerScoreLabel.h"
#include "screens/WinnerUI.h"
#include "tests/CombatFixture.h"

namespace {

using velkaro::BattleUI;
using velkaro::Enemy;
using velkaro::EnemySpawner;
using SpawnMode = velkaro::EnemySpawner::SpawnMode;

// The raw pointers to the HUD's object and texts belong to the world and are valid only until its
// objects are destroyed; Playing sets them anew each time.
class SpawnerTest : public CombatFixture {
protected:
    const engine::Template* T(const char* kind) { return engine::Resources::Load(std::string("Enemies/") + kind); }

    // A spawner at `level` with the game's enemy kinds, a player, and a HUD that shows the round.
    EnemySpawner& Playing(int level, SpawnMode mode = SpawnMode::Random, const std::function<void(EnemySpawner&)>& configure = {}) {
        // The player, the mode with its level and the HUD are made before the spawner, so they are
        // there for it from its first frame.
        MakePlayer();
        MakeMainMode(level);
        hudObject = MakeObject("BattleUI", [this](engine::GameObject& o) {
            auto& hud = Add<BattleUI>(o);
            roundText = &Add<engine::Text>(o);
            hud.roundCounter = roundText;
            auto& label = Add<velkaro::PlayerScoreLabel>(o);
            label.label = scoreText = &Add<engine::Text>(o);
            hud.scoreDisplay = &label;
        });
        EnemySpawner& s = MakeSpawner([&](EnemySpawner& x) {
            // Level 1 has just two kinds, so the rule against repeats leaves exactly one choice
            // after each spawn. Levels 0 and 5 have no list of their own and draw from allEnemies.
            x.level1Enemies = {T("Harpy"), T("Oni")};
            x.level2Enemies = {T("Ninja"), T("Kappa")};
            x.level3Enemies = {T("Tengu"), T("Kappa"), T("Oni")};
            x.level4Enemies = {T("Harpy"), T("Oni"), T("Tengu")};
            x.allEnemies = {T("Kappa"), T("Tengu")};
            x.currentSpawnMode = mode;
            // Runs last, so a test can replace the lists or the mode set above, and still before
            // the first frame.
            if (configure) configure(x);
        });
        // One frame passes before the test gets the spawner; the lesson object of Manual mode is
        // expected to exist by then.
        Step();
        return s;
    }
    void Activate(EnemySpawner& s) {
        // Requests are dropped while this flag is down, so it is raised before the activation.
        s.gameStarted = true;
        s.ActivateEnemySpawner();
    }
    // The names of the enemies spawned so far, in order, "(Clone)" removed.
    std::vector<std::string> Spawned() const {
        std::vector<std::string> out;
        for (auto& r : TraceRecords("spawn")) {
            std::string name = r.Text("object");
            // Thrown stars are traced as spawns too but are not enemies. A name without "(Clone)"
            // is kept whole, because find then returns npos and substr takes everything.
            if (name != "NinjaStar(Clone)") out.push_back(name.substr(0, name.find("(Clone)")));
        }
        return out;
    }
    // Kills the current enemy and steps until its death has been reported.
    void KillCurrent(EnemySpawner& s) {
        Enemy* e = s.currentEnemy.Get();
        // A failure here leaves only this helper; the calling test goes on.
        ASSERT_NE(e, nullptr);
        bool died = false;
        e->EnemyDied.Add([&died](Enemy*) { died = true; });
        e->Die();
        // The death may be reported some frames after Die, so frames are stepped until the
        // listener has heard it, 600 at most.
        for (int i = 0; i < 600 && !died; ++i) Step();
        ASSERT_TRUE(died);
    }
    void StepUntilEnemy(EnemySpawner& s, int limit = 600) {
        // Returns at once if an enemy is already current, and gives up silently at the limit, so
        // callers check currentEnemy themselves.
        for (int i = 0; i < limit && !s.currentEnemy; ++i) Step();
    }

    engine::GameObject* hudObject = nullptr;
    engine::Text* roundText = nullptr;
    engine::Text* scoreText = nullptr;
};

TEST_F(SpawnerTest, ActivationSetsTheRoundAndTheSpeedByLevel) {
    struct Case {
        int level;
        int seconds;
        float extraSpeed;
    };
    // Level 3 keeps the short round and the plain speed, and level 4 is where 90 seconds and the
    // extra 2.5 begin. Levels 5 and 0 lie outside the four lists on either side.
    for (const Case& c : {Case{3, 60, 0.0f}, Case{4, 90, 2.5f}, Case{5, 90, 2.5f}, Case{0, 60, 0.0f}}) {
        SCOPED_TRACE(c.level);
        EnemySpawner& s = Playing(c.level);
        roundText->text = "0";  // as the last round left it
        Activate(s);
        EXPECT_EQ(s.roundTimer, c.seconds);
        EXPECT_EQ(roundText->text, std::to_string(c.seconds)) << "the full round from its first frame";
        EXPECT_EQ(engine::HeadlessPlatform::Current()->SleepTimeout(), engine::Platform::kNeverSleep);
        RunFor(1.0);
        // One second takes one off the counter: 60 becomes 59, and 90 becomes 89.
        EXPECT_EQ(roundText->text, std::to_string(c.seconds - 1));
        StepUntilEnemy(s);
        ASSERT_TRUE(s.currentEnemy);
        const std::string kind = Spawned().back();
        // The speed is compared with the template's own, so the test holds if an enemy's base
        // speed is changed in its data.
        const float templateSpeed = T(kind.c_str())->Peek<Enemy>()->moveSpeed;
        EXPECT_FLOAT_EQ(s.currentEnemy->moveSpeed, templateSpeed + c.extraSpeed);
        if (c.level == 0 || c.level == 5) {
            EXPECT_TRUE(kind == "Kappa" || kind == "Tengu") << kind;
        }
        s.DisableEnemySpawner();
        EXPECT_EQ(engine::HeadlessPlatform::Current()->SleepTimeout(), engine::Platform::kSystemSleepSetting);
        // All four cases share one world, so it is emptied before the next. The step lets the
        // destruction take effect, and the records are cleared after it so that its traces go as
        // well.
        for (auto* o : world.RootObjects()) world.Destroy(o);
        Step();
        ClearRecords();
    }
}

TEST_F(SpawnerTest, ManualActivationRunsNoCountdownAndSpawnsOnlyWhatIsAskedFor) {
    EnemySpawner& s = Playing(2, SpawnMode::Manual);
    ASSERT_TRUE(s._ftue);
    EXPECT_EQ(s._ftue->Name(), "FTUE(Clone)");
    roundText->text = "0";
    Activate(s);
    EXPECT_EQ(s.roundTimer, 60);
    RunFor(3.0);
    // Three seconds have passed and the counter has not moved, which is how Manual mode differs
    // from Random here.
    EXPECT_EQ(s.roundTimer, 60);
    EXPECT_EQ(roundText->text, "60") << "the round to come, all through its lesson";
    EXPECT_TRUE(Spawned().empty());
    // The lesson of the level has begun in its place.
    bool lessonSpoke = false;
    for (auto& r : TraceRecords("audio")) lessonSpoke |= r.Text("object") == "FTUE(Clone)" && r.Text("op") == "play";
    EXPECT_TRUE(lessonSpoke);

    s.SpawnSpecificEnemy("Kappa", "Front");
    // A request never yields an enemy within the call; it comes once the respawn delay has run
    // out.
    EXPECT_FALSE(s.currentEnemy);
    RunFor(0.5);  // respawnDelay
    ASSERT_TRUE(s.currentEnemy);
    EXPECT_EQ(Spawned(), std::vector<std::string>({"Kappa"}));
    ASSERT_EQ(TraceRecords("spawn").size(), 1u);
    EXPECT_EQ(TraceRecords("spawn")[0].Text("pos"), "[0, 0, 20]");
    EXPECT_TRUE(velkaro::VelkaroProbe().EnemyLive());
}

TEST_F(SpawnerTest, RequestsThatDoNotFitTheModeAreDroppedButStillClearTheCurrentEnemy) {
    EnemySpawner& s = Playing(1, SpawnMode::Random, [](EnemySpawner& x) { x.respawnDelay = 0; });
    Activate(s);
    StepUntilEnemy(s);
    ASSERT_TRUE(s.currentEnemy);
    // Full: one in play of one.
    s.RandomSpawn();
    // The refused request has still let go of the enemy in play.
    EXPECT_FALSE(s.currentEnemy);
    EXPECT_FALSE(velkaro::VelkaroProbe().EnemyLive());
    // A specific request in Random mode, and any request while not started.
    s.SpawnSpecificEnemy("Oni", "Left");
    // The mode is now one that accepts specific requests, so only the lowered flag can be the
    // reason the second one is dropped.
    s.gameStarted = false;
    s.currentSpawnMode = SpawnMode::Manual;
    s.SpawnSpecificEnemy("Oni", "Left");
    RunFor(1.0);
    // Only the very first enemy was ever made, so neither request got through.
    EXPECT_EQ(Spawned().size(), 1u);
    EXPECT_FALSE(s.currentEnemy);
}

TEST_F(SpawnerTest, TheBagServesEachPointOncePerCycle) {
    // The round is not activated, so the picks below are the only ones taken from the bag.
    EnemySpawner& s = Playing(1);
    std::vector<std::string> firstCycle, secondCycle;
    // Points become text such as "0,20" so that they can go into a set, which needs an ordering.
    auto name = [](engine::Vector3 p) { return std::to_string(int(p.x)) + "," + std::to_string(int(p.z)); };
    for (int i = 0; i < 4; ++i) firstCycle.push_back(name(s.PickRandomSpawnPoint()));
    for (int i = 0; i < 4; ++i) secondCycle.push_back(name(s.PickRandomSpawnPoint()));
    // Four picks that give a set of four are all different.
    EXPECT_EQ(std::set<std::string>(firstCycle.begin(), firstCycle.end()).size(), 4u);
    EXPECT_EQ(std::set<std::string>(secondCycle.begin(), secondCycle.end()).size(), 4u);
    // The eighth pick empties the bag and it is left empty, so refilling waits until the next
    // pick.
    EXPECT_TRUE(s.activeSpawnPoints.empty());
}

TEST_F(SpawnerTest, TheNamedPointsAndAnyOtherDirectionGivesTheLeft) {
    EnemySpawner& s = Playing(1);
    EXPECT_EQ(s.SpecificSpawnPoint("Front"), engine::Vector3(0, 0, 20));
    EXPECT_EQ(s.SpecificSpawnPoint("Back"), engine::Vector3(0, 0, -20));
    EXPECT_EQ(s.SpecificSpawnPoint("Right"), engine::Vector3(20, 0, 0));
    EXPECT_EQ(s.SpecificSpawnPoint("Left"), engine::Vector3(-20, 0, 0));
    // An unknown direction falls back to the left point, and names are case-sensitive, so "front"
    // is as unknown as "Up".
    EXPECT_EQ(s.SpecificSpawnPoint("Up"), engine::Vector3(-20, 0, 0));
    EXPECT_EQ(s.SpecificSpawnPoint("front"), engine::Vector3(-20, 0, 0));
}

TEST_F(SpawnerTest, NoKindComesTwiceInARowAcrossSpecificAndRandomSpawns) {
    EnemySpawner& s = Playing(1, SpawnMode::Manual, [](EnemySpawner& x) { x.respawnDelay = 0.1f; });
    Activate(s);
    s.SpawnSpecificEnemy("Harpy", "Left");
    StepUntilEnemy(s);
    // The same name again: refused in favour of the first other one, with the error.
    s.SpawnSpecificEnemy("Harpy", "Left");
    StepUntilEnemy(s);
    EXPECT_TRUE(Logged("No enemy of type Harpy exists for level 1. Defaulting to first in list."));
    // A name the level lacks.
    s.SpawnSpecificEnemy("Tengu", "Left");
    StepUntilEnemy(s);
    EXPECT_TRUE(Logged("No enemy of type Tengu exists for level 1. Defaulting to first in list."));
    // Then random spawns, each replacing a kill.
    s.currentSpawnMode = SpawnMode::Random;
    // The three enemies requested so far are still listed, and a full list would make RandomSpawn
    // drop its request.
    for (auto& e : s.activeMonsters) world.Destroy(&e->Object());
    s.activeMonsters.clear();
    for (int i = 0; i < 6; ++i) {
        s.RandomSpawn();
        StepUntilEnemy(s);
        // Emptying the list stands in for a kill; otherwise the next request would be refused as
        // full.
        s.activeMonsters.clear();
    }
    std::vector<std::string> kinds = Spawned();
    // Three specific spawns and six random ones.
    ASSERT_EQ(kinds.size(), 9u);
    EXPECT_EQ(kinds[0], "Harpy");
    EXPECT_EQ(kinds[1], "Oni");
    // Tengu is not in the level's list and Oni was the last made, so the fallback is Harpy, the
    // first that is not a repeat.
    EXPECT_EQ(kinds[2], "Harpy");
    for (std::size_t i = 1; i < kinds.size(); ++i) EXPECT_NE(kinds[i], kinds[i - 1]) << i;
    // The specific spawns log this line as well, hence nine and not six.
    EXPECT_EQ(LoggedCount("Spawning a random level 1 enemy!"), 9);
}

TEST_F(SpawnerTest, NoEnemyCanBeMadeFromAnEmptyList) {
    EnemySpawner& s = Playing(1, SpawnMode::Manual, [this](EnemySpawner& x) {
        // With a single kind, the rule against repeats leaves nothing to choose for the second
        // request.
        x.level1Enemies = {T("Oni")};
        x.respawnDelay = 0;
    });
    Activate(s);
    s.SpawnSpecificEnemy("Oni", "Front");
    RunFor(0.1);
    s.SpawnSpecificEnemy("Oni", "Front");  // the only one was the last made
    RunFor(0.1);
    EXPECT_TRUE(Logged("Tried to spawn specific enemy, but enemy did not exist!"));
    EXPECT_FALSE(s.currentEnemy);
    EXPECT_EQ(Spawned().size(), 1u);
}

TEST_F(SpawnerTest, AKillIsCountedScoredAndReplacedAfterTheRespawnDelay) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs going at the same time from sharing a save file.
    const fs::path saves = fs::temp_directory_path() / ("velkaro-spawner-kill-" + std::to_string(::getpid()) + ".json");
    // A high score left by an earlier run could keep this kill from beating it.
    fs::remove(saves);
    // The store is replaced before Playing builds the objects that may read the score.
    world.GetServices().store = std::make_unique<engine::FileStore>(saves);
    EnemySpawner& s = Playing(2, SpawnMode::Random, [](EnemySpawner& x) { x.respawnDelay = 2.0f; });
    Activate(s);
    StepUntilEnemy(s);
    const std::string first = Spawned().back();
    // Read before the kill, since currentEnemy is empty afterwards.
    const int points = s.currentEnemy->ScoreValue();
    radar->SetActive(false);  // doubled while the radar is hidden
    KillCurrent(s);
    // The beaten high score is saved at the kill itself.
    auto saved = TraceRecords("prefs");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].Text("key"), "Player_HiScore");
    EXPECT_EQ(saved[0].Text("value"), std::to_string(2 * points));
    // A second store opened on the same path reads what was written, not what the first one holds
    // in memory.
    EXPECT_EQ(engine::FileStore(saves).GetInt("Player_HiScore", 0), 2 * points);  // on the disk, too
    fs::remove(saves);
    EXPECT_EQ(scoreText->text, std::to_string(2 * points));
    EXPECT_FALSE(s.currentEnemy);
    EXPECT_EQ(s.killTracker()[first], 1);
    EXPECT_EQ(s.scoreTracker().TotalScoreForLevel(), 2 * points);
    EXPECT_TRUE(s.activeMonsters.empty());
    // The delay is 2 seconds: after 1.9 there is still one spawn, and at 2.1 the second has come.
    RunFor(1.9);
    EXPECT_EQ(Spawned().size(), 1u);
    RunFor(0.2);
    EXPECT_EQ(Spawned().size(), 2u);
}

TEST_F(SpawnerTest, TheRoundClosesOnlyOnceTheEnemyInPlayIsGone) {
    EnemySpawner& s = Playing(1, SpawnMode::Random, [](EnemySpawner& x) { x.respawnDelay = 2.0f; });
    Activate(s);
    StepUntilEnemy(s);
    // Were it to reach the player and kill him, the round would end for another reason.
    s.currentEnemy->moveSpeed = 0;  // it stays out of reach
    RunFor(60.0);
    EXPECT_EQ(s.roundTimer, 0);
    EXPECT_EQ(roundText->text, "0");
    RunFor(1.0);
    EXPECT_TRUE(s.gameStarted);  // still waiting for the enemy in play
    KillCurrent(s);
    EXPECT_TRUE(s.gameStarted);
    Step();  // it closes on the next frame
    EXPECT_FALSE(s.gameStarted);
    // Longer than the respawn delay of 2 seconds, so a replacement still pending would have shown
    // up.
    RunFor(3.0);
    EXPECT_EQ(Spawned().size(), 1u);  // the replacement the kill asked for never came
}

TEST_F(SpawnerTest, TheLastLevelsTimeOutOpensTheWinnerScreenAndRecordsTheUnlockAFrameLater) {
    ASSERT_TRUE(LoadScene("MainScene"));
    EnemySpawner* s = EnemySpawner::Instance.Get();
    ASSERT_NE(s, nullptr);
    for (int i = 0; i < 3; ++i) Step();
    // A mode is made only if the scene has not brought its own; either way the level is then set
    // to 4.
    if (!velkaro::MainMode::Instance) MakeMainMode(4);
    velkaro::MainMode::Instance->currentLevel = 4;
    s->gameStarted = true;
    s->roundTimer = 1;
    s->ActivateEnemySpawner();
    StepUntilEnemy(*s);
    ASSERT_TRUE(s->currentEnemy);
    s->currentEnemy->moveSpeed = 0;
    // Activation sets the round for level 4 to 90 seconds, whatever the timer held before, so the
    // full time has to pass.
    RunFor(90.0);
    // Cleared just before the kill, so the count of unlocks below starts from zero.
    ClearRecords();
    KillCurrent(*s);
    Step();
    EXPECT_TRUE(velkaro::WinnerUI::IsOpen());
    auto unlocks = [this] {
        int n = 0;
        for (auto& r : TraceRecords("prefs")) n += r.Text("key") == "RoninUnlocked";
        return n;
    };
    // The screen is already open at this point, but the unlock is written only in the following
    // frame.
    EXPECT_EQ(unlocks(), 0);
    Step();
    EXPECT_EQ(unlocks(), 1);
    EXPECT_FALSE(s->gameStarted);
    // The win told the screen the unlock as it stood before: the first win shows the notice.
    EXPECT_TRUE(velkaro::WinnerUI::Instance->roninUnlockedGO->ActiveSelf());
}

TEST_F(SpawnerTest, ThePlayersDeathMidRoundRetiresTheCurrentEnemyOverTwoFrameEnds) {
    EnemySpawner& s = Playing(1, SpawnMode::Random, [](EnemySpawner& x) { x.respawnDelay = 0.5f; });
    Activate(s);
    StepUntilEnemy(s);
    // The handle turns empty once the enemy is destroyed, so it can be asked about safely after
    // currentEnemy has let go of it.
    engine::Handle<Enemy> enemy = s.currentEnemy;
    ASSERT_TRUE(enemy);
    RunFor(2.0);
    const int secondsLeft = s.roundTimer;
    // From here on, any spawn or destroy record comes from the player's death or after it.
    ClearRecords();
    player->health = 1;
    enemy->DealDamage(*player, 1);
    EXPECT_FALSE(s.gameStarted);
    EXPECT_FALSE(s.currentEnemy);
    // The death clears the flag and the current enemy at once, but the list keeps the enemy until
    // the frame ends.
    EXPECT_EQ(s.activeMonsters.size(), 1u);
    Step();
    EXPECT_TRUE(s.activeMonsters.empty());  // left the list at the end of that frame
    EXPECT_TRUE(enemy);
    Step();
    EXPECT_FALSE(enemy);  // and the scene at the end of the next
    // Six times the respawn delay, enough for a replacement to come if one were still due.
    RunFor(3.0);
    EXPECT_EQ(s.roundTimer, secondsLeft);  // the countdown stopped
    EXPECT_TRUE(Spawned().empty());
    EXPECT_EQ(TraceRecords("destroy").size(), 1u);
}

}  // namespace
