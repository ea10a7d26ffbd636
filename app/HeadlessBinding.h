#pragma once

#include "runner/HeadlessDevices.h"

namespace velkaro {

// The headless backends, bound to a headless run: deterministic, silent and windowless, driven by
// the run's script and its built-in players.
class HeadlessBinding {
public:
    static HeadlessDevices Devices();
};

}  // namespace velkaro
