#include "screens/GameLevelLabel.h"

#include "core/MainMode.h"

namespace velkaro {

std::optional<std::int32_t> GameLevelLabel::Current() {
    if (MainMode* mode = MainMode::Instance.Get()) return mode->currentLevel;
    return std::nullopt;
}

}  // namespace velkaro
