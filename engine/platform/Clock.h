#pragma once

#include <chrono>

namespace engine {

using UtcTime = std::chrono::sys_time<std::chrono::microseconds>;

// Wall-clock time in UTC.
class Clock {
public:
    virtual ~Clock() = default;
    virtual UtcTime Now() const = 0;

    // The current world's clock.
    static UtcTime UtcNow();
};

}  // namespace engine
