#pragma once

namespace engine {

// How the OpenAL device mixes. A play request waits for the next update and then behind the queued
// ones, at most periods × periodFrames frames: 8 ms at these defaults, so that with the wait for the
// frame that reads the input a cut or a head turn is heard within 25 ms. 128-frame updates ran
// 32 voices beside the game's frames without an underrun, as 256 did.
struct OpenAlOptions {
    int frequency = 48000;   // the HRTF data set must exist for this rate
    int periodFrames = 128;  // frames mixed per update
    int periods = 3;         // updates queued ahead of the speaker
    bool hrtf = true;
};

}  // namespace engine
