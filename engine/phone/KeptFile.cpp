/*
 * Loads and stores small files whole, with stricter checks for those flagged secret. Read looks at
 * the file's type, owner and mode before opening it, then leaves the reading and the size limit to
 * InputFile. Write builds a sibling ending in ".new", flushes it to disk and renames it over the
 * target, so a failure before the rename leaves the old content in place.
 */
#include "engine/phone/KeptFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/InputFile.h"

namespace engine {

// Clearing `why` first lets callers tell the two kinds of nothing apart: ENOENT leaves it empty,
// while other failures of stat fill it.
std::optional<std::string> KeptFile::Read(const std::filesystem::path& file, bool secret, std::string& why) {
    why.clear();
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        if (errno != ENOENT) why = std::strerror(errno);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) return why = "it is " + InputFile::KindOf(file) + ", not a regular file", std::nullopt;
    if (secret && st.st_uid != ::geteuid()) return why = "it belongs to another user", std::nullopt;
    // Any permission bit for group or others refuses a secret: 0644 & 077 is 044, while 0600 and
    // 0400 give 0.
    if (secret && (st.st_mode & 077)) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        return why = std::string("others can read it (mode ") + mode + ", not 0600)", std::nullopt;
    }
    return InputFile::Read(file, kLargest, why);
}

bool KeptFile::Write(const std::filesystem::path& file, const std::string& text, bool secret, std::string& error) {
    std::error_code ec;
    // Its error goes unread because a folder that could not be made shows up as the failure of
    // open below.
    std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::path next = file;
    next += ".new";
    ::unlink(next.c_str());
    int fd = ::open(next.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, secret ? 0600 : 0644);
    if (fd < 0) return error = "cannot write " + next.string() + ": " + std::strerror(errno), false;
    // The mode asked for is narrowed by the umask, never widened: a secret is never readable by others.
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    bool written = done == text.size() && ::fsync(fd) == 0;
    ::close(fd);
    // A FIFO, a device or a link at the path is replaced, never written through.
    if (!written || ::rename(next.c_str(), file.c_str()) != 0) {
        error = "cannot write " + file.string() + ": " + std::strerror(errno);
        ::unlink(next.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
