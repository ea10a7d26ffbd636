#include "engine/speech/speechd/SpeechDispatcherSpeech.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <vector>

#include <libspeechd.h>

namespace engine {

namespace {

// The server's notifications name the client, not the connection.
std::mutex registryMutex;
// Plain pointers, guarded by registryMutex; the constructor adds each object and the destructor
// takes it out.
std::vector<SpeechDispatcherSpeech*> registry;

SPDConnection* Connection(void* c) { return static_cast<SPDConnection*>(c); }

}  // namespace

std::unique_ptr<SpeechDispatcherSpeech> SpeechDispatcherSpeech::Open(const std::string& socketPath, std::string& error) {
    // A server that goes away must fail the next request, not end the game on a broken pipe.
    struct sigaction current {};
    // The signal setting is process-wide, so it is changed only from the default; a handler the
    // program installed itself stays.
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) std::signal(SIGPIPE, SIG_IGN);

    SPDConnectionAddress address{};
    // The address field takes a mutable pointer, so it points into this copy, which must outlive
    // the spd_open2 call.
    std::string path = socketPath;
    address.method = SPD_METHOD_UNIX_SOCKET;
    address.unix_socket_name = path.data();
    char* why = nullptr;
    // Never started here: a server the player does not run is not theirs to configure.
    SPDConnection* c = spd_open2("Velkaro", "main", nullptr, SPD_MODE_THREADED, socketPath.empty() ? nullptr : &address,
                                 0, &why);
    if (!c) {
        error = why ? why : "speech-dispatcher did not answer";
        std::free(why);
        return nullptr;
    }
    std::free(why);
    return std::unique_ptr<SpeechDispatcherSpeech>(new SpeechDispatcherSpeech(c));
}

SpeechDispatcherSpeech::SpeechDispatcherSpeech(void* connection) : connection_(connection) {
    SPDConnection* c = Connection(connection_);
    int id = spd_get_client_id(c);
    client_ = id > 0 ? static_cast<std::size_t>(id) : 0;
    // Captures nothing, so it converts to the plain function pointer the C library takes.
    auto notified = [](std::size_t message, std::size_t client, SPDNotificationType state) {
        Notified(message, client, static_cast<int>(state));
    };
    // Both callbacks are in place before notices are turned on, and the object is registered
    // before the worker starts, so no message can be sent whose end would find nobody.
    c->callback_end = notified;
    c->callback_cancel = notified;
    spd_set_notification_on(c, SPD_END);
    spd_set_notification_on(c, SPD_CANCEL);
    {
        std::lock_guard lock(registryMutex);
        registry.push_back(this);
    }
    worker_ = std::thread([this] { Work(); });
}

SpeechDispatcherSpeech::~SpeechDispatcherSpeech() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    // The worker is joined first because it uses the connection, and the object leaves the
    // registry before the close, so a late notice cannot reach it. Commands still queued are
    // dropped, as Work tests quit_ before taking one.
    worker_.join();
    {
        std::lock_guard lock(registryMutex);
        std::erase(registry, this);
    }
    spd_close(Connection(connection_));
}

void SpeechDispatcherSpeech::Notified(std::size_t message, std::size_t client, int) {
    std::lock_guard lock(registryMutex);
    for (SpeechDispatcherSpeech* s : registry) {
        if (s->client_ != client) continue;
        // Locks are taken registry first, then the object's own; code that needs both must keep
        // this order or risk a deadlock.
        std::lock_guard own(s->mutex_);
        // A notice can overtake Run, which learns the id only when spd_say returns. If message 7
        // ends first, 7 goes into ended_, and Run then removes it there instead of adding it to
        // saying_, where it would stay and keep IsSpeaking true.
        if (!s->saying_.erase(message)) s->ended_.insert(message);
    }
}

void SpeechDispatcherSpeech::Push(Command command) {
    {
        std::lock_guard lock(mutex_);
        if (failed_) return;
        commands_.push_back(std::move(command));
    }
    wake_.notify_one();
}

void SpeechDispatcherSpeech::Speak(std::string_view text, bool interrupt) {
    // The server refuses a message that is not UTF-8, and the refusal would count as its loss.
    std::string valid = ValidUtf8(text);
    if (valid.empty()) return;
    if (interrupt) Stop();
    NoteSaid(valid);
    Push({Kind::Say, std::move(valid)});
}

void SpeechDispatcherSpeech::Stop() {
    {
        std::lock_guard lock(mutex_);
        // Only texts are dropped, so settings still arrive: Say, Rate 50, Say becomes Rate 50,
        // Cancel.
        std::erase_if(commands_, [](const Command& c) { return c.kind == Kind::Say; });
    }
    Push({Kind::Cancel, {}});
}

void SpeechDispatcherSpeech::SetRate(int rate) {
    int clamped = std::clamp(rate, -100, 100);
    if (clamped == Rate()) return;  // the player's own rate holds until the game's is changed
    SpeechDevice::SetRate(clamped);
    Push({Kind::Rate, {}, clamped});
}

void SpeechDispatcherSpeech::SetVolume(float volume) {
    float clamped = std::clamp(volume, 0.0f, 1.0f);
    // Volume() starts at 1, so asking for 1 first sends nothing. Later values map to the server's
    // scale: 0.75 gives -25 and 0.5 gives -50.
    if (clamped == Volume()) return;
    SpeechDevice::SetVolume(clamped);
    // The server's 0 is the player's own loudness; -100 silence.
    Push({Kind::Volume, {}, static_cast<int>((clamped - 1.0f) * 100.0f)});
}

bool SpeechDispatcherSpeech::IsSpeaking() const {
    std::lock_guard lock(mutex_);
    if (failed_) return false;
    // busy_ covers the gap in which a text has left the queue but its id is not yet in saying_.
    return busy_ || !saying_.empty() ||
           std::any_of(commands_.begin(), commands_.end(), [](const Command& c) { return c.kind == Kind::Say; });
}

bool SpeechDispatcherSpeech::Failed() const {
    std::lock_guard lock(mutex_);
    return failed_;
}

void SpeechDispatcherSpeech::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return quit_ || !commands_.empty(); });
        if (quit_) return;
        Command c = std::move(commands_.front());
        commands_.pop_front();
        busy_ = true;
        // Run waits on the server and locks mutex_ itself, so holding it here would stall callers
        // and then deadlock.
        lock.unlock();
        Run(c);
        lock.lock();
        busy_ = false;
    }
}

void SpeechDispatcherSpeech::Run(const Command& c) {
    int result = 0;
    switch (c.kind) {
        case Kind::Say: {
            // A message waits its turn behind the one being said; the server's text priority would
            // let the next text cut it off, and an interrupt is the game's to ask for (Stop).
            result = spd_say(Connection(connection_), SPD_MESSAGE, c.text.c_str());
            if (result > 0) {
                std::lock_guard lock(mutex_);
                auto id = static_cast<std::size_t>(result);
                if (!ended_.erase(id)) saying_.insert(id);
            }
            break;
        }
        case Kind::Cancel: result = spd_cancel(Connection(connection_)); break;
        case Kind::Rate: result = spd_set_voice_rate(Connection(connection_), c.value); break;
        case Kind::Volume: result = spd_set_volume(Connection(connection_), c.value); break;
    }
    if (result < 0) {
        std::lock_guard lock(mutex_);
        failed_ = true;
        // Ends may no longer be reported, so everything pending is forgotten; Push refuses new
        // commands from here on.
        commands_.clear();
        saying_.clear();
    }
}

}  // namespace engine
