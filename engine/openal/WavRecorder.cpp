/*
 * Renders the binaural loopback device up to the game time asked for, writes each piece to a WAV
 * file and then passes it to the listener. The file's frame count is the only record of progress,
 * so mixing resumes where the last successful write ended.
 */
#include "engine/openal/WavRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/openal/OpenAlAudioDevice.h"
#include "engine/openal/WavFile.h"

namespace engine {
namespace {

constexpr std::int64_t kChunk = 4096;  // frames mixed at a time

}  // namespace

std::unique_ptr<WavRecorder> WavRecorder::Open(const std::string& path, std::string& error) {
    std::shared_ptr<OpenAlAudioDevice> device = OpenAlAudioDevice::OpenBinauralLoopback(error);
    if (!device) return nullptr;
    // Opened after the device, whose rate the file needs; a mixer that cannot be made thus leaves
    // no file behind.
    auto file = WavFile::Open(path, device->Frequency(), error);
    if (!file) return nullptr;
    return std::unique_ptr<WavRecorder>(new WavRecorder(std::move(device), std::move(file)));
}

WavRecorder::WavRecorder(std::shared_ptr<OpenAlAudioDevice> device, std::unique_ptr<WavFile> file)
    : device_(std::move(device)), file_(std::move(file)), scratch_(static_cast<std::size_t>(kChunk) * 2) {}

WavRecorder::~WavRecorder() { Close(); }

std::shared_ptr<AudioDevice> WavRecorder::Mixer() { return device_; }

void WavRecorder::RecordUntil(double seconds) {
    // Counted from the run's start, so frame lengths that do not divide the rate gather no drift.
    const auto target = static_cast<std::int64_t>(std::llround(seconds * device_->Frequency()));
    while (file_->Frames() < target) {
        const std::int64_t frames = std::min(kChunk, target - file_->Frames());
        device_->Render(scratch_.data(), static_cast<int>(frames));
        // A failed write leaves Frames() unchanged, so going on would loop for ever; Close reports
        // the failure.
        if (!file_->Write(scratch_.data(), frames)) return;
        Heard(scratch_.data(), static_cast<int>(frames));
    }
}

std::string WavRecorder::Close() { return file_->Close(); }

}  // namespace engine
