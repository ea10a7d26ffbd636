#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Log.h"

namespace engine::tests {

// Collects log lines for as long as it lives.
class LogCapture {
public:
    LogCapture() : token_(Log::AddListener([this](const LogEntry& e) { entries_.push_back(e); })) {}
    ~LogCapture() { Log::RemoveListener(token_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return entries_; }
    bool Contains(std::string_view text) const { return Count(text) > 0; }
    // Lines holding `text`, of any level or of that one.
    int Count(std::string_view text) const {
        int n = 0;
        for (auto& e : entries_) n += e.message.find(text) != std::string::npos;
        return n;
    }
    int Count(std::string_view text, LogLevel level) const {
        int n = 0;
        for (auto& e : entries_) n += e.level == level && e.message.find(text) != std::string::npos;
        return n;
    }
    void Clear() { entries_.clear(); }

private:
    int token_;
    std::vector<LogEntry> entries_;
};

}  // namespace engine::tests
