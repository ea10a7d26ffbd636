#include "engine/EngineTypes.h"

#include "engine/TypeRegistry.h"

namespace engine {

void RegisterEngineTypes() {
}

}  // namespace engine
