#include "core/CoreRegistration.h"

#include "engine/TypeRegistry.h"

namespace velkaro {

void RegisterCoreTypes() {
}

}  // namespace velkaro
