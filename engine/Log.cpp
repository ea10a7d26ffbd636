#include "engine/Log.h"

#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct Registered {
    int token;
    std::shared_ptr<const Log::Listener> listener;
};

// A line being written, with the listeners it goes to. One per depth of lines written from within a
// listener, kept from line to line: once its texts have had room, writing a line costs no
// allocation.
struct Line {
    LogEntry entry;
    std::vector<std::shared_ptr<const Log::Listener>> to;
};

std::vector<std::unique_ptr<Line>>& Lines() {
    static std::vector<std::unique_ptr<Line>> lines;
    return lines;
}

std::size_t depth = 0;

std::vector<Registered>& Listeners() {
    static std::vector<Registered> listeners;
    return listeners;
}

int nextToken = 1;

}  // namespace

void Log::Info(std::string_view message, const GameObject* context) { Write(LogLevel::Info, message, context); }
void Log::Error(std::string_view message, const GameObject* context) { Write(LogLevel::Error, message, context); }

void Log::Info(std::initializer_list<std::string_view> parts, const GameObject* context) {
    Write(LogLevel::Info, parts, context);
}

void Log::Error(std::initializer_list<std::string_view> parts, const GameObject* context) {
    Write(LogLevel::Error, parts, context);
}

void Log::Write(LogLevel level, std::initializer_list<std::string_view> parts, std::string_view context,
                bool hasContext) {
    auto& lines = Lines();
    if (lines.size() <= depth) {
        lines.push_back(std::make_unique<Line>());
        lines.back()->entry.message.reserve(256);  // room for a long line from the first one on
        lines.back()->entry.context.reserve(64);
        lines.back()->to.reserve(8);
    }
    Line& line = *lines[depth];
    LogEntry& entry = line.entry;
    entry.level = level;
    entry.message.clear();
    for (std::string_view part : parts) entry.message += part;
    entry.context.assign(hasContext ? context : std::string_view());
    entry.hasContext = hasContext;
    auto& listeners = Listeners();
    if (listeners.empty()) {
        std::fprintf(stderr, "%s%s\n", level == LogLevel::Error ? "error: " : "", entry.message.c_str());
        return;
    }
    // A listener may add or remove listeners; this line goes to those present when it was written.
    for (auto& r : listeners) line.to.push_back(r.listener);
    struct Deeper {
        Deeper() { ++depth; }
        ~Deeper() { --depth; }
    } deeper;
    for (auto& listener : line.to) (*listener)(entry);
    line.to.clear();
}

int Log::AddListener(Listener listener) {
    int token = nextToken++;
    Listeners().push_back({token, std::make_shared<const Listener>(std::move(listener))});
    return token;
}

void Log::RemoveListener(int token) {
    auto& listeners = Listeners();
    std::erase_if(listeners, [token](const Registered& r) { return r.token == token; });
}

}  // namespace engine
