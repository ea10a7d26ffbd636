/*
 * Builds one row per enemy template when the screen starts, handing each row its enemy and the
 * side it is heard from, then rebuilds the container's layout a frame later.
 */
#include "screens/EnemiesUI.h"

#include "screens/EnemyInfoDisplay.h"
#include "screens/ListRow.h"
#include "engine/data/Fields.h"

namespace velkaro {

void EnemiesUI::Describe(engine::Fields<EnemiesUI>& f) {
    f.Inherit<MenuBase>();
    f.Field("enemies", &EnemiesUI::enemies);
    f.Field("enemyDisplayTemplate", &EnemiesUI::enemyDisplayTemplate);
    f.Field("enemyDisplayContainer", &EnemiesUI::enemyDisplayContainer);
    f.Method("OnBack_Pressed", &EnemiesUI::OnBack_Pressed);
}

void EnemiesUI::Start() { SetEnemiesKilled(enemies); }

void EnemiesUI::SetEnemiesKilled(const std::vector<const engine::Template*>& enemyList) {
    bool left = true;
    for (const engine::Template* enemy : enemyList) {
        engine::GameObject* row = AddListRow(enemyDisplayTemplate, enemyDisplayContainer);
        EnemyInfoDisplay* info = row ? row->GetComponent<EnemyInfoDisplay>() : nullptr;
        if (info && enemy) info->SetEnemy(*enemy, left);
        // Flipped even when a row could not be filled, so the side follows the place in the list:
        // first left, second right, third left.
        left = !left;
    }
    StartRoutine(WaitAndRebuildLayouts());
}

// Rows added in this frame are placed at once rather than before the next draw.
engine::Routine EnemiesUI::WaitAndRebuildLayouts() {
    co_await engine::NextFrame();
    // The container is looked up again after the wait, as it may be gone by then.
    if (engine::LayoutGroup* container = enemyDisplayContainer.Get()) container->ForceRebuild();
}

}  // namespace velkaro
