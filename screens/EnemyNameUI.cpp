/*
 * Polls the spawner's current enemy every frame and rewrites the label from it, so a change of
 * enemy needs no event.
 */
#include "screens/EnemyNameUI.h"

#include "combat/Enemy.h"
#include "combat/EnemySpawner.h"
#include "engine/scene/GameObject.h"
#include "engine/data/Fields.h"

namespace velkaro {

void EnemyNameUI::Describe(engine::Fields<EnemyNameUI>& f) { f.Field("enemyName", &EnemyNameUI::enemyName); }

std::string EnemyNameUI::DisplayName(std::string_view objectName) {
    static constexpr std::string_view kClone = "(Clone)";
    // Only one marker at the very end is cut: "Orc(Clone)" gives "Orc", and a name without it
    // passes unchanged.
    if (objectName.ends_with(kClone)) objectName.remove_suffix(kClone.size());
    return std::string(objectName);
}

void EnemyNameUI::Update() {
    if (!enemyName) return;
    EnemySpawner* spawner = EnemySpawner::Instance.Get();
    Enemy* enemy = spawner ? spawner->currentEnemy.Get() : nullptr;
    if (!enemy) {
        enemyName->text.clear();
        return;
    }
    enemyName->text = DisplayName(enemy->Object().Name());
    enemyName->color = enemy->UITextColor();
}

}  // namespace velkaro
