#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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
};

}  // namespace engine
