#include "engine/phone/PhoneServer.h"
