/*
 * Keeps saved integers in one map that a derived store, such as FileStore, fills when it reads and
 * writes out in its own Flush.
 */
#pragma once

#include <map>
#include <string>

#include "engine/store/KeyValueStore.h"

namespace engine {

// A store that lives in memory only; Flush does nothing.
class MemoryStore : public KeyValueStore {
public:
    bool HasKey(std::string_view key) const override;
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const override;
    void SetInt(std::string_view key, std::int32_t value) override;
    void DeleteKey(std::string_view key) override;
    void Flush() override {}

    const std::map<std::string, std::int32_t, std::less<>>& Values() const { return values_; }

protected:
    // std::less<> is what lets find take a string_view directly.
    std::map<std::string, std::int32_t, std::less<>> values_;
};

}  // namespace engine
