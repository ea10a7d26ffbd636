#include "combat/../screens/BattleUI.h"
