#include "screens/BattleUI.h"
