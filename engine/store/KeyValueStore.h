#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/LogSink.h"

namespace engine {

// Saved integers by key. Writes stay in memory until Flush.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const = 0;
    virtual void SetInt(std::string_view key, std::int32_t value) = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void Flush() = 0;

    // Where problems with the saved values are told besides the log: a person reads it.
    void SetNotices(std::shared_ptr<LogSink> notices) { notices_ = std::move(notices); }
    // A problem with what the store holds (damage, a value out of its range): an error in the
    // log, and in the notices.
    void ReportProblem(const std::string& message) const;
    // The keys whose saved values were damaged and now read as their defaults, the others kept.
    const std::vector<std::string>& ResetKeys() const { return reset_; }

protected:
    std::shared_ptr<LogSink> notices_;
    std::vector<std::string> reset_;
};

}  // namespace engine
