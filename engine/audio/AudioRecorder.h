#pragma once

#include <memory>
#include <string>

namespace engine {

class AudioDevice;

// Mixes a run's sound and writes it down in step with game time, for runs that have no speaker.
class AudioRecorder {
public:
    virtual ~AudioRecorder() = default;

    // The device to tell every request to (see MirroredAudioDevice).
    virtual std::shared_ptr<AudioDevice> Mixer() = 0;
    // Mixes and writes the sound up to `seconds` into the run; a time already written does nothing.
    virtual void RecordUntil(double seconds) = 0;
    // Finishes the recording; the problem, or empty when it is complete.
    virtual std::string Close() = 0;
};

}  // namespace engine
