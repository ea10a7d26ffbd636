#include "menus/MenuRegistration.h"

#include "engine/data/TypeRegistry.h"
#include "menus/MenuManager.h"

namespace velkaro {

void RegisterMenuTypes() {
    engine::TypeRegistry::Global().Register<MenuManager>("MenuManager");
}

}  // namespace velkaro
