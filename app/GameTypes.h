#pragma once

namespace velkaro {

// Makes every component kind of the engine and the game known to data files. Safe to call more
// than once.
void RegisterGameTypes();

}  // namespace velkaro
