#pragma once

#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/data/FieldsFwd.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Text.h"

namespace velkaro {

// Names the enemy in play, in its colour; empty while there is none.
class EnemyNameUI : public engine::Component {
public:
    engine::Handle<engine::Text> enemyName;

    // An instance's name without the "(Clone)" that ends it.
    static std::string DisplayName(std::string_view objectName);

    void Update() override;

    static void Describe(engine::Fields<EnemyNameUI>& f);
};

}  // namespace velkaro
