#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "engine/speech/SpeechDevice.h"

namespace engine {

// Speech through the player's own speech-dispatcher server, so that their voice, rate and language
// apply as they do for the desktop's screen reader. The server is spoken to on a worker thread: a
// frame never waits for its replies. A request the server does not take marks the backend failed.
class SpeechDispatcherSpeech : public SpeechDevice {
public:
    // Connects to the server at the unix socket `socketPath`, or with none the user's own (where
    // SPEECHD_ADDRESS or the desktop's default says). None, with `error` set, when no server answers.
    static std::unique_ptr<SpeechDispatcherSpeech> Open(const std::string& socketPath, std::string& error);
    ~SpeechDispatcherSpeech() override;

    void Speak(std::string_view text, bool interrupt) override;
    void Stop() override;
    bool IsSpeaking() const override;
    void SetRate(int rate) override;
    void SetVolume(float volume) override;
    bool Failed() const override;

private:
    enum class Kind { Say, Cancel, Rate, Volume };
    struct Command {
        Kind kind;
        std::string text;
        int value = 0;
    };

    explicit SpeechDispatcherSpeech(void* connection);
    void Push(Command command);
    void Work();
    void Run(const Command& command);
    static void Notified(std::size_t message, std::size_t client, int state);

    void* connection_;  // the library's SPDConnection
    std::size_t client_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Command> commands_;
    bool busy_ = false;
    bool quit_ = false;
    bool failed_ = false;
    std::set<std::size_t> saying_;  // messages the server has taken and not yet ended
    std::set<std::size_t> ended_;   // ended before their number was known
    std::thread worker_;
};

}  // namespace engine
