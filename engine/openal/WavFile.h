#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct sf_private_tag;

namespace engine {

// A 16-bit stereo WAV file being written from float frames (left, right); loud moments flatten at
// full scale rather than wrap round.
class WavFile {
public:
    // None, with `error` set, when the file cannot be written.
    static std::unique_ptr<WavFile> Open(const std::string& path, int frequency, std::string& error);
    ~WavFile();
    WavFile(const WavFile&) = delete;
    WavFile& operator=(const WavFile&) = delete;

    // False once a write has failed; nothing more is written then.
    bool Write(const float* frames, std::int64_t count);
    std::int64_t Frames() const { return written_; }
    // Finishes the file; the problem, or empty when it is complete.
    std::string Close();

private:
    WavFile(sf_private_tag* file, std::string path) : file_(file), path_(std::move(path)) {}

    sf_private_tag* file_;
    std::string path_;
    std::int64_t written_ = 0;
    bool failed_ = false;
};

}  // namespace engine
