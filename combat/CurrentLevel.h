#pragma once

namespace velkaro {

// The level the main mode is playing; 0 (no level) while there is no main mode.
int CurrentLevel();

}  // namespace velkaro
