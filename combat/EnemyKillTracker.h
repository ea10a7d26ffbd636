#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velkaro {

class Creature;

// Kills by kind of enemy, keyed by template name, in the order each name was first counted.
// Nothing clears it: counts accumulate for as long as its spawner lives.
class EnemyKillTracker {
public:
    using Kills = std::vector<std::pair<std::string, std::int32_t>>;

    // The count under `id` exactly as given; 0, with no entry made, for a name never counted.
    std::int32_t operator[](std::string_view id) const;
    // Counts the kill under the name of the creature's object.
    void AddKilledEnemy(const Creature& creature);
    // Counts the kill under `enemyID` with every "(Clone)" removed.
    void AddKilledEnemy(std::string_view enemyID);
    const Kills& KillsByEnemyID() const { return killsByEnemyID_; }

private:
    Kills killsByEnemyID_;
};

}  // namespace velkaro
