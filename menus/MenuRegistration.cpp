#include "menus/MenuRegistration.h"

#include "engine/TypeRegistry.h"

namespace velkaro {

void RegisterMenuTypes() {
}

}  // namespace velkaro
