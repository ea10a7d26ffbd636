#include "screens/ScreenRegistration.h"

#include "engine/TypeRegistry.h"

namespace velkaro {

void RegisterScreenTypes() {
}

}  // namespace velkaro
