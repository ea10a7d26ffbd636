#include "engine/headless/HeadlessClock.h"

#include <cmath>

#include "engine/World.h"

namespace engine {
namespace {

// 2026-01-01T00:00:00Z.
constexpr auto kStart = std::chrono::sys_days{std::chrono::year{2026} / 1 / 1};

std::chrono::microseconds Micros(double seconds) {
    return std::chrono::microseconds{std::llround(seconds * 1e6)};
}

}  // namespace

UtcTime HeadlessClock::Now() const {
    // Unscaled time: a wall clock does not slow down when the game does.
    double elapsed = World::HasCurrent() ? World::Current().UnscaledTime() : 0.0;
    return UtcTime{kStart} + Micros(elapsed + jumped_);
}

void HeadlessClock::Advance(double seconds) { jumped_ += seconds; }

}  // namespace engine
