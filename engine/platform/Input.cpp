#include "engine/platform/Input.h"

#include "engine/Services.h"
#include "engine/scene/World.h"

namespace engine {
namespace {
Platform& Current() { return *World::Current().GetServices().platform; }
}  // namespace

int Input::TouchCount() { return Current().TouchCount(); }
bool Input::GetKeyDown(KeyCode key) { return Current().KeyDown(key); }
Vector3 Input::Acceleration() { return Current().Acceleration(); }

}  // namespace engine
