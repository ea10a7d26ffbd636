#include "app/GameHost.h"
