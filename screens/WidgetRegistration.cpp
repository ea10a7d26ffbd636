#include "screens/WidgetRegistration.h"

#include "engine/TypeRegistry.h"

namespace velkaro {

void RegisterWidgetTypes() {
}

}  // namespace velkaro
