#include "engine/sdl/SdlPlatform.h"
