/*
 * Reads the time through the current world's services, so it follows a change of world.
 */
#include "engine/platform/Clock.h"

#include "engine/Services.h"
#include "engine/scene/World.h"

namespace engine {

UtcTime Clock::UtcNow() { return World::Current().GetServices().clock->Now(); }

}  // namespace engine
