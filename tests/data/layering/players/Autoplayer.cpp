#include "combat/Player.h"
