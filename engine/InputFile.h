#pragma once

#include <compare>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// A file the game reads whole at start: a regular file (a link to one is followed) no larger than
// a cap fitting its kind. A device, a FIFO, a socket or a folder is refused before it is read, so
// that a link to an endless device cannot eat the memory, nor a FIFO block the start.
class InputFile {
public:
    // Caps by kind, far above what the game's own files hold.
    static constexpr std::uintmax_t kMaxSaveBytes = 1u << 20;
    static constexpr std::uintmax_t kMaxSettingsBytes = 1u << 16;
    static constexpr std::uintmax_t kMaxContentBytes = 4u << 20;
    static constexpr std::uintmax_t kMaxScriptBytes = 64u << 20;
    static constexpr std::uintmax_t kMaxSoundBytes = 64u << 20;

    // The file's bytes, or nothing with `problem` saying why, without the file's name: "it is a
    // folder, not a file", "it is larger than 1 MiB", or the system's reason ("No such file or
    // directory").
    static std::optional<std::string> Read(const std::filesystem::path& file, std::uintmax_t maxBytes,
                                           std::string& problem);
    // Why `file` could not be read as Read would, without reading it; empty when it could.
    static std::string Problem(const std::filesystem::path& file, std::uintmax_t maxBytes);
    // "a folder", "a FIFO", ... for an error line; empty for a regular file.
    static std::string KindOf(const std::filesystem::path& file);

    // A file as it stands: where it is, which file it is, its size and its times. Its content
    // changed, another file put in its place or its access changed all give another stamp, since the
    // kernel sets a file's change time to the moment of any of these and no program can set it back.
    struct Stamp {
        std::string path;
        std::uint64_t device = 0, inode = 0;
        std::int64_t bytes = 0, modified = 0, changed = 0;  // times in nanoseconds
        auto operator<=>(const Stamp&) const = default;
    };
    // The stamp of a file that has stood unchanged a while, by which what was found in it may be
    // kept for a later read; none for one changed lately, or not there. A file's times are kept only
    // to the file system's grain (two seconds on some), so that two contents written within one grain
    // can show the same stamp: only a stamp older than the grain tells them apart.
    static std::optional<Stamp> SettledStamp(const std::filesystem::path& file);
};

}  // namespace engine
