#include "engine/platform/SystemClock.h"

namespace engine {

UtcTime SystemClock::Now() const {
    // The system clock counts Unix time, which is UTC without leap seconds.
    return std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
}

}  // namespace engine
