#pragma once

#include "engine/Component.h"

namespace engine {

// Where 3D sound is heard from: the object's position and facing.
class AudioListener : public Component {};

}  // namespace engine
