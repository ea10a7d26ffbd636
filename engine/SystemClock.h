#pragma once

#include "engine/Clock.h"

namespace engine {

// The machine's clock.
class SystemClock : public Clock {
public:
    UtcTime Now() const override;
};

}  // namespace engine
