#include "engine/Log.h"

#include <cstdio>
#include <utility>

#include "engine/GameObject.h"

namespace engine {
namespace {

struct Registered {
    int token;
    Log::Listener listener;
};

std::vector<Registered>& Listeners() {
    static std::vector<Registered> listeners;
    return listeners;
}

int nextToken = 1;

}  // namespace

void Log::Info(std::string_view message, const GameObject* context) { Write(LogLevel::Info, message, context); }
void Log::Error(std::string_view message, const GameObject* context) { Write(LogLevel::Error, message, context); }

void Log::Write(LogLevel level, std::string_view message, const GameObject* context) {
    LogEntry entry{level, std::string(message), context ? context->Name() : std::string(), context != nullptr};
    auto& listeners = Listeners();
    if (listeners.empty()) {
        std::fprintf(stderr, "%s%s\n", level == LogLevel::Error ? "error: " : "", entry.message.c_str());
        return;
    }
    // A listener may add or remove listeners; this line goes to those present when it was written.
    auto snapshot = listeners;
    for (auto& r : snapshot) r.listener(entry);
}

int Log::AddListener(Listener listener) {
    int token = nextToken++;
    Listeners().push_back({token, std::move(listener)});
    return token;
}

void Log::RemoveListener(int token) {
    auto& listeners = Listeners();
    std::erase_if(listeners, [token](const Registered& r) { return r.token == token; });
}

LogCapture::LogCapture() : token_(Log::AddListener([this](const LogEntry& e) { entries_.push_back(e); })) {}
LogCapture::~LogCapture() { Log::RemoveListener(token_); }

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

int LogCapture::Count(std::string_view text) const {
    int n = 0;
    for (auto& e : entries_)
        if (e.message.find(text) != std::string::npos) ++n;
    return n;
}

int LogCapture::Count(std::string_view text, LogLevel level) const {
    int n = 0;
    for (auto& e : entries_)
        if (e.level == level && e.message.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace engine
