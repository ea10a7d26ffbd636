#pragma once

#include "engine/scene/Component.h"
#include "engine/data/FieldsFwd.h"
#include "engine/scene/Handle.h"
#include "engine/data/Template.h"
#include "engine/ui/Text.h"

namespace velkaro {

// One row of the enemies list: an enemy's name in its colour, and its description.
class EnemyInfoDisplay : public engine::Component {
public:
    engine::Handle<engine::Text> nameLabel;
    engine::Handle<engine::Text> descLabel;

    // Fills the row from an enemy template.
    void SetEnemy(const engine::Template& enemy);

    static void Describe(engine::Fields<EnemyInfoDisplay>& f);
};

}  // namespace velkaro
