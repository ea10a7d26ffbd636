#pragma once

#include "engine/Component.h"

namespace engine {

// Draws its object's mesh while enabled. Headless, it only keeps the switch.
class MeshRenderer : public Component {};

}  // namespace engine
