// One frame of regular play: enemies walking in and attacking the player, a star in flight,
// the gauges and the motion filter running. Reports time per frame and heap allocations per frame.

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

        Player::Instance->health = 1 << 30;  // hit again and again, never killed
        for (int i = 0; i < kWarmUpFrames; ++i) world_.Step(kFrame);
    }
    ~Battle() { engine::Log::RemoveListener(logToken_); }

    void Frame() { world_.Step(kFrame); }

private:
    engine::GameObject* Make(const char* path) {
        return engine::Resources::Instantiate(*engine::Resources::Load(path));
    }

    engine::World world_;
    int logToken_ = 0;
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
}
BENCHMARK(BM_PlayFrame)->Arg(0)->Arg(1)->Arg(4)->Arg(32)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
