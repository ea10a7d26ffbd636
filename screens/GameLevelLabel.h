#pragma once

#include <string_view>

#include "screens/NumberLabel.h"

namespace velkaro {

// Shows the level the main mode plays, each time it is enabled.
class GameLevelLabel : public NumberLabel {
public:
    static constexpr std::string_view LEVEL_PREFIX = "Level: ";

    GameLevelLabel() : NumberLabel(LEVEL_PREFIX) {}

    static void Describe(engine::Fields<GameLevelLabel>& f);

protected:
    std::optional<std::int32_t> Current() override;
};

}  // namespace velkaro
