#include "engine/store/FileStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <set>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/DataFile.h"
#include "engine/InputFile.h"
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

// What is wrong with the file's text as a whole, or empty when it holds a store. A key whose value
// is not a 32-bit whole number is left out and named in `badKeys`, the others read.
std::string Parse(const std::string& text, std::map<std::string, std::int32_t, std::less<>>& out,
                  std::vector<std::string>& badKeys) {
    // The parser takes a NUL for the end of its input and would not see what follows.
    if (auto nul = text.find('\0'); nul != std::string::npos)
        return "it is not valid JSON: a NUL byte at byte " + std::to_string(nul);
    // The library lets the last of two same keys win; a key given twice was not written by a save.
    std::set<std::string> seen;
    std::optional<std::string> twice;
    auto onEvent = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        if (event == nlohmann::json::parse_event_t::key && depth == 1 && !twice &&
            !seen.insert(parsed.get<std::string>()).second)
            twice = parsed.get<std::string>();
        return true;
    };
    nlohmann::json doc = nlohmann::json::parse(text, onEvent, false);
    if (doc.is_discarded()) return "it is not valid JSON";
    if (!doc.is_object()) return "it does not hold an object of keys and whole numbers";
    if (twice) return "the key " + datafile::Quote(*twice) + " is given twice";
    for (auto& [key, value] : doc.items()) {
        bool fits = (value.is_number_unsigned() &&
                     value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) ||
                    (value.is_number_integer() && !value.is_number_unsigned() &&
                     value.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                     value.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max());
        if (!fits) {
            badKeys.push_back(key);
            continue;
        }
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
    : file_(std::move(file)), syncDirectory_(std::move(syncDirectory)), moveAside_(std::move(moveAside)) {
    SetNotices(std::move(notices));
    Read();
    if (notWritable_.empty()) RemoveLeftovers();
}

// A save killed between making its new file and the rename leaves that file behind; the next
// start finds only this save's own ("<file>.tmp." and the six characters mkostemp adds).
void FileStore::RemoveLeftovers() {
    const fs::path target = Target();
    const std::string prefix = target.filename().string() + ".tmp.";
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::error_code ec;
    std::vector<fs::path> leftovers;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code kind;
        if (name.size() == prefix.size() + 6 && name.starts_with(prefix) &&
            fs::is_regular_file(fs::symlink_status(it->path(), kind)))
            leftovers.push_back(it->path());
    }
    for (const fs::path& leftover : leftovers) fs::remove(leftover, ec);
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

std::string FileStore::Refusal(const fs::path& file) {
    std::error_code ec;
    auto status = fs::status(file, ec);  // where a link points
    if (status.type() == fs::file_type::not_found) {
        // Nothing could ever be saved there, and a folder is not made on a guess.
        const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
        if (!fs::is_directory(folder, ec))
            return "the folder " + Quoted(folder) + " of " + Quoted(file) + " does not exist";
        return "";
    }
    if (ec) return Quoted(file) + " cannot be looked at (" + ec.message() + ")";
    if (fs::is_regular_file(status)) return "";
    return Quoted(file) + " is " + InputFile::KindOf(file) + ", not a file that can hold saved progress";
}

void FileStore::Report(const std::string& message) { ReportProblem(message); }

void FileStore::Read() {
    values_.clear();
    if (auto refusal = Refusal(file_); !refusal.empty()) {
        notWritable_ = refusal;
        Report("FileStore: " + refusal + "; starting from defaults, and it is left as it is");
        return;
    }
    std::error_code ec;
    if (fs::status(file_, ec).type() == fs::file_type::not_found) return;  // nothing saved yet

    std::string problem;
    std::optional<std::string> text = InputFile::Read(file_, InputFile::kMaxSaveBytes, problem);
    if (!text) return SetAside(problem.starts_with("it ") ? problem : "it cannot be read: " + problem);
    std::map<std::string, std::int32_t, std::less<>> read;
    std::vector<std::string> badKeys;
    if (problem = Parse(*text, read, badKeys); !problem.empty()) return SetAside(problem);
    values_ = std::move(read);
    if (!badKeys.empty()) ResetDamagedKeys(*text, badKeys);
}

// The damaged values alone go back to their defaults: the file as it was is kept beside, and the
// rest is saved again without them, so that the damage is told once.
void FileStore::ResetDamagedKeys(const std::string& text, const std::vector<std::string>& keys) {
    std::string named;
    for (std::size_t i = 0; i < keys.size(); ++i)
        named += (i == 0 ? "" : i + 1 == keys.size() ? " and " : ", ") + datafile::Quote(keys[i]);
    const std::string what = "the saved " + named + " in " + Quoted(file_) +
                             (keys.size() == 1 ? " is not a 32-bit whole number" : " are not 32-bit whole numbers");
    fs::path target = Target();
    fs::path aside = Beside(target);
    std::error_code ec;
    // Exclusive: what takes the name meanwhile is left alone.
    Descriptor d{::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)};
    const bool made = d.fd >= 0;
    if (!made || !WriteAll(d.fd, text) || ::fsync(d.fd) != 0 || !d.Close()) {
        if (made) fs::remove(aside, ec);
        notWritable_ = "it holds damaged values that could not be kept aside";
        Report("FileStore: " + what + "; " + (keys.size() == 1 ? "it reads" : "they read") +
               " as the default, and the file, which could not be copied aside, will not be written over");
        return;
    }
    for (const std::string& key : keys) reset_.push_back(key);
    Report("FileStore: " + what + "; " + (keys.size() == 1 ? "it is" : "they are") +
           " reset to the default and the rest is kept; the file as it was is kept as " + Quoted(aside));
    Flush();
}

