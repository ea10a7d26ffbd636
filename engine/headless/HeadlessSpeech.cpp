/*
 * Models speech by one number, the time the last text would end: Speak moves it on, Stop sets it
 * to now and IsSpeaking compares it with the clock.
 */
#include "engine/headless/HeadlessSpeech.h"

#include <algorithm>

#include "engine/Trace.h"
#include "engine/scene/World.h"

namespace engine {

double HeadlessSpeech::Now() const { return World::HasCurrent() ? World::Current().UnscaledTime() : 0.0; }

void HeadlessSpeech::Speak(std::string_view text, bool interrupt) {
    if (text.empty()) return;
    Trace::Emit("speech", {{"text", text}, {"interrupt", interrupt}});
    lastText_.assign(text);
    Spoken.Raise(text);
    NoteSaid(text);
    // Rate 100 says a text in half the time, -100 in twice the time.
    double pace = kCharactersPerSecond * std::clamp(1.0 + Rate() / 100.0 * (Rate() > 0 ? 1.0 : 0.5), 0.5, 2.0);
    double now = Now();
    // At rate 0, 30 bytes take 2 s: asked at 5 with speech ending at 6, they end at 8, or at 7
    // when interrupting.
    double start = interrupt ? now : std::max(now, endsAt_);
    endsAt_ = start + static_cast<double>(text.size()) / pace;
}

void HeadlessSpeech::Stop() { endsAt_ = Now(); }

bool HeadlessSpeech::IsSpeaking() const { return Now() < endsAt_; }

}  // namespace engine
