#pragma once

#include <filesystem>
#include <functional>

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
    // Where Flush writes the new file before renaming it over the old one.
    std::filesystem::path TempFile() const;

    // For tests: runs after the new file is written and before the rename; throwing from it
    // stands for a crash at that moment.
    void SetBeforeReplace(std::function<void()> hook) { beforeReplace_ = std::move(hook); }

private:
    void Read();
    void SetAside(const std::string& reason);
    std::filesystem::path file_;
    // A damaged file that could not be moved aside is never written over.
    bool writable_ = true;
    std::function<void()> beforeReplace_;
};

}  // namespace engine
