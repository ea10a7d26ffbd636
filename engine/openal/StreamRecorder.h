#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioRecorder.h"

namespace engine {

class OpenAlAudioDevice;

// The OpenAL loopback device's binaural mix, rendered in step with game time like WavRecorder's
// but handed to a listener stretch by stretch instead of written down: what a run's own ears hear.
class StreamRecorder : public AudioRecorder {
public:
    // None, with `error` set, when OpenAL cannot mix binaurally.
    static std::unique_ptr<StreamRecorder> Open(Listener listener, std::string& error);

    std::shared_ptr<AudioDevice> Mixer() override;
    void RecordUntil(double seconds) override;
    std::string Close() override;
    int Frequency() const;

private:
    explicit StreamRecorder(std::shared_ptr<OpenAlAudioDevice> device);

    std::shared_ptr<OpenAlAudioDevice> device_;
    std::int64_t rendered_ = 0;
    std::vector<float> scratch_;
};

}  // namespace engine
