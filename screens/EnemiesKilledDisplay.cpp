/*
 * Turns a kill tally into list rows, the tracker overload only passing its tally on; a second call
 * with the same tally lists every kind again.
 */
#include "screens/EnemiesKilledDisplay.h"

#include "engine/ui/Text.h"
#include "screens/ListRow.h"
#include "engine/data/Fields.h"

namespace velkaro {

void EnemiesKilledDisplay::Describe(engine::Fields<EnemiesKilledDisplay>& f) {
    f.Field("enemyDisplayTemplate", &EnemiesKilledDisplay::enemyDisplayTemplate);
    f.Field("enemyDisplayContainer", &EnemiesKilledDisplay::enemyDisplayContainer);
}

void EnemiesKilledDisplay::SetEnemiesKilled(const EnemyKillTracker& killTracker) {
    SetEnemiesKilled(killTracker.KillsByEnemyID());
}

void EnemiesKilledDisplay::SetEnemiesKilled(const EnemyKillTracker::Kills& killsByIDs) {
    for (const auto& [name, count] : killsByIDs) {
        engine::GameObject* row = AddListRow(enemyDisplayTemplate, enemyDisplayContainer);
        // Inactive objects are searched too, so a label that is switched off still gets its line.
        // A name "Orc" with count 3 reads "Orc x3".
        engine::Text* label = row ? row->GetComponentInChildren<engine::Text>(/*includeInactive=*/true) : nullptr;
        if (label) label->text = name + " x" + std::to_string(count);
    }
}

}  // namespace velkaro
