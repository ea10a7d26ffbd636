#pragma once

#include <cstdint>

namespace engine {

// The current world's clock, read as floats the way game code uses it.
class Time {
public:
    // Game time in seconds since the first frame; follows the time scale.
    static float GameTime();
    // Seconds since the first frame, whatever the time scale.
    static float UnscaledTime();
    // The length of this frame in game time.
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static std::uint64_t FrameCount();
};

}  // namespace engine
