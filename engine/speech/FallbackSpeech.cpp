#include "engine/speech/FallbackSpeech.h"

#include "engine/Log.h"
#include "engine/Trace.h"

namespace engine {

FallbackSpeech::FallbackSpeech(std::unique_ptr<SpeechDevice> first, std::unique_ptr<SpeechDevice> second)
    : first_(std::move(first)), second_(std::move(second)) {}

SpeechDevice* FallbackSpeech::Active() const {
    bool firstUsable = first_ && !first_->Failed() && !preferSecond_;
    if (firstUsable) return first_.get();
    if (second_ && !second_->Failed()) return second_.get();
    return nullptr;
}

void FallbackSpeech::SwitchIfFailed() {
    if (switched_ || !first_ || !first_->Failed()) return;
    switched_ = true;
    Log::Info("speech: the speech server is gone; the built-in voice speaks");
    // What the server was given last may never have been said.
    if (!preferSecond_ && second_ && !lastText_.empty()) second_->Speak(lastText_, true);
}

void FallbackSpeech::Speak(std::string_view text, bool interrupt) {
    if (text.empty()) return;
    // A window's trace tells what was asked for as a headless run's does, whichever voice says it.
    Trace::Emit("speech", {{"text", text}, {"interrupt", interrupt}});
    lastText_ = std::string(text);
    NoteSaid(text);
    SwitchIfFailed();
    if (SpeechDevice* d = Active()) d->Speak(text, interrupt);
}

void FallbackSpeech::Stop() {
    if (first_) first_->Stop();
    if (second_) second_->Stop();
}

bool FallbackSpeech::IsSpeaking() const {
    const SpeechDevice* d = Active();
    return d && d->IsSpeaking();
}

void FallbackSpeech::SetRate(int rate) {
    SpeechDevice::SetRate(rate);
    if (first_) first_->SetRate(rate);
    if (second_) second_->SetRate(rate);
}

void FallbackSpeech::SetVolume(float volume) {
    SpeechDevice::SetVolume(volume);
    if (first_) first_->SetVolume(volume);
    if (second_) second_->SetVolume(volume);
}

void FallbackSpeech::Sync() {
    if (first_) first_->Sync();
    SwitchIfFailed();
    if (second_) second_->Sync();
}

bool FallbackSpeech::Failed() const { return Active() == nullptr; }

void FallbackSpeech::PreferSecond(bool prefer) {
    if (prefer == preferSecond_) return;
    // The one left falls silent, so two voices never talk at once.
    if (SpeechDevice* d = Active()) d->Stop();
    preferSecond_ = prefer;
}

}  // namespace engine
