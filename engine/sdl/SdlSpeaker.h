#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

// The system's sound output through SDL, playing a mix it pulls as it plays: float stereo frames
// (left, right) at the rate asked for, SDL converting where the output differs.
class SdlSpeaker {
public:
    using Pull = std::function<void(float* out, int frames)>;

    // None, with `problem` set, when SDL opens no output, or only its dummy one, which plays
    // nothing and keeps no time of its own.
    static std::unique_ptr<SdlSpeaker> Open(int frequency, int frames, Pull pull, std::string& problem);
    // No pull follows.
    ~SdlSpeaker();
    SdlSpeaker(const SdlSpeaker&) = delete;
    SdlSpeaker& operator=(const SdlSpeaker&) = delete;

private:
    SdlSpeaker() = default;
    static void Fill(void* self, unsigned char* stream, int bytes);

    unsigned device_ = 0;
    Pull pull_;
};

}  // namespace engine
