/*
 * Renders a loopback device's mix on demand and writes it to a WAV file, so recording keeps to the
 * time it is given, not to the wall clock. Open makes the device before the file, so when OpenAL
 * cannot mix no file is touched. Sounds are played on the device that Mixer returns, and
 * RecordUntil, called with rising run times, renders just the frames still missing. The first
 * short write ends the recording, and Close reports it.
 */
#include "engine/openal/WavRecorder.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

#include "engine/openal/OpenAlAudioDevice.h"

namespace engine {
namespace {

constexpr std::int64_t kChunk = 4096;  // frames mixed at a time

}  // namespace

std::unique_ptr<WavRecorder> WavRecorder::Open(const std::string& path, std::string& error) {
    std::shared_ptr<OpenAlAudioDevice> device = OpenAlAudioDevice::OpenLoopback();
    if (!device) {
        error = "OpenAL cannot make a loopback device";
        return nullptr;
    }
    if (!device->HrtfOn()) {
        error = "OpenAL mixes without HRTF here (is libopenal-data installed?)";
        return nullptr;
    }
    SF_INFO info{};
    info.samplerate = device->Frequency();
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        // With no handle to ask, libsndfile gives the error of the failed open.
        error = sf_strerror(nullptr);
        return nullptr;
    }
    // Loud moments flatten at full scale rather than wrap round.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    return std::unique_ptr<WavRecorder>(new WavRecorder(std::move(device), file, path));
}

WavRecorder::WavRecorder(std::shared_ptr<OpenAlAudioDevice> device, SNDFILE* file, std::string path)
    : device_(std::move(device)), file_(file), path_(std::move(path)), scratch_(static_cast<std::size_t>(kChunk) * 2) {}

WavRecorder::~WavRecorder() { Close(); }

std::shared_ptr<AudioDevice> WavRecorder::Mixer() { return device_; }

void WavRecorder::RecordUntil(double seconds) {
    if (!file_ || failed_) return;
    // Counted from the run's start, so frame lengths that do not divide the rate gather no drift.
    const auto target = static_cast<std::int64_t>(std::llround(seconds * device_->Frequency()));
    // At 48000 Hz a step of 1/60 s adds 800 frames in one pass, and one second takes eleven full
    // chunks and one of 2944. A time already reached writes nothing.
    while (written_ < target) {
        const std::int64_t frames = std::min(kChunk, target - written_);
        device_->Render(scratch_.data(), static_cast<int>(frames));
        if (sf_writef_float(file_, scratch_.data(), frames) != frames) {
            failed_ = true;
            return;
        }
        written_ += frames;
    }
}

std::string WavRecorder::Close() {
    // A repeated Close, the destructor's included, has no handle left but still tells of a failed
    // write.
    if (!file_) return failed_ ? "cannot write '" + path_ + "'" : std::string();
    // The error text is read before sf_close, which frees the handle it belongs to.
    std::string problem = failed_ ? "cannot write '" + path_ + "': " + sf_strerror(file_) : std::string();
    if (sf_close(file_) != 0 && problem.empty()) problem = "cannot finish '" + path_ + "'";
    file_ = nullptr;
    return problem;
}

}  // namespace engine
