#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

class AudioDevice;

// Mixes a run's sound and writes it down in step with game time, for runs that have no speaker.
class AudioRecorder {
public:
    // Interleaved stereo frames as they are mixed, in order and without gaps; the pointer is good
    // only for the call.
    using Listener = std::function<void(const float* frames, int count)>;

    virtual ~AudioRecorder() = default;

    // The device to tell every request to (see MirroredAudioDevice).
    virtual std::shared_ptr<AudioDevice> Mixer() = 0;
    // Mixes and writes the sound up to `seconds` into the run; a time already written does nothing.
    virtual void RecordUntil(double seconds) = 0;
    // Finishes the recording; the problem, or empty when it is complete.
    virtual std::string Close() = 0;
    // From now on every stretch mixed is also handed to `listener`: what is written is what it hears.
    void Listen(Listener listener) { listener_ = std::move(listener); }

protected:
    void Heard(const float* frames, int count) const {
        if (listener_) listener_(frames, count);
    }

private:
    Listener listener_;
};

}  // namespace engine
