#pragma once

#include "engine/data/Fields.h"
#include "screens/GameLevelLabel.h"

namespace velkaro {

// The level label under another name, for the screens that speak of stages.
class GameStageLabel : public GameLevelLabel {
public:
    static void Describe(engine::Fields<GameStageLabel>& f) { f.Inherit<GameLevelLabel>(); }
};

}  // namespace velkaro
