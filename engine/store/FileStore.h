#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>

#include "engine/LogSink.h"
#include "engine/store/MemoryStore.h"

namespace engine {

// A store kept in one file. Flush writes a complete new file beside it and renames it over the
// old one, so a crash at any moment leaves the old progress or the new, never a mix or nothing.
// A damaged or unreadable file reads as empty, logs one error naming the file, and is moved aside
// (to "<file>.damaged", or "<file>.damaged.N" when that is taken) rather than overwritten.
// Anything after the JSON document, a NUL byte included, is damage. A file that is a symbolic link
// is read and written where the link points. Errors go to the log and to `notices`, if given.
class FileStore : public MemoryStore {
public:
    // Makes a rename durable: syncs the folder, returning what went wrong, or empty.
    using DirectorySync = std::function<std::string(const std::filesystem::path& folder)>;
    static std::string SyncDirectory(const std::filesystem::path& folder);
    // Moves a damaged file aside (std::filesystem::rename); tests make it fail.
    using MoveAside = std::function<void(const std::filesystem::path& from, const std::filesystem::path& to,
                                         std::error_code& ec)>;
    static void Rename(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec);

    explicit FileStore(std::filesystem::path file, std::shared_ptr<LogSink> notices = nullptr,
                       DirectorySync syncDirectory = SyncDirectory, MoveAside moveAside = Rename);
    void Flush() override;
    const std::filesystem::path& File() const { return file_; }
    // Where the progress is: the file, or where it points when it is a symbolic link.
    std::filesystem::path Target() const;
    // Where Flush writes the new file before renaming it over the old one.
    std::filesystem::path TempFile() const;

    // For tests: runs after the new file is written and before the rename; throwing from it
    // stands for a crash at that moment.
    void SetBeforeReplace(std::function<void()> hook) { beforeReplace_ = std::move(hook); }

private:
    void Read();
    void SetAside(const std::string& reason);
    void Report(const std::string& message);
    std::filesystem::path file_;
    std::shared_ptr<LogSink> notices_;
    DirectorySync syncDirectory_;
    MoveAside moveAside_;
    // A damaged file that could not be moved aside is never written over.
    bool writable_ = true;
    std::function<void()> beforeReplace_;
};

}  // namespace engine
