#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/audio/AudioSamples.h"
#include "engine/audio/AudioDevice.h"
#include "engine/speech/SpeechDevice.h"

struct cst_voice_struct;

namespace engine {

// The built-in voice: flite's female US voice, the lessons' speaker, synthesised on a worker thread
// and played through the current world's audio device as a voice inside the listener's head. The
// sound is handed over in pieces as it is made, so speech starts before a sentence is finished; a
// frame only appends the pieces made since the last.
class FliteSpeech : public SpeechDevice {
public:
    FliteSpeech();
    ~FliteSpeech() override;

    void Speak(std::string_view text, bool interrupt) override;
    void Stop() override;
    bool IsSpeaking() const override;
    void SetRate(int rate) override;
    void SetVolume(float volume) override;
    void Sync() override;

    // `wake` is called on the worker as a text's first sound is ready, so that a front end that
    // sleeps between frames runs the next one at once and the words start without waiting for it.
    void WakeOnFirstSound(std::function<void()> wake) { wakeFirst_ = std::move(wake); }

    // Sentences waiting for the worker or being synthesised; for measures.
    bool Synthesising() const;
    // The device's voice that speaks; kNoVoice before the first sentence.
    AudioDevice::Voice Voice() const { return voice_; }

    // flite's streaming callback, on the worker: gathers a piece and hands it over when it is long
    // enough. Returns flite's stop when what is being made was interrupted.
    int Streamed(const short* samples, int count, int sampleRate, bool last);

private:
    struct Sentence {
        std::uint64_t generation;
        std::string text;
        bool opens = false;  // the first of a text: its first piece is the longer, and wakes
    };
    struct Said {
        std::uint64_t generation;
        std::shared_ptr<const AudioSamples> samples;
    };

    void Work();
    void Synthesise(const Sentence& sentence, int rate);
    AudioDevice* Device() const;
    float Gain(const AudioDevice& device) const;

    cst_voice_struct* flite_ = nullptr;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Sentence> toSay_;
    std::deque<Said> ready_;
    std::uint64_t generation_ = 0;
    bool busy_ = false;
    std::uint64_t busyGeneration_ = 0;
    bool quit_ = false;
    std::atomic<int> rate_ = 0;
    std::function<void()> wakeFirst_;  // set before the first Speak
    std::thread worker_;

    // The worker's piece in the making.
    std::uint64_t making_ = 0;
    bool heardYet_ = false;  // within the sentence: leading silence is dropped until then
    bool firstPiece_ = true;
    std::shared_ptr<AudioSamples> piece_;

    // The frame thread's side.
    mutable AudioDevice* device_ = nullptr;
    mutable std::weak_ptr<detail::Life> deviceLife_;
    mutable AudioDevice::Voice voice_ = AudioDevice::kNoVoice;
};

}  // namespace engine
