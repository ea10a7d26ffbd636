#pragma once

#include "combat/Gauge.h"
#include "engine/data/FieldsFwd.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/Menu.h"

namespace velkaro {

// Shows the duck gauge on its object, its image filled by what is left: "Ducking!" and the duck icon
// while the player ducks.
class DuckIndicatorUI : public Menu<DuckIndicatorUI> {
public:
    bool isDucking = false;
    engine::Handle<Gauge> gauge;
    engine::Handle<engine::Text> duckText;
    engine::Handle<engine::Image> fillImage;
    engine::Handle<engine::GameObject> duckIcon;

    void Start() override;
    void Update() override;

    static void Describe(engine::Fields<DuckIndicatorUI>& f);
};

}  // namespace velkaro
