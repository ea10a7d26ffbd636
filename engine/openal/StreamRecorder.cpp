/*
 * Renders the binaural loopback device up to the game time asked for and gives each mixed piece to
 * the listener, writing nothing to disk. The device mixes only when told to, so a sound must be
 * requested before the call that renders past its time.
 */
#include "engine/openal/StreamRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/openal/OpenAlAudioDevice.h"

namespace engine {
namespace {

constexpr std::int64_t kStreamChunk = 4096;  // frames mixed at a time

}  // namespace

std::unique_ptr<StreamRecorder> StreamRecorder::Open(Listener listener, std::string& error) {
    std::shared_ptr<OpenAlAudioDevice> device = OpenAlAudioDevice::OpenBinauralLoopback(error);
    if (!device) return nullptr;
    auto recorder = std::unique_ptr<StreamRecorder>(new StreamRecorder(std::move(device)));
    recorder->Listen(std::move(listener));
    return recorder;
}

StreamRecorder::StreamRecorder(std::shared_ptr<OpenAlAudioDevice> device)
    : device_(std::move(device)), scratch_(static_cast<std::size_t>(kStreamChunk) * 2) {}

std::shared_ptr<AudioDevice> StreamRecorder::Mixer() { return device_; }

int StreamRecorder::Frequency() const { return device_->Frequency(); }

void StreamRecorder::RecordUntil(double seconds) {
    // Counted from the run's start, as WavRecorder counts, so both hear the same samples.
    const auto target = static_cast<std::int64_t>(std::llround(seconds * device_->Frequency()));
    // A time already rendered adds nothing. At 48000 Hz, 0.2 s asked for after 800 frames leaves
    // 8800, mixed as 4096, 4096 and 608.
    while (rendered_ < target) {
        const std::int64_t frames = std::min(kStreamChunk, target - rendered_);
        device_->Render(scratch_.data(), static_cast<int>(frames));
        rendered_ += frames;
        Heard(scratch_.data(), static_cast<int>(frames));
    }
}

std::string StreamRecorder::Close() { return {}; }

}  // namespace engine
