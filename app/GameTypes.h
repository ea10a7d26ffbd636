#pragma once

namespace velkaro {

// Makes every component kind of the engine and the game known to data files, and has the screens
// follow the fight. Safe to call more than once.
void RegisterGameTypes();

}  // namespace velkaro