fs::path FileStore::Beside(const fs::path& target) {
    std::error_code ec;
    fs::path aside = target;
    aside += ".damaged";
    for (int n = 1; fs::exists(fs::symlink_status(aside, ec)); ++n) {
        aside = target;
        aside += ".damaged." + std::to_string(n);
    }
    return aside;
}

void FileStore::SetAside(const std::string& reason) {
    values_.clear();
    std::error_code ec;
    fs::path target = Target();
    // Only a regular file is ever moved: what else is there is not the game's.
    if (!fs::is_regular_file(fs::symlink_status(target, ec))) {
        notWritable_ = Quoted(target) + " is not a regular file";
        Report("FileStore: the saved progress in " + Quoted(file_) + " cannot be read (" + reason +
               "); starting from defaults, and it is left as it is");
        return;
    }
    fs::path aside = Beside(target);
    moveAside_(target, aside, ec);
    if (ec) {
        notWritable_ = "it holds damaged progress that could not be moved aside";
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
    if (!notWritable_.empty()) {
        Report("FileStore: not saving to " + Quoted(file_) + ": " + notWritable_);
        return;
    }
    nlohmann::json doc = nlohmann::json::object();
    for (auto& [key, value] : values_) doc[key] = value;
    std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

    fs::path target = Target();
    fs::path temp;
    auto fail = [&](const std::string& what) {
        Report("FileStore: could not save to " + Quoted(file_) + " (" + what + "); the file keeps its last saved progress");
        std::error_code ignored;
        if (!temp.empty()) fs::remove(temp, ignored);
    };
    if (auto refusal = Refusal(file_); !refusal.empty()) return fail(refusal);

    // Beside the target, so that the rename stays in one file system; a name never used before
    // and made new, so that nothing already there is followed or written into.
    std::string pattern = target.string() + ".tmp.XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    Descriptor d{::mkostemp(name.data(), O_CLOEXEC)};
    if (d.fd < 0) return fail("cannot create a new file beside it, " + Quoted(pattern) + ": " + SystemError());
    temp = temp_ = name.data();
    // The mode the save had, or what a new file of this user gets.
    struct stat old {};
    mode_t mode = 0;
    if (::stat(target.c_str(), &old) == 0) {
        mode = old.st_mode & 0777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(d.fd, mode) != 0) return fail("cannot set the mode of " + Quoted(temp) + ": " + SystemError());
    if (!WriteAll(d.fd, text)) return fail("cannot write " + Quoted(temp) + ": " + SystemError());
    // The new contents must be on the disk before the name points at them.
    if (::fsync(d.fd) != 0) return fail("cannot sync " + Quoted(temp) + ": " + SystemError());
    if (!d.Close()) return fail("cannot close " + Quoted(temp) + ": " + SystemError());

    if (beforeReplace_) beforeReplace_();

    // What took the save's place since the start is not replaced.
    if (auto refusal = Refusal(file_); !refusal.empty()) return fail(refusal);
    std::error_code ec;
    fs::rename(temp, target, ec);
    if (ec) return fail("cannot rename " + Quoted(temp) + " over it: " + ec.message());
    if (auto problem = syncDirectory_(target.parent_path()); !problem.empty())
        Report("FileStore: saved to " + Quoted(file_) + ", but " + problem + "; the save may not survive a power cut");
}

}  // namespace engine
