#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "combat/EnemyKillTracker.h"
#include "combat/LevelScoreSource.h"
#include "combat/ScoreTracker.h"
#include "core/PlayField.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/data/FieldsFwd.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/Math.h"
#include "engine/scene/Routine.h"
#include "engine/data/Template.h"

namespace velkaro {

class Enemy;

// Puts the enemies on the field and times a level. In Random mode it keeps maxNumOfMonsters in
// play, never the same kind twice in a row, at points drawn from a bag, and counts the round
// down; in Manual mode the lesson asks for each enemy. It counts and scores every kill.
class EnemySpawner : public engine::Component, public LevelScoreSource, public PlayField {
public:
    enum class SpawnMode : std::int32_t { Manual = 0, Random = 1 };

    // What a round tells the screens above it. Class-wide, as the HUD may outlive a spawner.
    struct RoundEvents {
        // The round began; the HUD shows its mode, level, health and score afresh.
        engine::Event<EnemySpawner> RoundStarted;
        // The seconds left, once a second.
        engine::Event<EnemySpawner, std::int32_t> RoundTimerChanged;
        engine::Event<EnemySpawner> ScoreChanged;
        // The round of a level below the last is over.
        engine::Event<EnemySpawner> RoundOver;
        // The round of the last level is over; whether the second mode was unlocked before this
        // win, as the unlock that follows it is recorded after.
        engine::Event<EnemySpawner, bool> LevelWon;
    };
    static RoundEvents& Events();

    static constexpr const char* kTutorialResource = "FTUE/FTUE";

    // The live spawner.
    static inline engine::Handle<EnemySpawner> Instance;

    SpawnMode currentSpawnMode = SpawnMode::Manual;
    std::int32_t maxNumOfMonsters = 0;
    float respawnDelay = 0.0f;
    std::vector<engine::Handle<Enemy>> activeMonsters;
    std::vector<const engine::Template*> allEnemies;
    std::vector<const engine::Template*> level1Enemies;
    std::vector<const engine::Template*> level2Enemies;
    std::vector<const engine::Template*> level3Enemies;
    std::vector<const engine::Template*> level4Enemies;
    // By index: 0 "Front", 1 "Back", 2 "Right", 3 "Left".
    std::vector<engine::Handle<engine::GameObject>> allSpawnPoints;
    std::vector<engine::Handle<engine::GameObject>> activeSpawnPoints;
    engine::Handle<Enemy> currentEnemy;
    bool gameStarted = false;
    std::int32_t roundTimer = 60;
    float speedVariable = 0.0f;
    engine::Handle<engine::GameObject> _ftue;

    EnemyKillTracker& killTracker() { return killTracker_; }
    ScoreTracker& scoreTracker() { return scoreTracker_; }

    // Begins a level in the current mode; the caller has set gameStarted.
    void ActivateEnemySpawner();
    // The round's full length for the current level, shown on the HUD at once.
    void ResetRoundTimer();
    // Stops spawning and counting and retires the current enemy.
    void DisableEnemySpawner();
    // In Manual mode: the named enemy at the named point, after respawnDelay.
    void SpawnSpecificEnemy(const std::string& type, const std::string& direction);
    // In Random mode: tops the field up.
    void RandomSpawn(const std::string& unused = {});
    engine::Routine SpawnEnemyCR(std::string enemyType, std::string direction = "Random", float delay = 0.0f);
    engine::Vector3 SpecificSpawnPoint(const std::string& direction);
    engine::Vector3 PickRandomSpawnPoint();

    std::int32_t LevelScore() const override { return scoreTracker_.TotalScoreForLevel(); }

    void BeginPlay() override { gameStarted = true; }
    void ChooseLesson(bool lesson) override { currentSpawnMode = lesson ? SpawnMode::Manual : SpawnMode::Random; }
    void StartRound() override { ActivateEnemySpawner(); }
    void StartLevel() override;
    void ResetForReplay() override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void Describe(engine::Fields<EnemySpawner>& f);

private:
    std::vector<const engine::Template*> GetEnemyList();
    Enemy* GetRandomEnemy(const std::vector<const engine::Template*>& eligibleEnemies);
    Enemy* CreateEnemyAtPos(const engine::Template& enemy, engine::Vector3 position);
    void OnEnemyKilled(Enemy* e);
    engine::Routine CountDown();
    bool IsActive(const Enemy* e) const;
    void Retire(Enemy* e);

    engine::RoutineRef countDown_;
    std::vector<engine::Handle<engine::GameObject>> usedSpawnPoints;
    EnemyKillTracker killTracker_;
    ScoreTracker scoreTracker_;
    std::string prevEnemyName;
    bool duplicate_ = false;
};

}  // namespace velkaro
