#include "engine/wearable/WearableControl.h"
