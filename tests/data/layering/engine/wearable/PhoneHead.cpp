#include "engine/phone/PhoneWearable.h"
