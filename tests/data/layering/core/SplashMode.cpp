#include "core/SplashMode.h"

#include "screens/SplashUI.h"
