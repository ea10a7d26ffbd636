#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/speech/SpeechDevice.h"

namespace engine {

// Speaks through a first choice while it works and through a second once it fails: the player's
// own speech server, with the built-in voice behind it. The text the first one failed on is said
// again by the second, so nothing is lost at the switch. Given a way to open the first again, it
// tries every few seconds while the first is gone, and speaks through it once it answers.
class FallbackSpeech : public SpeechDevice {
public:
    using Reopen = std::function<std::unique_ptr<SpeechDevice>()>;

    // Either may be none; with neither, nothing is said.
    FallbackSpeech(std::unique_ptr<SpeechDevice> first, std::unique_ptr<SpeechDevice> second);
    ~FallbackSpeech() override;

    // While the first is gone (or was never there), `reopen` is tried on a thread of its own every
    // `seconds`; a first it gives takes over at the next Sync and says `back()` once, the words
    // read then (they may come from content loaded after this call).
    void ReopenFirst(Reopen reopen, std::function<std::string()> back, double seconds = 3.0);

    void Speak(std::string_view text, bool interrupt) override;
    void Stop() override;
    bool IsSpeaking() const override;
    void SetRate(int rate) override;
    void SetVolume(float volume) override;
    void Sync() override;
    bool Failed() const override;

    // The built-in voice only (true), or the first choice while it works (false).
    void PreferSecond(bool prefer);
    // The backend that speaks now; none when neither can.
    SpeechDevice* Active() const;
    const SpeechDevice* First() const { return first_.get(); }
    const SpeechDevice* Second() const { return second_.get(); }

private:
    void SwitchIfFailed();
    void TakeReopened();
    void Retry();

    std::unique_ptr<SpeechDevice> first_;
    std::unique_ptr<SpeechDevice> second_;
    bool preferSecond_ = false;
    bool switched_ = false;
    std::string lastText_;

    Reopen reopen_;
    std::function<std::string()> back_;
    double retrySeconds_ = 3.0;
    std::mutex retryMutex_;
    std::condition_variable retryWake_;
    bool wanted_ = false;  // the first is gone: the thread tries to open it again
    bool quit_ = false;
    std::unique_ptr<SpeechDevice> reopened_;  // opened, not yet taken at a Sync
    std::thread retry_;
};

}  // namespace engine
