#pragma once

namespace velkaro {

// Float comparisons for screen measurements.
class ARHelpers {
public:
    ARHelpers() = delete;

    // True when the two differ by at most 10 to the power of -precision (inclusive).
    static bool AlmostEquals(float float1, float float2, int precision);
};

}  // namespace velkaro
