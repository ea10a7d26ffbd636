/*
 * Reads small files whole, refusing what is not a regular file or exceeds a cap. Read checks the
 * path through Problem, opens it, then checks the open descriptor again, because the path may name
 * something else by then. Failures come back as text in `problem`, which is empty on success.
 * SettledStamp stands apart: it identifies an unchanged file without reading its content.
 */
#include "engine/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>

namespace engine {
namespace {

std::string Kind(mode_t mode) {
    if (S_ISREG(mode)) return "";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    return "not a regular file";
}

// Uses the largest unit that divides evenly: 1048576 gives "1 MiB", 65536 gives "64 KiB", 1500
// gives "1500 bytes".
std::string Size(std::uintmax_t bytes) {
    if (bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

// Call only with a mode that is not a regular file's, for which Kind is empty.
std::string NotAFile(mode_t mode) { return "it is " + Kind(mode) + ", not a file"; }

std::string TooLarge(std::uintmax_t maxBytes) { return "it is larger than " + Size(maxBytes); }

}  // namespace

std::optional<InputFile::Stamp> InputFile::SettledStamp(const std::filesystem::path& file) {
    constexpr std::int64_t kGrain = 2'000'000'000;
    auto nanoseconds = [](const timespec& t) { return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; };
    // The time first: a change made after it, even while the file is being read, has a later time.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    struct stat st {};
    // A file changed 1 s ago gets no stamp, one changed 3 s ago does. A change time ahead of the
    // clock gives none either.
    if (::stat(file.c_str(), &st) != 0 || nanoseconds(st.st_ctim) > nanoseconds(now) - kGrain) return std::nullopt;
    return Stamp{file.string(), static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                 static_cast<std::int64_t>(st.st_size), nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

std::string InputFile::KindOf(const std::filesystem::path& file) {
    struct stat st {};
    // A failed stat also gives an empty string, so empty does not prove that the file exists.
    if (::stat(file.c_str(), &st) != 0) return "";
    return Kind(st.st_mode);
}

std::string InputFile::Problem(const std::filesystem::path& file, std::uintmax_t maxBytes) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return std::strerror(errno);
    if (!S_ISREG(st.st_mode)) return NotAFile(st.st_mode);
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) return TooLarge(maxBytes);
    return "";
}

std::optional<std::string> InputFile::Read(const std::filesystem::path& file, std::uintmax_t maxBytes,
                                           std::string& problem) {
    // Looked at before opening: opening a device can do something by itself (a tape rewinds).
    if (problem = Problem(file, maxBytes); !problem.empty()) return std::nullopt;
    // Without blocking, in case a FIFO has taken the file's place since.
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        problem = std::strerror(errno);
        return std::nullopt;
    }
    struct stat st {};
    std::string text;
    if (::fstat(fd, &st) != 0) problem = std::strerror(errno);
    else if (!S_ISREG(st.st_mode)) problem = NotAFile(st.st_mode);
    else {
        // One byte past the cap tells a file that grew since it was looked at.
        text.resize(static_cast<std::size_t>(std::min<std::uintmax_t>(static_cast<std::uintmax_t>(st.st_size), maxBytes) + 1));
        std::size_t got = 0;
        for (;;) {
            // A full buffer means there may be more to read. With a cap of 1000, a 100-byte file
            // gets 101 bytes of room and normally ends with one spare; if it grew, the room
            // doubles to 202 and so on up to 1001, and filling that proves the file is over the
            // cap.
            if (got == text.size()) {
                if (got > maxBytes) {
                    problem = TooLarge(maxBytes);
                    break;
                }
                text.resize(std::min<std::size_t>(text.size() * 2, static_cast<std::size_t>(maxBytes) + 1));
            }
            ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                problem = std::strerror(errno);
                break;
            }
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        // Drops the unused room, so the text holds just the bytes received, even if the file
        // shrank meanwhile.
        text.resize(got);
    }
    ::close(fd);
    if (!problem.empty()) return std::nullopt;
    return text;
}

}  // namespace engine
