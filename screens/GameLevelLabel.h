#pragma once

#include <cstdint>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/data/FieldsFwd.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Text.h"

namespace velkaro {

// Shows the level the main mode plays, each time it is enabled.
class GameLevelLabel : public engine::Component {
public:
    static constexpr std::string_view LEVEL_PREFIX = "Level: ";

    bool useLevelPrefix = false;
    engine::Handle<engine::Text> levelLabel;  // the text on this object when left empty

    void UpdateScore(std::int32_t level);

    void Awake() override;
    void OnEnable() override;

    static void Describe(engine::Fields<GameLevelLabel>& f);
};

}  // namespace velkaro
