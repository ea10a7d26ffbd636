/*
 * Asks the main mode afresh at each call, keeping no copy.
 */
#include "combat/CurrentLevel.h"

#include "core/MainMode.h"

namespace velkaro {

int CurrentLevel() {
    MainMode* mode = MainMode::Instance.Get();
    return mode ? mode->currentLevel : 0;
}

}  // namespace velkaro
