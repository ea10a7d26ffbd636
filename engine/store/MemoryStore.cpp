/*
 * Reads and changes the integers in a sorted map that is searched by string_view, so only
 * inserting a new key builds a string. Deleting an absent key does nothing.
 */
#include "engine/store/MemoryStore.h"

namespace engine {

bool MemoryStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::int32_t MemoryStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void MemoryStore::SetInt(std::string_view key, std::int32_t value) {
    auto it = values_.find(key);
    if (it == values_.end()) values_.emplace(std::string(key), value);
    else it->second = value;
}

void MemoryStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    // Erased by iterator, as erase by string_view needs C++23.
    if (it != values_.end()) values_.erase(it);
}

}  // namespace engine
