#include "combat/EnemySpawner.h"

#include "tutorial/FTUE.h"
