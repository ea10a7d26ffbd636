#pragma once

#include "engine/data/FieldsFwd.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/Menu.h"

namespace velkaro {

// The block gauge: drains one second per second while the player blocks and refills at the same
// rate, between 0 and maxBlockTime; the player's block ends when it is empty.
class BlockIndicatorUI : public Menu<BlockIndicatorUI> {
public:
    float maxBlockTime = 2.0f;
    float timeRemaining = 0.0f;
    bool isBlocking = false;
    engine::Handle<engine::Image> fillImage;
    engine::Handle<engine::Text> blockText;

    void Start() override;
    void Update() override;

    static void Describe(engine::Fields<BlockIndicatorUI>& f);
};

}  // namespace velkaro
