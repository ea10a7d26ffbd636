#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioRecorder.h"

struct sf_private_tag;

namespace engine {

class OpenAlAudioDevice;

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
    WavRecorder(std::shared_ptr<OpenAlAudioDevice> device, sf_private_tag* file, std::string path);

    std::shared_ptr<OpenAlAudioDevice> device_;
    sf_private_tag* file_;
    std::string path_;
    std::int64_t written_ = 0;  // frames
    bool failed_ = false;
    std::vector<float> scratch_;
};

}  // namespace engine
