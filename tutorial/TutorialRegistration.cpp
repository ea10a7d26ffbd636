#include "tutorial/TutorialRegistration.h"

#include "engine/TypeRegistry.h"
#include "tutorial/FTUE.h"

namespace velkaro {

void RegisterTutorialTypes() { engine::TypeRegistry::Global().Register<FTUE>("FTUE"); }

}  // namespace velkaro
