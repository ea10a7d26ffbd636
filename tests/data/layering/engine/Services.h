#include "engine/headless/HeadlessClock.h"
