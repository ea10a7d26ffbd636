#pragma once

#include "engine/platform/Clock.h"

namespace engine {

// The machine's clock.
class SystemClock : public Clock {
public:
    UtcTime Now() const override;
};

}  // namespace engine
