#pragma once

#include <vector>

#include "engine/data/FieldsFwd.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Routine.h"
#include "engine/data/Template.h"
#include "engine/ui/LayoutGroup.h"
#include "menus/Menu.h"

namespace velkaro {

// Every kind of enemy with its description, opened from the mode-select screen. The back key
// and its back button close it.
class EnemiesUI : public Menu<EnemiesUI> {
public:
    // Enemy templates, listed in this order.
    std::vector<const engine::Template*> enemies;
    // One row; carries an EnemyInfoDisplay.
    const engine::Template* enemyDisplayTemplate = nullptr;
    engine::Handle<engine::LayoutGroup> enemyDisplayContainer;

    // One row per enemy, then the layout is rebuilt a frame later.
    void SetEnemiesKilled(const std::vector<const engine::Template*>& enemyList);

    void Start() override;
    void OnBack_Pressed() { Close(); }

    static void Describe(engine::Fields<EnemiesUI>& f);

private:
    engine::Routine WaitAndRebuildLayouts();
};

}  // namespace velkaro
