#include "engine/EngineTypes.h"
