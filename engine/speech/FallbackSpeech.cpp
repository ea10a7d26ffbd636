#include "engine/speech/FallbackSpeech.h"

#include <chrono>

#include "engine/Log.h"
#include "engine/Trace.h"

namespace engine {

FallbackSpeech::FallbackSpeech(std::unique_ptr<SpeechDevice> first, std::unique_ptr<SpeechDevice> second)
    : first_(std::move(first)), second_(std::move(second)) {}

FallbackSpeech::~FallbackSpeech() {
    {
        std::lock_guard lock(retryMutex_);
        quit_ = true;
    }
    retryWake_.notify_all();
    if (retry_.joinable()) retry_.join();
}

void FallbackSpeech::ReopenFirst(Reopen reopen, std::function<std::string()> back, double seconds) {
    if (retry_.joinable() || !reopen) return;
    reopen_ = std::move(reopen);
    back_ = std::move(back);
    retrySeconds_ = seconds;
    wanted_ = !first_ || first_->Failed();
    retry_ = std::thread([this] { Retry(); });
}

// Opening waits for the server's answer, which a frame must not.
void FallbackSpeech::Retry() {
    std::unique_lock lock(retryMutex_);
    const auto every = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(retrySeconds_));
    for (;;) {
        retryWake_.wait_for(lock, every, [this] { return quit_; });
        if (quit_) return;
        if (!wanted_ || reopened_) continue;
        lock.unlock();
        std::unique_ptr<SpeechDevice> opened = reopen_();
        lock.lock();
        if (opened && !opened->Failed()) {
            reopened_ = std::move(opened);
            wanted_ = false;
        }
    }
}

void FallbackSpeech::TakeReopened() {
    if (!retry_.joinable()) return;
    std::unique_ptr<SpeechDevice> opened;
    {
        std::lock_guard lock(retryMutex_);
        if (!reopened_ && !wanted_ && first_ && first_->Failed()) wanted_ = true;
        opened = std::move(reopened_);
    }
    if (!opened) return;
    // The built-in voice falls silent, so two voices never talk at once; the server has the rest.
    if (second_ && !preferSecond_) second_->Stop();
    opened->SetRate(Rate());
    opened->SetVolume(Volume());
    first_ = std::move(opened);
    switched_ = false;
    Log::Info("speech: the speech server answers again and speaks");
    if (preferSecond_) return;
    // Asked for as any announcement is, so that it is traced and captioned.
    if (std::string back = back_ ? back_() : std::string(); !back.empty()) Speak(back, true);
}

SpeechDevice* FallbackSpeech::Active() const {
    bool firstUsable = first_ && !first_->Failed() && !preferSecond_;
    if (firstUsable) return first_.get();
    if (second_ && !second_->Failed()) return second_.get();
    return nullptr;
}

void FallbackSpeech::SwitchIfFailed() {
    // switched_ lets this through once; without it, each later Sync would say the last text again.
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
    // The silent device gets the setting too, so a voice that takes over already has it.
    if (first_) first_->SetRate(rate);
    if (second_) second_->SetRate(rate);
}

void FallbackSpeech::SetVolume(float volume) {
    SpeechDevice::SetVolume(volume);
    if (first_) first_->SetVolume(volume);
    if (second_) second_->SetVolume(volume);
}

void FallbackSpeech::Sync() {
    TakeReopened();
    if (first_) first_->Sync();
    SwitchIfFailed();
    if (second_) second_->Sync();
}

bool FallbackSpeech::Failed() const { return Active() == nullptr; }

void FallbackSpeech::PreferSecond(bool prefer) {
    if (prefer == preferSecond_) return;
    // The one left falls silent, so two voices never talk at once.
    if (SpeechDevice* d = Active()) d->Stop();
    // Changed only after the Stop above: Active() reads this flag and would otherwise name the
    // device taking over.
    preferSecond_ = prefer;
}

}  // namespace engine
