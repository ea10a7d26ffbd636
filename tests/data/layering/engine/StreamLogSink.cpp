#include "engine/store/Prefs.h"
