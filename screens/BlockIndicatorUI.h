#pragma once

#include "combat/Gauge.h"
#include "engine/data/FieldsFwd.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/Menu.h"

namespace velkaro {

// Shows the block gauge on its object: how full it is, and "Blocking!" while the player blocks.
class BlockIndicatorUI : public Menu<BlockIndicatorUI> {
public:
    bool isBlocking = false;
    engine::Handle<Gauge> gauge;
    engine::Handle<engine::Image> fillImage;
    engine::Handle<engine::Text> blockText;

    void Start() override;
    void Update() override;

    static void Describe(engine::Fields<BlockIndicatorUI>& f);
};

}  // namespace velkaro
