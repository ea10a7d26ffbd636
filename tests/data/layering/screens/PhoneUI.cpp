#include "engine/openal/OpenAlAudioDevice.h"
