#pragma once

#include <string>
#include <string_view>

namespace engine {

// Where spoken announcements go: the screens and the HUD say what a player who cannot see needs
// to know. A backend speaks off the frame thread; nothing here may block a frame.
class SpeechDevice {
public:
    SpeechDevice() = default;
    virtual ~SpeechDevice() = default;
    SpeechDevice(const SpeechDevice&) = delete;
    SpeechDevice& operator=(const SpeechDevice&) = delete;

    // Queues `text` after what is being said, or with `interrupt` cuts that off and says it now.
    virtual void Speak(std::string_view text, bool interrupt) = 0;
    // Falls silent and forgets what was queued.
    virtual void Stop() = 0;
    // From a Speak until the last queued text has been said.
    virtual bool IsSpeaking() const = 0;

    // Words a minute relative to the backend's own pace: -100 (slowest) to 100 (fastest).
    virtual void SetRate(int rate) { rate_ = rate; }
    int Rate() const { return rate_; }
    // 0..1 of the backend's full loudness.
    virtual void SetVolume(float volume) { volume_ = volume; }
    float Volume() const { return volume_; }

    // Once a frame on the frame thread, before the audio device's sync: what a worker has made is
    // handed to the devices here.
    virtual void Sync() {}
    // True once the backend can no longer speak (its server has gone); a caller turns to another.
    virtual bool Failed() const { return false; }

    // `text` with every byte that does not belong to a well-formed UTF-8 sequence left out (a
    // stray byte, an overlong or surrogate form, a code past U+10FFFF): a server that reads UTF-8
    // may refuse a whole message, or the connection, over one.
    static std::string ValidUtf8(std::string_view text);

    // The last text given to Speak, for captions while IsSpeaking.
    const std::string& LastSaid() const { return lastSaid_; }

protected:
    // Each backend's Speak notes its text here.
    void NoteSaid(std::string_view text) { lastSaid_ = text; }

private:
    std::string lastSaid_;
    int rate_ = 0;
    float volume_ = 1.0f;
};

}  // namespace engine
