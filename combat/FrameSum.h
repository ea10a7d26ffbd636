#pragma once

namespace velkaro {

// Windows, gauges and footstep timers add up float frame lengths, which drift by a few millionths
// of a second (ninety frames of 1/60 s leave a 1.5 s window 0.0000007 s short of empty). They
// allow this much, far below any frame, so that a set time never slips a frame on rounding alone.
inline constexpr float kFrameSumMargin = 1e-4f;

}  // namespace velkaro
