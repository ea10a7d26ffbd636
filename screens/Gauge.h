#pragma once

namespace velkaro {

// One frame of a block or duck gauge: the value the last frame left is brought back into
// 0…capacity, then drained by the frame's length while in use, or refilled by it otherwise.
float StepGauge(float remaining, float capacity, bool inUse, float frameLength);

}  // namespace velkaro
