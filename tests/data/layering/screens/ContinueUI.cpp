#include "tutorial/FTUE.h"
