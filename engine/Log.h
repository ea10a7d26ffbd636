#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

enum class LogLevel { Info, Error };

struct LogEntry {
    LogLevel level;
    std::string message;
    std::string context;  // the context object's name, empty when none was given
    bool hasContext = false;
};

// The game's log. Lines go to every listener in the order they were added; with none, to stderr.
class Log {
public:
    using Listener = std::function<void(const LogEntry&)>;

    static void Info(std::string_view message, const GameObject* context = nullptr);
    static void Error(std::string_view message, const GameObject* context = nullptr);
    static void Write(LogLevel level, std::string_view message, const GameObject* context);

    // Returns a token for RemoveListener.
    static int AddListener(Listener listener);
    static void RemoveListener(int token);
};

// Collects log lines for as long as it lives; for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return entries_; }
    bool Contains(std::string_view text) const;
    int Count(std::string_view text) const;
    int Count(std::string_view text, LogLevel level) const;
    void Clear() { entries_.clear(); }

private:
    int token_;
    std::vector<LogEntry> entries_;
};

}  // namespace engine
