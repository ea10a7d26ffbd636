#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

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
    // These two are defined with the objects (scene/ObjectLog.cpp), which name the context.
    static void Write(LogLevel level, std::string_view message, const GameObject* context);
    // A line of several parts, joined without building a text of its own first.
    static void Info(std::initializer_list<std::string_view> parts, const GameObject* context = nullptr);
    static void Error(std::initializer_list<std::string_view> parts, const GameObject* context = nullptr);
    static void Write(LogLevel level, std::initializer_list<std::string_view> parts, const GameObject* context);
    // A line whose context is named by `context` (absent when `hasContext` is false).
    static void Write(LogLevel level, std::initializer_list<std::string_view> parts, std::string_view context,
                      bool hasContext);

    // Returns a token for RemoveListener.
    static int AddListener(Listener listener);
    static void RemoveListener(int token);
};

}  // namespace engine
