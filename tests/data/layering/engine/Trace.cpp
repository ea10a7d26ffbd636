#include "engine/data/Fields.h"
