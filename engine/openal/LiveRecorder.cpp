/*
 * Renders the device's sound block by block and saves it to a file as it goes. Pull renders and
 * appends to a buffer under the mutex, called from outside or by the recorder's own pacing thread;
 * a writer thread swaps that buffer out and writes it with the lock released, so a slow disk
 * doesn't hold up rendering. Close ends the pacer first and the writer last.
 */
#include "engine/openal/LiveRecorder.h"

#include <algorithm>
#include <chrono>

#include "engine/openal/OpenAlAudioDevice.h"
#include "engine/openal/WavFile.h"

namespace engine {
namespace {

constexpr int kPaceFrames = 128;  // as the speaker's updates, so a sound starts as soon in the file
constexpr auto kWriteEvery = std::chrono::milliseconds(50);

}  // namespace

std::unique_ptr<LiveRecorder> LiveRecorder::Open(OpenAlAudioDevice& device, const std::string& path, std::string& error) {
    auto file = WavFile::Open(path, device.Frequency(), error);
    if (!file) return nullptr;
    return std::unique_ptr<LiveRecorder>(new LiveRecorder(device, std::move(file)));
}

LiveRecorder::LiveRecorder(OpenAlAudioDevice& device, std::unique_ptr<WavFile> file)
    : device_(device), file_(std::move(file)) {
    // Started in the body, once every member is built, since Write uses the mutex and the file.
    writer_ = std::thread([this] { Write(); });
}

LiveRecorder::~LiveRecorder() { Close(); }

void LiveRecorder::Pull(float* out, int frames) {
    if (frames <= 0) return;
    if (closing_) return std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * 2, 0.0f);
    device_.Render(out, frames);
    if (failed_) return;  // the speaker plays on without the file
    std::lock_guard lock(mutex_);
    pending_.insert(pending_.end(), out, out + static_cast<std::ptrdiff_t>(frames) * 2);
}

void LiveRecorder::PaceItself() {
    if (!pacer_.joinable() && !closing_) pacer_ = std::thread([this] { Pace(); });
}

void LiveRecorder::Pace() {
    using Clock = std::chrono::steady_clock;
    std::vector<float> scratch(static_cast<std::size_t>(kPaceFrames) * 2);
    const double frequency = std::max(1, device_.Frequency());
    // Frames owed are counted from the start, so the file keeps the wall clock's pace however the
    // sleeps fall.
    const auto start = Clock::now();
    long long done = 0;
    while (!closing_) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        const auto owed = static_cast<long long>(elapsed * frequency);
        // At 48000 Hz, 10 ms owe 480 frames: three blocks make 384, and the fourth waits until 512
        // are due. Checking closing_ per block keeps a backlog from delaying Close.
        for (; done + kPaceFrames <= owed && !closing_; done += kPaceFrames) Pull(scratch.data(), kPaceFrames);
        std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                                  static_cast<double>(done + kPaceFrames) / frequency)));
    }
}

void LiveRecorder::Write() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // Pull doesn't notify, so the timeout is what picks up new samples; only Close wakes the
        // writer early.
        wake_.wait_for(lock, kWriteEvery, [this] { return closed_; });
        writing_.swap(pending_);
        // Read under the same lock as the swap, so samples appended before closed_ was set are in
        // this last batch.
        bool last = closed_;
        lock.unlock();
        if (!writing_.empty() && !file_->Write(writing_.data(), static_cast<std::int64_t>(writing_.size() / 2)))
            failed_ = true;
        writing_.clear();
        if (last) return;
        lock.lock();
    }
}

std::string LiveRecorder::Close() {
    // The writer is joined only once, so a repeated call, such as the destructor's, returns the
    // first result.
    if (!writer_.joinable()) return problem_;
    closing_ = true;
    // Joined before closed_ is set, or the pacer could append a block after the writer's last
    // swap.
    if (pacer_.joinable()) pacer_.join();
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    wake_.notify_all();
    writer_.join();
    problem_ = file_->Close();
    return problem_;
}

}  // namespace engine
