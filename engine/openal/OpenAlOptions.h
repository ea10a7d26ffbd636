#pragma once

namespace engine {

// How the OpenAL device mixes. The defaults keep a play request within 20 ms of the ear: a request
// waits for the next update and then behind the queued ones, at most periods × periodFrames frames.
struct OpenAlOptions {
    int frequency = 48000;   // the HRTF data set must exist for this rate
    int periodFrames = 256;  // frames mixed per update
    int periods = 3;         // updates queued ahead of the speaker
    bool hrtf = true;
};

}  // namespace engine
