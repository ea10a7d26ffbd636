/*
 * Registers FTUE with the global type registry under the name "FTUE".
 */
#include "tutorial/TutorialRegistration.h"

#include "engine/data/TypeRegistry.h"
#include "tutorial/FTUE.h"

namespace velkaro {

void RegisterTutorialTypes() { engine::TypeRegistry::Global().Register<FTUE>("FTUE"); }

}  // namespace velkaro
