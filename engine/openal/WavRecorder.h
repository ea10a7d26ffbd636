#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioRecorder.h"

namespace engine {

class OpenAlAudioDevice;
class WavFile;

// The OpenAL loopback device's binaural mix, written as 16-bit stereo WAV at its rate.
class WavRecorder : public AudioRecorder {
public:
    // None, with `error` set, when the file cannot be written or OpenAL cannot mix.
    static std::unique_ptr<WavRecorder> Open(const std::string& path, std::string& error);
    ~WavRecorder() override;

    std::shared_ptr<AudioDevice> Mixer() override;
    void RecordUntil(double seconds) override;
    std::string Close() override;

private:
    WavRecorder(std::shared_ptr<OpenAlAudioDevice> device, std::unique_ptr<WavFile> file);

    std::shared_ptr<OpenAlAudioDevice> device_;
    std::unique_ptr<WavFile> file_;
    std::vector<float> scratch_;
};

}  // namespace engine
