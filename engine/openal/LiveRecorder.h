#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class OpenAlAudioDevice;
class WavFile;

// A window's recording of its own sound: a loopback device's mix, pulled in wall-clock time by the
// speaker as it plays (or, with none pulling, by a thread of its own at the same pace) and written
// to a WAV file as it is heard, silences included. One mix feeds both, so the file is what the
// speaker got, not a second mix that may differ.
class LiveRecorder {
public:
    // `device` is a loopback device that outlives the recorder. None, with `error` set, when the
    // file cannot be written.
    static std::unique_ptr<LiveRecorder> Open(OpenAlAudioDevice& device, const std::string& path, std::string& error);
    ~LiveRecorder();
    LiveRecorder(const LiveRecorder&) = delete;
    LiveRecorder& operator=(const LiveRecorder&) = delete;

    // Mixes the next `frames` stereo frames into `out` and keeps them for the file; on the
    // speaker's own thread, which must not wait for a disk.
    void Pull(float* out, int frames);
    // With no speaker to pull, the recorder mixes in step with the wall clock itself.
    void PaceItself();
    // Stops mixing (no Pull may follow) and finishes the file; the problem, or empty.
    std::string Close();

private:
    LiveRecorder(OpenAlAudioDevice& device, std::unique_ptr<WavFile> file);
    void Pace();
    void Write();

    OpenAlAudioDevice& device_;
    std::unique_ptr<WavFile> file_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<float> pending_;  // mixed, not yet written
    std::vector<float> writing_;
    std::atomic<bool> closing_ = false;
    std::atomic<bool> failed_ = false;  // a write failed: the file keeps nothing more
    bool closed_ = false;
    std::string problem_;
    std::thread pacer_;
    std::thread writer_;
};

}  // namespace engine
