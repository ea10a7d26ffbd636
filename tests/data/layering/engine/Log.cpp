#include "engine/scene/GameObject.h"
