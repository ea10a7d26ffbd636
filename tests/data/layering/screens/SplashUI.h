#pragma once

#include "core/SplashMode.h"
