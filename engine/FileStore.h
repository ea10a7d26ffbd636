#pragma once

#include <filesystem>

#include "engine/MemoryStore.h"

namespace engine {

// A store kept in one file. Flush writes a complete new file beside it and renames it over the
// old one, so a crash at any moment leaves the old progress or the new, never a mix or nothing.
// A damaged or unreadable file reads as empty, logs one error naming the file, and is moved aside
// (to "<file>.damaged", or "<file>.damaged.N" when that is taken) rather than overwritten.
class FileStore : public MemoryStore {
public:
    explicit FileStore(std::filesystem::path file);
    void Flush() override;
    const std::filesystem::path& File() const { return file_; }

private:
    void Read();
    std::filesystem::path file_;
};

}  // namespace engine
