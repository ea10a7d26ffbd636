#pragma once

namespace velkaro {

// Makes the game manager, its companions and the modes known to data files.
void RegisterCoreTypes();

}  // namespace velkaro
