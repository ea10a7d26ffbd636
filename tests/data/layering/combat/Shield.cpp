#include "../screens/BattleUI.h"
