#pragma once

#include <functional>
#include <string>
#include <vector>

#include "combat/Enemy.h"
#include "combat/EnemySpawner.h"
#include "combat/Player.h"
#include "core/MainMode.h"
#include "combat/Gauge.h"
#include "screens/BlockIndicatorUI.h"
#include "screens/DuckIndicatorUI.h"
#include "tests/GameFixture.h"

namespace velkaro::test {

// A small battlefield built in code: a player at the origin facing +z with its gauges, and
// enemies and stars made on request, each with clips of known lengths.
class CombatFixture : public GameFixture {
public:
    // Clip lengths, in seconds.
    static constexpr float kFootstep = 0.3f;
    static constexpr float kDeath = 2.0f;
    static constexpr float kInjury = 1.0f;

protected:
    CombatFixture();

    // The player, its sword and the two gauges; `configure` runs before anything wakes.
    Player& MakePlayer(const std::function<void(Player&)>& configure = {});
    // An enemy at `position` named "<kind>(Clone)", on the "Enemy" layer, with a box collider.
    Enemy& MakeEnemy(engine::Vector3 position, const std::function<void(Enemy&)>& configure = {},
                     const std::string& kind = "Ninja");
    // A main mode playing `level`, with a shown radar.
    MainMode& MakeMainMode(int level);
    EnemySpawner& MakeSpawner(const std::function<void(EnemySpawner&)>& configure = {});

    // The player's head pitch and yaw, in degrees, as the wearable would turn it.
    void Face(float yawDegrees, float pitchDegrees = 0);

    // "op clip" of every audio record of that object since the last ClearRecords.
    std::vector<std::string> SoundsOf(const std::string& object) const;
    // How many audio records with that op and clip there were.
    int CountSound(const std::string& op, const std::string& clip) const;

    Player* player = nullptr;
    Gauge* blockGauge = nullptr;
    Gauge* duckGauge = nullptr;
    engine::GameObject* radar = nullptr;
};

}  // namespace velkaro::test

using velkaro::test::CombatFixture;
