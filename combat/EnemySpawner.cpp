/*
 * Runs the rounds: StartLevel readies player and score, then ActivateEnemySpawner hands a Manual
 * round to the lesson script or starts the countdown and the first random spawns. Each spawn waits
 * in SpawnEnemyCR, and CreateEnemyAtPos lists the new enemy in activeMonsters and listens for its
 * death; OnEnemyKilled scores it, frees its place and asks for the next. currentEnemy holds the
 * enemy made last, and CountDown waits for it to clear before closing the level. gameStarted gates
 * both ways of spawning, and DisableEnemySpawner brings it all to rest.
 */
#include "combat/EnemySpawner.h"

#include <algorithm>

#include "combat/CombatRanges.h"
#include "combat/CombatTrace.h"
#include "combat/CurrentLevel.h"
#include "combat/Enemy.h"
#include "combat/LessonScript.h"
#include "combat/Player.h"
#include "core/PlayerSettings.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/MainMode.h"
#include "engine/platform/Device.h"
#include "engine/Log.h"
#include "engine/platform/Platform.h"
#include "engine/Random.h"
#include "engine/data/Resources.h"
#include "engine/scene/SingleInstance.h"
#include "engine/scene/World.h"
#include "engine/data/Fields.h"

namespace velkaro {

namespace {

// A missing or destroyed point gives the origin, so a spawn still goes ahead.
engine::Vector3 PositionOf(const engine::Handle<engine::GameObject>& point) {
    engine::GameObject* o = point.Get();
    return o ? o->GetTransform().Position() : engine::Vector3{};
}

}  // namespace

// One set for the whole program, made at the first call, so listeners can join before a spawner
// exists and stay when one is replaced.
EnemySpawner::RoundEvents& EnemySpawner::Events() {
    static RoundEvents events;
    return events;
}

void EnemySpawner::Describe(engine::Fields<EnemySpawner>& f) {
    f.Enum("currentSpawnMode", &EnemySpawner::currentSpawnMode,
           std::vector<std::pair<std::string, SpawnMode>>{{"Manual", SpawnMode::Manual}, {"Random", SpawnMode::Random}});
    f.Field("maxNumOfMonsters", &EnemySpawner::maxNumOfMonsters, kInPlayRange);
    f.Field("respawnDelay", &EnemySpawner::respawnDelay, kPaceRange);
    f.Field("allEnemies", &EnemySpawner::allEnemies);
    f.Field("level1Enemies", &EnemySpawner::level1Enemies);
    f.Field("level2Enemies", &EnemySpawner::level2Enemies);
    f.Field("level3Enemies", &EnemySpawner::level3Enemies);
    f.Field("level4Enemies", &EnemySpawner::level4Enemies);
    f.Field("allSpawnPoints", &EnemySpawner::allSpawnPoints);
    f.Field("activeSpawnPoints", &EnemySpawner::activeSpawnPoints);
}

void EnemySpawner::Awake() {
    // A second spawner subscribes to nothing, and OnDestroy relies on the same flag to leave the
    // first one's subscription and sleep setting alone.
    duplicate_ = !engine::ClaimSingleInstance(Instance, *this);
    // Heard after the screens, which the run wired first: the death screen opens before this stops.
    if (!duplicate_) Player::Events().PlayerDied.Add(this, &EnemySpawner::DisableEnemySpawner);
}

void EnemySpawner::Start() {
    const engine::Template* tutorial = engine::Resources::Load(kTutorialResource);
    if (!tutorial) {
        engine::Log::Error({"Could not make the tutorial: there is no template at ", kTutorialResource, "."});
        return;
    }
    _ftue = engine::Resources::Instantiate(*tutorial);
    // Gives the lesson its way back to this spawner. If any step fails, the error is logged when a
    // Manual round starts and finds no script.
    if (LessonScript* lessons = _ftue ? _ftue->GetComponent<LessonScript>() : nullptr) lessons->spawner = this;
}

void EnemySpawner::OnDestroy() {
    if (duplicate_) return;
    Player::Events().PlayerDied.Remove(this, &EnemySpawner::DisableEnemySpawner);
    engine::Device::SetSleepTimeout(engine::Platform::kSystemSleepSetting);
    // Cleared only if it still names this spawner, so that another holder is not dropped.
    if (Instance.Raw() == this) Instance.Reset();
}

void EnemySpawner::ActivateEnemySpawner() {
    engine::Device::SetSleepTimeout(engine::Platform::kNeverSleep);
    // Added to each new enemy's own speed by CreateEnemyAtPos: from level 4 a walker of 2 metres a
    // second comes in at 4.5.
    speedVariable = CurrentLevel() < 4 ? 0.0f : 2.5f;
    // Reset before RoundStarted, so its listeners already find the full time.
    ResetRoundTimer();
    Events().RoundStarted.Raise();
    // A Manual round has no countdown; the script calls for its enemies through
    // SpawnSpecificEnemy.
    if (currentSpawnMode == SpawnMode::Manual) {
        // A lesson asks for each enemy by name: the kind made last before it (a Harpy that ended
        // the round the player died in, say) must not turn its first request into another kind,
        // which would leave it waiting for what that kind never does.
        prevEnemyName.clear();
        LessonScript* lessons = _ftue ? _ftue->GetComponent<LessonScript>() : nullptr;
        if (lessons)
            lessons->AutoLoadTutorial();
        else
            engine::Log::Error("There is no tutorial to start the lesson of level " + std::to_string(CurrentLevel()) + ".");
        return;
    }
    // A level loaded again while its round runs restarts the count; two would take two seconds a second.
    StopRoutine(countDown_);
    countDown_ = StartRoutine(CountDown());
    // Needs gameStarted, which StartLevel sets before activating; without it no enemy would be
    // asked for.
    RandomSpawn();
}

// The counter must not carry the last round's seconds into this one, its lesson or a retry's
// calibration: it shows the full length until the first second has gone.
void EnemySpawner::ResetRoundTimer() {
    roundTimer = CurrentLevel() < 4 ? GameManager::DEFAULT_ROUND_TIMER : GameManager::DEFAULT_FINAL_ROUND_TIMER;
    Events().RoundTimerChanged.Raise(roundTimer);
}

// Clears currentEnemy even when it then returns, which is how a kill in a lesson lets go of its
// enemy. Otherwise it starts one delayed spawn for each free place: with a maximum of 3 and one
// enemy in play, two.
void EnemySpawner::RandomSpawn(const std::string& /*unused*/) {
    currentEnemy = nullptr;
    if (!gameStarted || currentSpawnMode == SpawnMode::Manual) return;
    const auto n = static_cast<std::int32_t>(activeMonsters.size());
    for (std::int32_t i = n; i < maxNumOfMonsters; ++i) StartRoutine(SpawnEnemyCR("Random", "", respawnDelay));
}

// The Manual counterpart of RandomSpawn: each refuses in the other's mode, so a lesson and a
// random round never spawn into one another.
void EnemySpawner::SpawnSpecificEnemy(const std::string& type, const std::string& direction) {
    currentEnemy = nullptr;
    if (!gameStarted || currentSpawnMode == SpawnMode::Random) return;
    StartRoutine(SpawnEnemyCR(type, direction, respawnDelay));
}

// The strings are taken by value because the routine outlives the call: after the delay, a
// reference to the caller's argument, such as the temporary "Random", would dangle.
engine::Routine EnemySpawner::SpawnEnemyCR(std::string enemyType, std::string direction, float delay) {
    co_await engine::Seconds(delay);
    // Drawn up after the delay, so it follows the level and the last kind made as they stand when
    // the enemy appears.
    const std::vector<const engine::Template*> eligible = GetEnemyList();
    Enemy* created = nullptr;
    if (enemyType == "Random") {
        created = GetRandomEnemy(eligible);
    } else {
        const engine::Template* chosen = nullptr;
        for (const engine::Template* t : eligible)
            if (t && t->Name() == enemyType) {
                chosen = t;
                break;
            }
        // The list leaves out the kind made last, so a name asked for twice running is not found
        // here and the first remaining entry is used, unless prevEnemyName was cleared in between.
        if (!chosen) {
            engine::Log::Error("No enemy of type " + enemyType + " exists for level " + std::to_string(CurrentLevel()) +
                               ". Defaulting to first in list.");
            if (!eligible.empty()) chosen = eligible.front();
        }
        if (chosen) created = CreateEnemyAtPos(*chosen, SpecificSpawnPoint(direction));
    }
    if (!created) {
        engine::Log::Error("Tried to spawn specific enemy, but enemy did not exist!");
        co_return;
    }
    currentEnemy = created;
}

// Leaves out the kind made last, so that no kind comes twice running: of Kappa and Harpy, after a
// Kappa only Harpy remains. A list of a single name would therefore come back empty on the second
// request, and nothing would spawn. Levels other than 1 to 4 draw on allEnemies.
std::vector<const engine::Template*> EnemySpawner::GetEnemyList() {
    const int level = CurrentLevel();
    engine::Log::Info("Spawning a random level " + std::to_string(level) + " enemy!");
    const std::vector<const engine::Template*>* source = &allEnemies;
    switch (level) {
        case 1: source = &level1Enemies; break;
        case 2: source = &level2Enemies; break;
        case 3: source = &level3Enemies; break;
        case 4: source = &level4Enemies; break;
        default: break;
    }
    std::vector<const engine::Template*> eligible;
    for (const engine::Template* t : *source)
        if (t && t->Name() != prevEnemyName) eligible.push_back(t);
    return eligible;
}

Enemy* EnemySpawner::GetRandomEnemy(const std::vector<const engine::Template*>& eligibleEnemies) {
    // Checked before a point is drawn, so a failed request does not use one up.
    if (eligibleEnemies.empty()) return nullptr;
    const auto index = engine::Random::RangeInt(0, static_cast<int>(eligibleEnemies.size()));
    const engine::Vector3 point = PickRandomSpawnPoint();
    return CreateEnemyAtPos(*eligibleEnemies[static_cast<std::size_t>(index)], point);
}

// Draws without putting back: a point moves from active to used and returns only when the active
// list has run out. With four points, four spawns come from four different sides; the fifth
// refills the list and may repeat the fourth.
engine::Vector3 EnemySpawner::PickRandomSpawnPoint() {
    if (activeSpawnPoints.empty()) {
        activeSpawnPoints.insert(activeSpawnPoints.end(), usedSpawnPoints.begin(), usedSpawnPoints.end());
        usedSpawnPoints.clear();
    }
    // Still empty after the refill means there are no points at all, and the origin stands in.
    if (activeSpawnPoints.empty()) return {};
    const auto index = static_cast<std::size_t>(engine::Random::RangeInt(0, static_cast<int>(activeSpawnPoints.size())));
    engine::Handle<engine::GameObject> point = activeSpawnPoints[index];
    activeSpawnPoints.erase(activeSpawnPoints.begin() + static_cast<std::ptrdiff_t>(index));
    usedSpawnPoints.push_back(point);
    return PositionOf(point);
}

// Relies on the order of allSpawnPoints: front, back, right, then the one used for any other word.
// It leaves the lists of the random draw untouched.
engine::Vector3 EnemySpawner::SpecificSpawnPoint(const std::string& direction) {
    std::size_t index = 3;
    if (direction == "Front")
        index = 0;
    else if (direction == "Back")
        index = 1;
    else if (direction == "Right")
        index = 2;
    return index < allSpawnPoints.size() ? PositionOf(allSpawnPoints[index]) : engine::Vector3{};
}

Enemy* EnemySpawner::CreateEnemyAtPos(const engine::Template& enemy, engine::Vector3 position) {
    // Recorded before the object is made, so a kind that fails to instantiate is also passed over
    // next time.
    prevEnemyName = enemy.Name();
    engine::GameObject* object = engine::Resources::Instantiate(enemy);
    if (!object) return nullptr;
    object->GetTransform().SetPosition(position);
    Enemy* e = object->GetComponent<Enemy>();
    if (!e) {
        // An object without an Enemy could never report its death, so it is removed before it is
        // listed.
        GetWorld().Destroy(object);
        return nullptr;
    }
    TraceSpawn(*object);
    // Changes this instance, not the template, so the increase does not build up from one spawn to
    // the next.
    e->moveSpeed += speedVariable;
    activeMonsters.emplace_back(e);
    e->EnemyDied.Add(this, &EnemySpawner::OnEnemyKilled);
    return e;
}

bool EnemySpawner::IsActive(const Enemy* e) const {
    return std::any_of(activeMonsters.begin(), activeMonsters.end(), [e](const auto& h) { return h.Raw() == e; });
}

// Takes the enemy off the list without destroying it; its own routine does that.
void EnemySpawner::Retire(Enemy* e) {
    std::erase_if(activeMonsters, [e](const auto& h) { return h.Raw() == e; });
}

void EnemySpawner::OnEnemyKilled(Enemy* e) {
    e->EnemyDied.Remove(this, &EnemySpawner::OnEnemyKilled);
    // An enemy no longer listed brings no score, so each one counts at most once.
    if (IsActive(e)) {
        killTracker_.AddKilledEnemy(*e);
        scoreTracker_.AddKillScore(e->ScoreValue());
        Events().ScoreChanged.Raise();
        // Must come before RandomSpawn, which counts the list: with a maximum of 1, a dead enemy
        // still listed would fill the only place and no successor would come.
        Retire(e);
    }
    RandomSpawn();
}

engine::Routine EnemySpawner::CountDown() {
    roundTimer = CurrentLevel() >= 4 ? GameManager::DEFAULT_FINAL_ROUND_TIMER : GameManager::DEFAULT_ROUND_TIMER;
    // Each second is counted from the round's start, so frames of any length add up to no drift.
    const double start = GetWorld().Time();
    for (int second = 1; roundTimer > 0; ++second) {
        // Waits for what is left until the next whole second. If the round began at 10.0 and the
        // first wait ended at 11.02, the second lasts 12.0 - 11.02 = 0.98 seconds.
        co_await engine::Seconds(static_cast<float>(start + second - GetWorld().Time()));
        roundTimer -= 1;
        Events().RoundTimerChanged.Raise(roundTimer);
    }
    // The level closes: its outcome, the unlock after the last one, and the spawner at rest.
    co_await engine::Until([this] { return !currentEnemy; });
    if (GameManager* game = GameManager::Instance.Get()) game->StopAllAmbientTracks();
    if (CurrentLevel() < 4) {
        if (MainMode* mode = MainMode::Instance.Get()) mode->OnLevelWon();
        Events().RoundOver.Raise();
        // Comes last because it stops all the spawner's routines, this one among them, along with
        // any spawn still waiting out its delay.
        DisableEnemySpawner();
        co_return;
    }
    // The win is told with the unlock as it stood, then the unlock recorded, in the frame after as
    // it always was.
    Events().LevelWon.Raise(GameData::StoredRoninUnlocked());
    co_await engine::NextFrame();
    if (GameData* data = GameData::Instance.Get()) data->UnlockRonin();
    DisableEnemySpawner();
}

// Health is taken afresh from the chosen difficulty, so injuries from an earlier level do not
// carry over.
void EnemySpawner::StartLevel() {
    if (Player* player = Player::Instance.Get()) player->health = PlayerSettings::ChosenDifficulty().health;
    scoreTracker_.ResetScore();
    gameStarted = true;
    ActivateEnemySpawner();
}

// Prepares another try without starting it: gameStarted is left as it is and no enemy is asked for
// until StartLevel.
void EnemySpawner::ResetForReplay() {
    scoreTracker_.ResetScore();
    ResetRoundTimer();
    if (Player* player = Player::Instance.Get()) {
        player->health = PlayerSettings::ChosenDifficulty().health;
        // The death stopped the player's routines where they stood; a block or duck left raised
        // would refuse every swing, the sword draw first.
        player->isBlocking = false;
        player->isDucking = false;
    }
}

void EnemySpawner::DisableEnemySpawner() {
    StopAllRoutines();
    if (Enemy* e = currentEnemy.Get()) {
        // The dismissal finishes at the end of the frame, when the spawner may be gone, so the
        // callback holds a handle and checks it instead of capturing this.
        engine::Handle<EnemySpawner> self = this;
        // Started on the enemy, since the spawner's own routines have just been stopped and belong
        // to a round that is over.
        e->StartRoutine(e->EnemyDone([self](Enemy* done) {
            EnemySpawner* spawner = self.Get();
            if (!spawner || !spawner->IsActive(done)) return;
            spawner->Retire(done);
            // With gameStarted cleared below, this normally just clears currentEnemy; it fills the
            // free place only if a new random round has begun by then.
            spawner->RandomSpawn();
        }));
    }
    currentEnemy = nullptr;
    gameStarted = false;
    engine::Device::SetSleepTimeout(engine::Platform::kSystemSleepSetting);
}

}  // namespace velkaro
