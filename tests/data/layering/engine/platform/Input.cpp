#include "engine/physics/LayerMask.h"
