#include "engine/AudioListener.h"
