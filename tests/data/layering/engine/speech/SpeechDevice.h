#pragma once

#include "engine/wearable/WearableDevice.h"
