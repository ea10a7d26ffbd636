#include "screens/ARHelpers.h"

#include <cmath>

namespace velkaro {

bool ARHelpers::AlmostEquals(float float1, float float2, int precision) {
    // Kept in 32-bit floats throughout, so that a ratio that lands exactly on the tolerance
    // classifies the same way on every build.
    const float tolerance = std::pow(10.0f, -static_cast<float>(precision));
    return std::fabs(float1 - float2) <= tolerance;
}

}  // namespace velkaro
