#pragma once

#include "engine/platform/Clock.h"

namespace engine {

// UTC time that starts at 2026-01-01T00:00:00Z, advances with the current world's game time and
// jumps forward with Advance (time spent in the background).
class HeadlessClock : public Clock {
public:
    UtcTime Now() const override;
    void Advance(double seconds);
    // Sets the clock back or forward without game time passing (a clock change).
    void Shift(double seconds) { Advance(seconds); }

private:
    double jumped_ = 0;
};

}  // namespace engine
