/*
 * Each call goes to the running world, throws std::logic_error when there is none, and narrows the
 * world's doubles to float.
 */
#include "engine/scene/Time.h"

#include "engine/scene/World.h"

namespace engine {

float Time::GameTime() { return static_cast<float>(World::Current().Time()); }
float Time::UnscaledTime() { return static_cast<float>(World::Current().UnscaledTime()); }
float Time::DeltaTime() { return static_cast<float>(World::Current().DeltaTime()); }
float Time::UnscaledDeltaTime() { return static_cast<float>(World::Current().UnscaledDeltaTime()); }
float Time::FixedDeltaTime() { return static_cast<float>(World::Current().FixedDeltaTime()); }
float Time::TimeScale() { return static_cast<float>(World::Current().TimeScale()); }
// A negative scale is stored as 0. DeltaTime follows the new scale at once, GameTime from the next
// frame.
void Time::SetTimeScale(float scale) { World::Current().SetTimeScale(scale); }
std::uint64_t Time::FrameCount() { return World::Current().FrameCount(); }

}  // namespace engine
