#include "engine/tracker/HeadTracker.h"
