#include "engine/wearable/WearableDevice.h"

#include "engine/Services.h"
#include "engine/World.h"

namespace engine {

WearableDevice& WearableDevice::Current() { return *World::Current().GetServices().wearable; }

}  // namespace engine
