/*
 * Writes interleaved stereo float frames to a 16-bit WAV through libsndfile. The first short write
 * latches a failure: later writes are refused, and Close, which the destructor also calls, reports
 * it.
 */
#include "engine/openal/WavFile.h"

#include <sndfile.h>

namespace engine {

std::unique_ptr<WavFile> WavFile::Open(const std::string& path, int frequency, std::string& error) {
    SF_INFO info{};
    info.samplerate = frequency;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        // No handle exists here, so libsndfile is asked for its last opening error.
        error = sf_strerror(nullptr);
        return nullptr;
    }
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    return std::unique_ptr<WavFile>(new WavFile(file, path));
}

WavFile::~WavFile() { Close(); }

bool WavFile::Write(const float* frames, std::int64_t count) {
    if (!file_ || failed_) return false;
    if (sf_writef_float(file_, frames, count) != count) {
        failed_ = true;
        return false;
    }
    written_ += count;
    return true;
}

std::string WavFile::Close() {
    if (!file_) return failed_ ? "cannot write '" + path_ + "'" : std::string();
    // The error text belongs to the open handle, so it is taken before sf_close frees it.
    std::string problem = failed_ ? "cannot write '" + path_ + "': " + sf_strerror(file_) : std::string();
    if (sf_close(file_) != 0 && problem.empty()) problem = "cannot finish '" + path_ + "'";
    file_ = nullptr;
    return problem;
}

}  // namespace engine
