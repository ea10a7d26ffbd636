#include "engine/headless/HeadlessClock.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/World.h"

namespace engine {
namespace {

// 2026-01-01T00:00:00Z.
constexpr auto kStart = std::chrono::sys_days{std::chrono::year{2026} / 1 / 1};

// How far the clock may stray from its start either way, some 30,000 years: well inside what the
// microsecond count holds, so that a difference of two readings can't overflow either.
constexpr double kFarthest = 1e12;

double Bounded(double seconds) { return std::isnan(seconds) ? 0.0 : std::clamp(seconds, -kFarthest, kFarthest); }

std::chrono::microseconds Micros(double seconds) {
    return std::chrono::microseconds{std::llround(Bounded(seconds) * 1e6)};
}

}  // namespace

UtcTime HeadlessClock::Now() const {
    // Unscaled time: a wall clock does not slow down when the game does.
    double elapsed = World::HasCurrent() ? World::Current().UnscaledTime() : 0.0;
    return UtcTime{kStart} + Micros(elapsed + jumped_);
}

void HeadlessClock::Advance(double seconds) { jumped_ = Bounded(jumped_ + Bounded(seconds)); }

}  // namespace engine
