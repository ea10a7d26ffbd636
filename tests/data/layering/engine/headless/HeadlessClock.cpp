#include "engine/Services.cpp"
