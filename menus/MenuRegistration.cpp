/*
 * Registers the menu manager and the screen reader under the type names that data files use.
 */
#include "menus/MenuRegistration.h"

#include "engine/data/TypeRegistry.h"
#include "menus/MenuManager.h"
#include "menus/ScreenReader.h"

namespace velkaro {

void RegisterMenuTypes() {
    engine::TypeRegistry::Global().Register<MenuManager>("MenuManager");
    engine::TypeRegistry::Global().Register<ScreenReader>("ScreenReader");
}

}  // namespace velkaro
