#include "engine/Log.h"

#include <cstdio>
#include <utility>
#include <vector>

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

void Log::Write(const LogEntry& entry) {
    auto& listeners = Listeners();
    if (listeners.empty()) {
        std::fprintf(stderr, "%s%s\n", entry.level == LogLevel::Error ? "error: " : "", entry.message.c_str());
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

}  // namespace engine
