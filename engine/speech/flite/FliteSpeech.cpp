#include "engine/speech/flite/FliteSpeech.h"

#include <algorithm>
#include <cstdlib>

#include <flite/flite.h>

#include "engine/audio/VoiceMix.h"
#include "engine/Services.h"
#include "engine/scene/World.h"

extern "C" cst_voice* register_cmu_us_slt(const char* voxdir);
extern "C" void unregister_cmu_us_slt(cst_voice* voice);

namespace engine {

namespace {

// Sentences are synthesised one by one, so that the first is heard while the rest are made.
std::deque<std::string> Sentences(std::string_view text) {
    std::deque<std::string> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        bool end = (c == '.' || c == '?' || c == '!' || c == ';' || c == ':') &&
                   (i + 1 == text.size() || text[i + 1] == ' ' || text[i + 1] == '\n');
        if (!end && i + 1 != text.size()) continue;
        std::string_view s = text.substr(start, i + 1 - start);
        while (!s.empty() && (s.front() == ' ' || s.front() == '\n')) s.remove_prefix(1);
        if (!s.empty()) out.emplace_back(s);
        start = i + 1;
    }
    return out;
}

// The voice's own lead-in of silence is dropped, save a few milliseconds, so speech starts at once.
constexpr float kSilence = 300.0f / 32768.0f;
constexpr double kKeptLead = 0.005;
constexpr const char* kGroup = "Speech";
constexpr double kFirstPiece = 0.08;
constexpr double kPiece = 0.03;

int OnStreamed(const cst_wave* w, int start, int size, int last, cst_audio_streaming_info* asi);

}  // namespace

namespace {
int OnStreamed(const cst_wave* w, int start, int size, int last, cst_audio_streaming_info* asi) {
    return static_cast<FliteSpeech*>(asi->userdata)->Streamed(w->samples + start, size, w->sample_rate, last != 0);
}
}  // namespace

FliteSpeech::FliteSpeech() {
    flite_init();
    flite_ = register_cmu_us_slt(nullptr);
    if (flite_) {
        cst_audio_streaming_info* asi = new_audio_streaming_info();
        asi->min_buffsize = 256;
        asi->asc = OnStreamed;
        asi->userdata = this;
        feat_set(flite_->features, "streaming_info", audio_streaming_info_val(asi));
    }
    worker_ = std::thread([this] { Work(); });
}

FliteSpeech::~FliteSpeech() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    worker_.join();
    // The world may be going too: only the device the voice was made on, if it still lives.
    if (auto life = deviceLife_.lock(); life && life->alive && voice_ != AudioDevice::kNoVoice) device_->DestroyVoice(voice_);
    if (flite_) unregister_cmu_us_slt(flite_);
}

void FliteSpeech::Speak(std::string_view text, bool interrupt) {
    if (interrupt) Stop();
    auto sentences = Sentences(text);
    if (sentences.empty()) return;
    NoteSaid(text);
    {
        std::lock_guard lock(mutex_);
        for (auto& s : sentences) toSay_.push_back({generation_, std::move(s), &s == &sentences.front()});
    }
    wake_.notify_one();
}

void FliteSpeech::Stop() {
    {
        std::lock_guard lock(mutex_);
        ++generation_;  // what the worker is making now is thrown away
        toSay_.clear();
        ready_.clear();
    }
    if (AudioDevice* d = Device(); d && voice_ != AudioDevice::kNoVoice) d->Stop(voice_, {"Speech"});
}

bool FliteSpeech::IsSpeaking() const {
    {
        std::lock_guard lock(mutex_);
        if ((busy_ && busyGeneration_ == generation_) || !toSay_.empty() || !ready_.empty()) return true;
    }
    AudioDevice* d = Device();
    return d && voice_ != AudioDevice::kNoVoice && d->IsPlaying(voice_);
}

bool FliteSpeech::Synthesising() const {
    std::lock_guard lock(mutex_);
    return (busy_ && busyGeneration_ == generation_) || !toSay_.empty();
}

void FliteSpeech::SetVolume(float volume) {
    SpeechDevice::SetVolume(volume);
    if (AudioDevice* d = Device(); d && voice_ != AudioDevice::kNoVoice) d->SetVolume(voice_, Gain(*d));
}

