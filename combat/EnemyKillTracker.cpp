/*
 * Keeps kills in a list searched from the front, which preserves the order of first kills. Names
 * are stripped on counting but not on lookup.
 */
#include "combat/EnemyKillTracker.h"

#include "combat/Creature.h"
#include "engine/scene/GameObject.h"

namespace velkaro {

std::int32_t EnemyKillTracker::operator[](std::string_view id) const {
    for (const auto& [name, count] : killsByEnemyID_)
        if (name == id) return count;
    return 0;
}

void EnemyKillTracker::AddKilledEnemy(const Creature& creature) { AddKilledEnemy(creature.Object().Name()); }

void EnemyKillTracker::AddKilledEnemy(std::string_view enemyID) {
    static constexpr std::string_view kClone = "(Clone)";
    std::string key(enemyID);
    // Searching resumes at the cut, so "Ninja(Clone)(Clone)" loses both suffixes at position 5 and
    // counts as "Ninja".
    for (auto at = key.find(kClone); at != std::string::npos; at = key.find(kClone, at)) key.erase(at, kClone.size());
    for (auto& [name, count] : killsByEnemyID_)
        if (name == key) {
            ++count;
            return;
        }
    killsByEnemyID_.emplace_back(std::move(key), 1);
}

}  // namespace velkaro
