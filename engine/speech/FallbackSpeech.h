#pragma once

#include <memory>
#include <string>

#include "engine/speech/SpeechDevice.h"

namespace engine {

// Speaks through a first choice while it works and through a second once it fails: the player's
// own speech server, with the built-in voice behind it. The text the first one failed on is said
// again by the second, so nothing is lost at the switch.
class FallbackSpeech : public SpeechDevice {
public:
    // Either may be none; with neither, nothing is said.
    FallbackSpeech(std::unique_ptr<SpeechDevice> first, std::unique_ptr<SpeechDevice> second);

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

    std::unique_ptr<SpeechDevice> first_;
    std::unique_ptr<SpeechDevice> second_;
    bool preferSecond_ = false;
    bool switched_ = false;
    std::string lastText_;
};

}  // namespace engine
