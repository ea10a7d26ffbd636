#include "engine/headless/ScriptedWearable.h"
