#include "engine/sdl/SdlWindow.h"
