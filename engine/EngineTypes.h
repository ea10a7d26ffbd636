#pragma once

namespace engine {

// Makes the engine's component kinds known to data files.
void RegisterEngineTypes();

}  // namespace engine
