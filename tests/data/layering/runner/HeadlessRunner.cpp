#include "app/GameBoot.h"