float FliteSpeech::Gain(const AudioDevice& d) const {
    // The mixer already turns the speech group and the whole mix down; the volume is of full
    // loudness, so a volume above theirs (a question said at full volume) undoes them.
    float mixed = d.MasterVolume() * d.GroupVolume(kGroup);
    return mixed > 0 ? std::min(AudioDevice::kMostVolume, Volume() / mixed) : 0.0f;
}

AudioDevice* FliteSpeech::Device() const {
    if (!World::HasCurrent()) return nullptr;
    AudioDevice* current = World::Current().GetServices().audio.get();
    // A voice belongs to the device it was made on; a new device gets a new voice.
    auto life = deviceLife_.lock();
    if (current != device_ || !life || !life->alive) {
        device_ = current;
        deviceLife_ = current ? current->LifeToken() : nullptr;
        voice_ = AudioDevice::kNoVoice;
    }
    return device_;
}

void FliteSpeech::SetRate(int rate) {
    SpeechDevice::SetRate(rate);
    rate_ = rate;  // from the next sentence on
}

void FliteSpeech::Sync() {
    AudioDevice* d = Device();
    if (!d) return;
    std::deque<Said> pieces;
    {
        std::lock_guard lock(mutex_);
        pieces.swap(ready_);
    }
    for (auto& p : pieces) {
        if (p.generation != generation_) continue;
        if (voice_ == AudioDevice::kNoVoice) {
            voice_ = d->CreateVoice();
            d->SetSpatial(voice_, false);
            VoiceMix mix;
            mix.group = kGroup;  // what ducks under the lessons' lines ducks under it too
            mix.direct = true;
            d->SetMix(voice_, mix);
            d->SetVolume(voice_, Gain(*d));
        }
        d->Append(voice_, std::move(p.samples));
    }
}

void FliteSpeech::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return quit_ || !toSay_.empty(); });
        if (quit_) return;
        Sentence s = std::move(toSay_.front());
        toSay_.pop_front();
        busy_ = true;
        busyGeneration_ = s.generation;
        if (s.generation != making_ || s.opens) firstPiece_ = true;
        lock.unlock();
        Synthesise(s, rate_);
        lock.lock();
        busy_ = false;
    }
}

void FliteSpeech::Synthesise(const Sentence& sentence, int rate) {
    if (!flite_) return;
    // Rate 100 says a text in half the time, -100 in twice the time.
    float stretch = rate >= 0 ? 1.0f / (1.0f + static_cast<float>(std::min(rate, 100)) / 100.0f)
                              : 1.0f + static_cast<float>(std::min(-rate, 100)) / 100.0f;
    feat_set_float(flite_->features, "duration_stretch", stretch);
    making_ = sentence.generation;
    heardYet_ = false;
    piece_ = nullptr;
    if (cst_wave* wave = flite_text_to_wave(sentence.text.c_str(), flite_)) delete_wave(wave);
}

int FliteSpeech::Streamed(const short* samples, int count, int sampleRate, bool last) {
    {
        std::lock_guard lock(mutex_);
        if (making_ != generation_) return CST_AUDIO_STREAM_STOP;  // interrupted: stop making it
    }
    if (!piece_) {
        piece_ = std::make_shared<AudioSamples>();
        piece_->sampleRate = sampleRate;
        piece_->channels = 1;
    }
    int from = 0;
    if (!heardYet_) {
        while (from < count && std::abs(samples[from]) / 32768.0f < kSilence) ++from;
        if (from < count) {
            heardYet_ = true;
            from = std::max(0, from - static_cast<int>(kKeptLead * sampleRate));
        }
    }
    for (int i = from; i < count; ++i) piece_->data.push_back(samples[i] / 32768.0f);
    // The first piece holds enough to play through a frame or two while the next is made.
    double seconds = static_cast<double>(piece_->data.size()) / sampleRate;
    if (seconds >= (firstPiece_ ? kFirstPiece : kPiece) || (last && !piece_->data.empty())) {
        bool wake = false;
        {
            std::lock_guard lock(mutex_);
            if (making_ == generation_) {
                ready_.push_back({making_, std::move(piece_)});
                wake = firstPiece_;
            }
        }
        piece_ = nullptr;
        firstPiece_ = false;
        if (wake && wakeFirst_) wakeFirst_();
    }
    return CST_AUDIO_STREAM_CONT;
}

}  // namespace engine
