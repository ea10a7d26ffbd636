#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// A file the phone controller keeps in the user's folder between runs: its keys, certificates and
// pairing. Only a regular file is read, and a secret one only while its owner alone can read it:
// anything else at its path (a FIFO, a device, a folder, a key others can read) is never opened for
// reading, and is replaced when the file is written again.
class KeptFile {
public:
    static constexpr std::uintmax_t kLargest = 64 * 1024;

    // The file's text; none with `why` empty when there is no file, or saying why it is not used.
    static std::optional<std::string> Read(const std::filesystem::path& file, bool secret, std::string& why);
    // Written whole under another name, then put in the file's place; a secret one readable by its
    // owner only from the start.
    static bool Write(const std::filesystem::path& file, const std::string& text, bool secret, std::string& error);
};

}  // namespace engine
