#pragma once

#include "engine/Component.h"

namespace engine {

// A drawing surface: what lies under its object is drawn while the canvas is enabled.
class Canvas : public Component {};

}  // namespace engine
