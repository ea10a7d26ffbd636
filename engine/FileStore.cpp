/*
 * Keeps a map of whole numbers in a JSON file. The constructor reads the file once into values_;
 * Flush writes the whole map to a temporary file, syncs it, renames it over the old one and then
 * syncs the directory, and that order is what makes a save all or nothing. A file that cannot be
 * used goes through SetAside, which empties the map and, if the file cannot be moved, turns later
 * flushes off through writable_.
 */
#include "engine/FileStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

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
    // Closes early so that the result can be checked. fd becomes -1 even on failure, so the
    // destructor does not close a number that may by then belong to another file.
    bool Close() {
        int result = ::close(fd);
        fd = -1;
        return result == 0;
    }
};

std::string Quoted(const fs::path& p) { return "\"" + p.string() + "\""; }

std::string SystemError() { return std::strerror(errno); }

// write may take fewer bytes than it was given: if 4 of 10 go out, data moves on by 4 and the loop
// tries the other 6. A call interrupted by a signal is repeated.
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

// So that the rename itself survives a power cut.
void SyncDirectory(const fs::path& dir) {
    // An empty path, as the parent of a bare file name is, means the current directory. A failure
    // is not reported, since the rename has already taken place.
    Descriptor d{::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY)};
    if (d.fd >= 0) ::fsync(d.fd);
}

// What is wrong with the file's text, or empty when it holds a store.
std::string Parse(const std::string& text, std::map<std::string, std::int32_t, std::less<>>& out) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return "it is not valid JSON";
    if (!doc.is_object()) return "it does not hold an object of keys and whole numbers";
    for (auto& [key, value] : doc.items()) {
        // Unsigned values are tested as unsigned first: 18446744073709551615 read as a signed
        // 64-bit number would turn into -1 and seem to fit. Fractional values such as 1.0 match
        // neither branch and are refused.
        bool fits = (value.is_number_unsigned() &&
                     value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) ||
                    (value.is_number_integer() && !value.is_number_unsigned() &&
                     value.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                     value.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max());
        if (!fits) return "the value of \"" + key + "\" is not a 32-bit whole number";
        out[key] = static_cast<std::int32_t>(value.get<std::int64_t>());
    }
    return "";
}

}  // namespace

FileStore::FileStore(fs::path file) : file_(std::move(file)) { Read(); }

fs::path FileStore::TempFile() const {
    fs::path temp = file_;
    temp += ".tmp";
    return temp;
}

void FileStore::Read() {
    values_.clear();
    std::error_code ec;
    auto status = fs::status(file_, ec);
    // Tested before ec, because a missing file may set ec as well and a first run would then count
    // as damage.
    if (status.type() == fs::file_type::not_found) return;  // nothing saved yet
    if (ec) return SetAside(ec.message());
    if (!fs::is_regular_file(status)) return SetAside("it is not a regular file");

    std::ifstream in(file_, std::ios::binary);
    if (!in) return SetAside("it cannot be opened: " + SystemError());
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return SetAside("it cannot be read");

    // Parse can fail after storing some keys, so it fills a separate map and values_ receives only
    // a complete one.
    std::map<std::string, std::int32_t, std::less<>> read;
    if (auto problem = Parse(text.str(), read); !problem.empty()) return SetAside(problem);
    values_ = std::move(read);
}

void FileStore::SetAside(const std::string& reason) {
    values_.clear();
    fs::path aside = file_;
    aside += ".damaged";
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link also counts as a taken name. With
    // ".damaged" and ".damaged.1" present, the file goes to ".damaged.2".
    for (int n = 1; fs::exists(fs::symlink_status(aside, ec)); ++n) {
        aside = file_;
        aside += ".damaged." + std::to_string(n);
    }
    fs::rename(file_, aside, ec);
    if (ec) {
        writable_ = false;
        Log::Error("FileStore: the saved progress in " + Quoted(file_) + " is damaged (" + reason +
                   ") and could not be moved aside (" + ec.message() +
                   "); starting from defaults, and the file will not be written over");
        return;
    }
    Log::Error("FileStore: the saved progress in " + Quoted(file_) + " is damaged (" + reason +
               "); starting from defaults, the damaged file is kept as " + Quoted(aside));
}

void FileStore::Flush() {
    if (!writable_) {
        Log::Error("FileStore: not saving to " + Quoted(file_) + ", which holds damaged progress that could not be moved aside");
        return;
    }
    nlohmann::json doc = nlohmann::json::object();
    for (auto& [key, value] : values_) doc[key] = value;
    // With `replace`, invalid UTF-8 in a key is written as a replacement character; the default
    // handler would throw and abandon the save.
    std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

    fs::path temp = TempFile();
    auto fail = [&](const std::string& what) {
        Log::Error("FileStore: could not save to " + Quoted(file_) + " (" + what + "); the file keeps its last saved progress");
        std::error_code ignored;
        fs::remove(temp, ignored);
    };

    Descriptor d{::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
    if (d.fd < 0) return fail("cannot create " + Quoted(temp) + ": " + SystemError());
    if (!WriteAll(d.fd, text)) return fail("cannot write " + Quoted(temp) + ": " + SystemError());
    // The new contents must be on the disk before the name points at them.
    if (::fsync(d.fd) != 0) return fail("cannot sync " + Quoted(temp) + ": " + SystemError());
    if (!d.Close()) return fail("cannot close " + Quoted(temp) + ": " + SystemError());

    // If the hook throws, the old file is untouched and the temporary one stays behind; the next
    // Flush opens the same name and O_TRUNC empties it.
    if (beforeReplace_) beforeReplace_();

    std::error_code ec;
    fs::rename(temp, file_, ec);
    if (ec) return fail("cannot rename " + Quoted(temp) + " over it: " + ec.message());
    SyncDirectory(file_.parent_path());
}

}  // namespace engine
