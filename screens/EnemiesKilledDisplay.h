#pragma once

#include "combat/EnemyKillTracker.h"
#include "engine/scene/Component.h"
#include "engine/data/FieldsFwd.h"
#include "engine/scene/Handle.h"
#include "engine/data/Template.h"
#include "engine/ui/LayoutGroup.h"

namespace velkaro {

// The level-end screen's kill list: one row "<name> x<count>" per kind of enemy killed, in the
// order each kind was first killed. Rows are only ever added.
class EnemiesKilledDisplay : public engine::Component {
public:
    // One row; its first text label takes the line.
    const engine::Template* enemyDisplayTemplate = nullptr;
    engine::Handle<engine::LayoutGroup> enemyDisplayContainer;

    void SetEnemiesKilled(const EnemyKillTracker& killTracker);
    void SetEnemiesKilled(const EnemyKillTracker::Kills& killsByIDs);

    static void Describe(engine::Fields<EnemiesKilledDisplay>& f);
};

}  // namespace velkaro
