#include "engine/sdl/SdlPlatform.h"
#include "engine/headless/HeadlessSpeech.h"
