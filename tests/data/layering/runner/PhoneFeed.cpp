#include "engine/headless/HeadlessPlatform.h"
