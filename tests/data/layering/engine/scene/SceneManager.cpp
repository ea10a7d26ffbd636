#include "engine/data/ResourceLibrary.h"
