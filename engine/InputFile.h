#pragma once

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
};

}  // namespace engine
