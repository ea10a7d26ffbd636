/*
 * Clamps before stepping, so a result may overrun by one frame: 0.25 drained by 0.5 returns -0.25.
 */
#include "screens/Gauge.h"

namespace velkaro {

float StepGauge(float remaining, float capacity, bool inUse, float frameLength) {
    if (remaining > capacity) remaining = capacity;
    if (remaining < 0.0f) remaining = 0.0f;
    return inUse ? remaining - frameLength : remaining + frameLength;
}

}  // namespace velkaro
