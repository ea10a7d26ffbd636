// One frame of regular play: enemies walking in and attacking the player, who holds blocks and
// swings at the one in front, a star in flight, the gauges and the motion filter running. Reports
// time per frame, heap allocations per frame, and what happened in the fight: a run of enemies in
// which no attack starts, no blow lands, nothing is answered or nobody dies measures no fight.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "app/GameBoot.h"
#include "app/GameTypes.h"
#include "bench/HeapCount.h"
#include "combat/Enemy.h"
#include "combat/EnemySpawner.h"
#include "combat/Player.h"
#include "core/GameSettings.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/Log.h"
#include "engine/data/ResourceLibrary.h"
#include "engine/data/Resources.h"
#include "engine/Services.h"
#include "engine/headless/HeadlessPlatform.h"
#include "engine/scene/Handle.h"
#include "engine/scene/World.h"

using namespace velkaro;

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kWarmUpFrames = 300;
constexpr int kMeasuredFrames = 3000;  // 50 s of play: every enemy attacks many times over

// The battlefield: the game's own templates, N enemies of the game's kinds, half of them close
// enough to attack and half walking in from far away, and a star that stays in flight throughout.
class Battle {
public:
    explicit Battle(int enemies) {
        RegisterGameTypes();
        auto library = std::make_shared<engine::ResourceLibrary>(GameBoot::DefaultAssetsFolder());
        world_.GetServices().resources = library;
        world_.GetServices().clips->LoadFolder(GameBoot::DefaultAssetsFolder() / "audio");
        GameSettings::Current().ApplyLayerNames();
        logToken_ = engine::Log::AddListener([](const engine::LogEntry&) {});
        // The log makes its line's room with its first line: the fight's first would count it.
        engine::Log::Info("The battle begins");

        Make("Combat/Gauges");
        Make("Combat/Player");
        engine::GameObject* spawner = Make("Combat/EnemySpawner");
        spawner->GetComponent<EnemySpawner>()->currentSpawnMode = EnemySpawner::SpawnMode::Random;

        const char* kinds[] = {"Enemies/Harpy", "Enemies/Oni", "Enemies/Kappa", "Enemies/Tengu"};
        for (int i = 0; i < enemies; ++i) {
            const bool attacking = i % 2 == 0;
            const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(enemies);
            const float distance = attacking ? 3.0f : 200.0f;
            engine::GameObject* e = Make(kinds[i % 4]);
            e->GetTransform().SetPosition({distance * std::sin(angle), 0, distance * std::cos(angle)});
            if (!attacking) e->GetComponent<Enemy>()->moveSpeed = 1.0f;
        }
        engine::GameObject* star = Make("EnemyWeapons/NinjaStar");
        star->GetTransform().SetPosition({0, 0, 600});

        platform_ = static_cast<engine::HeadlessPlatform*>(world_.GetServices().platform.get());
        for (Enemy* enemy : world_.FindObjectsOfType<Enemy>()) {
            enemies_.push_back({enemy, false, Guards(*enemy)});
            enemy->EnemyDied.Add([this](Enemy*) { ++kills; });
            enemy->EnemyInjured.Add([this](Enemy*) { ++blows; });
        }
        world_.Step(kFrame);
        // Its Start sets the health of a new game: only then can it be made too great to lose.
        Player::Instance->health = 1 << 30;
        health_ = Player::Instance->health;
        for (int i = 1; i < kWarmUpFrames; ++i) Frame();
        attacks = blows = answers = kills = 0;
    }
    ~Battle() { engine::Log::RemoveListener(logToken_); }

    // The player, facing the first enemy, holds a block for 1.2 s of every 2.5 s and, from half-way
    // through the measured frames (so that the first enemy attacks and is answered until then),
    // swings between blocks; what the frame started, landed, answered and killed is counted after it.
    void Frame() {
        platform_->SetTouchCount(frame_ % 150 < 70 ? 1 : 0);
        if (frame_ >= kWarmUpFrames + kMeasuredFrames / 2 && frame_ % 150 == 100)
            if (Player* player = Player::Instance.Get()) player->Attack();
        ++frame_;
        world_.Step(kFrame);
        for (Fighter& f : enemies_) {
            Enemy* enemy = f.enemy.Get();
            if (!enemy) continue;
            if (enemy->hasSwung && !f.swung) ++attacks;
            f.swung = enemy->hasSwung;
            const std::int32_t guards = Guards(*enemy);
            if (guards < f.guards) answers += f.guards - guards;
            f.guards = guards;
        }
        if (Player* player = Player::Instance.Get()) {
            if (player->health < health_) blows += health_ - player->health;
            health_ = player->health;
        }
    }

    std::int64_t attacks = 0, blows = 0, answers = 0, kills = 0;

private:
    engine::GameObject* Make(const char* path) {
        return engine::Resources::Instantiate(*engine::Resources::Load(path));
    }

    static std::int32_t Guards(const Enemy& e) { return e.numOfRequiredBlocksToDie + e.numOfRequiredDucksToDie; }

    struct Fighter {
        engine::Handle<Enemy> enemy;
        bool swung;
        std::int32_t guards;
    };

    engine::World world_;
    int logToken_ = 0;
    engine::HeadlessPlatform* platform_ = nullptr;
    std::vector<Fighter> enemies_;
    std::int32_t health_ = 0;
    int frame_ = 0;
};

// allocs/frame: the mean over the measured frames; floor: the fewest any frame made (what every
// frame costs); max: the most; busy: the share of frames that made more than the floor (those in
// which an attack, an injury or a swing sound began).
void BM_PlayFrame(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)));
    std::vector<std::uint64_t> perFrame;
    perFrame.reserve(kMeasuredFrames);
    const std::uint64_t before = bench::HeapAllocations();
    std::uint64_t last = before;
    for (auto _ : state) {
        battle.Frame();
        const std::uint64_t now = bench::HeapAllocations();
        perFrame.push_back(now - last);
        last = bench::HeapAllocations();
    }
    const double total = static_cast<double>(last - before);
    const std::uint64_t floor = *std::min_element(perFrame.begin(), perFrame.end());
    const std::uint64_t most = *std::max_element(perFrame.begin(), perFrame.end());
    const auto busy = std::count_if(perFrame.begin(), perFrame.end(), [floor](std::uint64_t n) { return n > floor; });
    state.counters["allocs/frame"] = total / static_cast<double>(state.iterations());
    state.counters["floor"] = static_cast<double>(floor);
    state.counters["max"] = static_cast<double>(most);
    state.counters["busy"] = static_cast<double>(busy) / static_cast<double>(perFrame.size());
    state.counters["attacks"] = static_cast<double>(battle.attacks);
    state.counters["blows"] = static_cast<double>(battle.blows);
    state.counters["answers"] = static_cast<double>(battle.answers);
    state.counters["kills"] = static_cast<double>(battle.kills);
    if (state.range(0) > 0 && (battle.attacks == 0 || battle.blows == 0 || battle.answers == 0 || battle.kills == 0))
        state.SkipWithError("the fight had no attack, blow, answer or kill: it measures a fight that did not happen");
    if (most > 0) state.SkipWithError("a frame of the fight allocated: a steady frame allocates nothing");
}
BENCHMARK(BM_PlayFrame)->Arg(0)->Arg(1)->Arg(4)->Arg(32)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
