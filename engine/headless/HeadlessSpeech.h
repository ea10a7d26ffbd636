#pragma once

#include <string>

#include "engine/speech/SpeechDevice.h"

namespace engine {

// Speaks into the trace: every request is a "speech" record, and a text lasts as long as a voice
// at the set rate would take to say it, reckoned in the current world's game time.
class HeadlessSpeech : public SpeechDevice {
public:
    // Characters a second at rate 0, about 170 words a minute.
    static constexpr double kCharactersPerSecond = 15.0;

    void Speak(std::string_view text, bool interrupt) override;
    void Stop() override;
    bool IsSpeaking() const override;

    const std::string& LastText() const { return lastText_; }

private:
    double Now() const;

    double endsAt_ = 0;
    std::string lastText_;
};

}  // namespace engine
