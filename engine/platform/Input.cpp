/*
 * Answers input queries from the current world's platform, looked up on each call; what a frame's
 * input is depends on the backend's BeginFrame.
 */
#include "engine/platform/Input.h"

#include "engine/Services.h"
#include "engine/scene/World.h"

namespace engine {
namespace {
Platform& InputPlatform() { return *World::Current().GetServices().platform; }
}  // namespace

int Input::TouchCount() { return InputPlatform().TouchCount(); }
bool Input::GetKeyDown(KeyCode key) { return InputPlatform().KeyDown(key); }
Vector3 Input::Acceleration() { return InputPlatform().Acceleration(); }

}  // namespace engine
