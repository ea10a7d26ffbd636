#include "menus/Menu.h"
