#include "engine/scene/World.h"
