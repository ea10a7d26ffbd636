#include "engine/Clock.h"

#include "core/SplashMode.h"
