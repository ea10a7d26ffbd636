#pragma once

#include "engine/data/FieldsFwd.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Text.h"
#include "menus/Menu.h"

namespace velkaro {

// The duck gauge: the block gauge's twin, fed by the player's ducking.
class DuckIndicatorUI : public Menu<DuckIndicatorUI> {
public:
    float maxDuckTime = 2.0f;
    float timeRemaining = 0.0f;
    bool isDucking = false;
    engine::Handle<engine::Text> duckText;
    engine::Handle<engine::GameObject> duckIcon;

    void Start() override;
    void Update() override;

    static void Describe(engine::Fields<DuckIndicatorUI>& f);
};

}  // namespace velkaro
