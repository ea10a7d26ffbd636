#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "engine/LogSink.h"
#include "engine/store/MemoryStore.h"

namespace engine {

// A store kept in one file. Flush writes a complete new file beside it and renames it over the
// old one, so a crash at any moment leaves the old progress or the new, never a mix or nothing.
// A damaged or unreadable file reads as empty, logs one error naming the file, and is moved aside
// (to "<file>.damaged", or "<file>.damaged.N" when that is taken) rather than overwritten.
// Anything after the JSON document, a NUL byte included, a key given twice or a file larger than
// InputFile::kMaxSaveBytes is damage. A value that is not a 32-bit whole number damages its key
// alone: that key reads as its default (ResetKeys names it), the others as saved, and a copy of the
// file as it was is kept aside as above before the rest is saved again. The new files a killed
// save left beside it are removed when the store opens. A save whose folder does not exist is
// refused (Refusal). A file that is a symbolic link is read and written where the
// link points. Only a regular file, or a name that does not exist yet, is ever moved or written:
// anything else (a folder, a device, a FIFO, a socket) is refused, read as empty and left alone.
// The new file gets a name of its own each time, made new, so that a link planted beside the save
// is never followed and two stores on one file never write into each other's new file. Errors go
// to the log and to `notices`, if given.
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
    // Why `file` cannot hold saved progress (it is a folder, a device, ...), naming it; empty when
    // it can: a regular file, a link to one, or a name that does not exist yet.
    static std::string Refusal(const std::filesystem::path& file);
    // Where the progress is: the file, or where it points when it is a symbolic link.
    std::filesystem::path Target() const;
    // Where the last Flush wrote its new file before renaming it over the old one; empty before.
    const std::filesystem::path& TempFile() const { return temp_; }

    // For tests: runs after the new file is written and before the rename; throwing from it
    // stands for a crash at that moment.
    void SetBeforeReplace(std::function<void()> hook) { beforeReplace_ = std::move(hook); }

private:
    void Read();
    void RemoveLeftovers();
    void ResetDamagedKeys(const std::string& text, const std::vector<std::string>& keys);
    // A free name for a damaged file kept beside `target`.
    static std::filesystem::path Beside(const std::filesystem::path& target);
    void SetAside(const std::string& reason);
    void Report(const std::string& message);
    std::filesystem::path file_;
    DirectorySync syncDirectory_;
    MoveAside moveAside_;
    // Why the file is never written over (a damaged file that could not be moved aside, or not a
    // regular file); empty when it may be.
    std::string notWritable_;
    std::filesystem::path temp_;
    std::function<void()> beforeReplace_;
};

}  // namespace engine
