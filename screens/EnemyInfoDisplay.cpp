/*
 * Copies an enemy template's name, colour and description into the row's labels, holding the
 * peeked values only for the call.
 */
#include "screens/EnemyInfoDisplay.h"

#include "combat/Enemy.h"
#include "engine/data/Fields.h"

namespace velkaro {

void EnemyInfoDisplay::Describe(engine::Fields<EnemyInfoDisplay>& f) {
    f.Field("nameLabel", &EnemyInfoDisplay::nameLabel);
    f.Field("descLabel", &EnemyInfoDisplay::descLabel);
}

void EnemyInfoDisplay::SetEnemy(const engine::Template& enemy) {
    std::unique_ptr<Enemy> values = enemy.Peek<Enemy>();
    // The name comes from the template itself, so it shows even when Peek yields no Enemy; the
    // colour then stays as it was.
    if (engine::Text* name = nameLabel.Get()) {
        name->text = enemy.Name();
        if (values) name->color = values->UITextColor();
    }
    if (engine::Text* desc = descLabel.Get(); desc && values) desc->text = values->Description();
}

}  // namespace velkaro
