#pragma once

#include <cstddef>
#include <string>

namespace engine {

// The values a number read from data may take, declared beside its field:
//
//     f.Field("moveSpeed", &Enemy::moveSpeed, Range::Above(0, 100));
//
// A number outside its range is refused at start, so that play never meets a speed of 0, a count
// that wraps round or a position a float cannot step through.
struct Range {
    double min = 0;
    double max = 0;
    bool minIncluded = true;

    // From `lo` to `hi`, both included.
    static constexpr Range From(double lo, double hi) { return {lo, hi, true}; }
    // Above `lo` (not `lo` itself) and up to `hi`.
    static constexpr Range Above(double lo, double hi) { return {lo, hi, false}; }

    bool Holds(double v) const { return (minIncluded ? v >= min : v > min) && v <= max; }
    // "from 0 to 100" or "above 0 and up to 100".
    std::string Describe() const;
};

// Where an object may stand (metres, each axis): within a kilometre, far enough for any level and
// near enough that a float still steps through it.
inline constexpr Range kPositionRange = Range::From(-1000, 1000);
// How far an object may be turned (degrees, each axis).
inline constexpr Range kRotationRange = Range::From(-360, 360);
// Lengths and offsets on the screens' layout (pixels).
inline constexpr Range kPixelRange = Range::From(-10000, 10000);

// The longest list a data file's field, an object's components or children, or a scene's objects
// may hold: far more than any screen or fighter needs, few enough that checking and building stay
// quick.
inline constexpr std::size_t kMaxListLength = 256;

}  // namespace engine
