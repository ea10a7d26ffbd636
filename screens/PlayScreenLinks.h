#pragma once

namespace velkaro {

// Has the screens follow the fight: the HUD shows the round, the score and the health, and the
// outcome screens open when a round is over, the last level is won or the player dies. Once a run.
void ShowPlayOnScreens();

}  // namespace velkaro
