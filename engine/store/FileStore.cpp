#include "engine/store/FileStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/data/DataFile.h"
#include "engine/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// Closes a descriptor on every way out, exceptions from the test hook included.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    bool Close() {
        int result = ::close(fd);
        fd = -1;
        return result == 0;
    }
};

std::string Quoted(const fs::path& p) { return "\"" + p.string() + "\""; }

std::string SystemError() { return std::strerror(errno); }

bool WriteAll(int fd, const std::string& text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// What is wrong with the file's text, or empty when it holds a store.
std::string Parse(const std::string& text, std::map<std::string, std::int32_t, std::less<>>& out) {
    // The parser takes a NUL for the end of its input and would not see what follows.
    if (auto nul = text.find('\0'); nul != std::string::npos)
        return "it is not valid JSON: a NUL byte at byte " + std::to_string(nul);
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return "it is not valid JSON";
    if (!doc.is_object()) return "it does not hold an object of keys and whole numbers";
    for (auto& [key, value] : doc.items()) {
        bool fits = (value.is_number_unsigned() &&
                     value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) ||
                    (value.is_number_integer() && !value.is_number_unsigned() &&
                     value.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                     value.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max());
        if (!fits) return "the value of " + datafile::Quote(key) + " is not a 32-bit whole number";
        out[key] = static_cast<std::int32_t>(value.get<std::int64_t>());
    }
    return "";
}

}  // namespace

// So that a rename itself survives a power cut.
std::string FileStore::SyncDirectory(const fs::path& folder) {
    fs::path dir = folder.empty() ? fs::path(".") : folder;
    Descriptor d{::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (d.fd < 0) return "cannot open the folder " + Quoted(dir) + ": " + SystemError();
    if (::fsync(d.fd) != 0) return "cannot sync the folder " + Quoted(dir) + ": " + SystemError();
    return "";
}

void FileStore::Rename(const fs::path& from, const fs::path& to, std::error_code& ec) { fs::rename(from, to, ec); }

FileStore::FileStore(fs::path file, std::shared_ptr<LogSink> notices, DirectorySync syncDirectory, MoveAside moveAside)
    : file_(std::move(file)), notices_(std::move(notices)), syncDirectory_(std::move(syncDirectory)),
      moveAside_(std::move(moveAside)) {
    Read();
}

fs::path FileStore::Target() const {
    fs::path at = file_;
    std::error_code ec;
    // As many links as the system itself follows; a longer chain or a loop is the link itself.
    for (int hops = 0; hops < 40; ++hops) {
        if (!fs::is_symlink(fs::symlink_status(at, ec))) return at;
        fs::path next = fs::read_symlink(at, ec);
        if (ec) return file_;
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    return file_;
}

fs::path FileStore::TempFile() const {
    fs::path temp = Target();
    temp += ".tmp";
    return temp;
}

void FileStore::Report(const std::string& message) {
    Log::Error(message);
    if (notices_) notices_->Write({LogLevel::Error, message, "", false});
}

void FileStore::Read() {
    values_.clear();
    std::error_code ec;
    auto status = fs::status(file_, ec);
    if (status.type() == fs::file_type::not_found) return;  // nothing saved yet
    if (ec) return SetAside(ec.message());
    if (!fs::is_regular_file(status)) return SetAside("it is not a regular file");

    std::ifstream in(file_, std::ios::binary);
    if (!in) return SetAside("it cannot be opened: " + SystemError());
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return SetAside("it cannot be read");

    std::map<std::string, std::int32_t, std::less<>> read;
    if (auto problem = Parse(text.str(), read); !problem.empty()) return SetAside(problem);
    values_ = std::move(read);
}

void FileStore::SetAside(const std::string& reason) {
    values_.clear();
    std::error_code ec;
    fs::path target = Target();
    // Only a damaged file behind a link moves; a link to a folder or a device moves itself.
    if (!fs::is_regular_file(fs::symlink_status(target, ec))) target = file_;
    fs::path aside = target;
    aside += ".damaged";
    for (int n = 1; fs::exists(fs::symlink_status(aside, ec)); ++n) {
        aside = target;
        aside += ".damaged." + std::to_string(n);
    }
    moveAside_(target, aside, ec);
    if (ec) {
        writable_ = false;
        Report("FileStore: the saved progress in " + Quoted(file_) + " is damaged (" + reason +
               ") and could not be moved aside (" + ec.message() +
               "); starting from defaults, and the file will not be written over");
        return;
    }
    Report("FileStore: the saved progress in " + Quoted(file_) + " is damaged (" + reason +
           "); starting from defaults, the damaged file is kept as " + Quoted(aside));
    if (auto problem = syncDirectory_(target.parent_path()); !problem.empty())
        Report("FileStore: the damaged file was moved aside, but " + problem +
               "; after a power cut it may be back in place of the saved progress");
}

void FileStore::Flush() {
    if (!writable_) {
        Report("FileStore: not saving to " + Quoted(file_) + ", which holds damaged progress that could not be moved aside");
        return;
    }
    nlohmann::json doc = nlohmann::json::object();
    for (auto& [key, value] : values_) doc[key] = value;
    std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

    fs::path temp = TempFile();  // beside the target, so that the rename stays in one file system
    auto fail = [&](const std::string& what) {
        Report("FileStore: could not save to " + Quoted(file_) + " (" + what + "); the file keeps its last saved progress");
        std::error_code ignored;
        fs::remove(temp, ignored);
    };

    Descriptor d{::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
    if (d.fd < 0) return fail("cannot create " + Quoted(temp) + ": " + SystemError());
    if (!WriteAll(d.fd, text)) return fail("cannot write " + Quoted(temp) + ": " + SystemError());
    // The new contents must be on the disk before the name points at them.
    if (::fsync(d.fd) != 0) return fail("cannot sync " + Quoted(temp) + ": " + SystemError());
    if (!d.Close()) return fail("cannot close " + Quoted(temp) + ": " + SystemError());

    if (beforeReplace_) beforeReplace_();

    std::error_code ec;
    fs::path target = Target();
    fs::rename(temp, target, ec);
    if (ec) return fail("cannot rename " + Quoted(temp) + " over it: " + ec.message());
    if (auto problem = syncDirectory_(target.parent_path()); !problem.empty())
        Report("FileStore: saved to " + Quoted(file_) + ", but " + problem + "; the save may not survive a power cut");
}

}  // namespace engine
