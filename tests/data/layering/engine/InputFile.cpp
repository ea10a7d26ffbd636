#include "engine/InputFile.h"

#include "engine/data/DataFile.h"
