/*
 * Checks the progress store against real files in a temporary folder: saving and reading back,
 * crashes, damaged files and keys, and save paths that are links, pipes or folders. A FileStore
 * reads its file when built, keeps changes in memory, and on Flush writes a new file that is
 * renamed over the save. So the tests plant a file, build a store, and look at the bytes on disk,
 * at the errors logged, and at what a second store reads. Functions handed to the store bring
 * about a crash before the rename, a failed sync or a refused move.
 */
#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "engine/store/FileStore.h"
#include "engine/Log.h"
#include "engine/store/Prefs.h"
#include "engine/Services.h"
#include "engine/Trace.h"
#include "engine/scene/World.h"
#include "engine/tests/LogCapture.h"
#include "engine/tests/RecordingSink.h"

using namespace engine;
using engine::tests::LogCapture;
using namespace std::string_view_literals;
namespace fs = std::filesystem;

namespace {

// Binary, so that damaged bytes compare unchanged. A file that cannot be opened reads as empty.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces what was there. The stream is a temporary, closed at the end of the statement, so the
// text is in the file before the next line runs.
void WriteFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// += lengthens the file name, progress.json to progress.json.damaged, where / would name something
// inside it.
fs::path WithSuffix(fs::path p, const std::string& suffix) {
    p += suffix;
    return p;
}

class StoreTest : public ::testing::Test {
protected:
    StoreTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info->name();
        std::replace(name.begin(), name.end(), '/', '-');  // a parameterised test's name has one
        // The process id keeps test runs at the same time apart, and the test's name keeps the
        // tests of one run apart.
        dir = fs::temp_directory_path() / ("velkaro-store-" + std::to_string(::getpid()) + "-" + name);
        // An earlier process with the same id may have left its folder behind.
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "progress.json";
    }
    ~StoreTest() override { fs::remove_all(dir); }

    // Used next to Errors: when both give the same number, there is no error that fails to say
    // which file it is about.
    int ErrorsNamingFile() const {
        int n = 0;
        for (auto& e : log.Entries())
            if (e.level == LogLevel::Error && e.message.find(file.string()) != std::string::npos) ++n;
        return n;
    }
    int Errors() const {
        int n = 0;
        for (auto& e : log.Entries()) n += e.level == LogLevel::Error;
        return n;
    }

    fs::path dir, file;
    // Listens from before the test's first store is built, so errors from reading the file are
    // counted too.
    LogCapture log;
};

TEST_F(StoreTest, SavedValuesReadBackInANewStore) {
    {
        FileStore store(file);
        store.SetInt("HighestLevelReached", 3);
        store.SetInt("Min", INT32_MIN);
        store.SetInt("Max", INT32_MAX);
        store.SetInt("Gone", 7);
        // Deleted before the flush, so the key never reaches the file: three of the four keys are
        // left.
        store.DeleteKey("Gone");
        store.Flush();
    }
    FileStore again(file);
    EXPECT_EQ(again.GetInt("HighestLevelReached", 1), 3);
    EXPECT_EQ(again.GetInt("Min", 0), INT32_MIN);
    EXPECT_EQ(again.GetInt("Max", 0), INT32_MAX);
    EXPECT_FALSE(again.HasKey("Gone"));
    // An unlikely default, to show that the caller's own value comes back and not a 0 or the old
    // 7.
    EXPECT_EQ(again.GetInt("Gone", -5), -5);
    EXPECT_EQ(again.Values().size(), 3u);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(StoreTest, WritesStayInMemoryUntilFlush) {
    FileStore store(file);
    store.SetInt("a", 1);
    EXPECT_EQ(store.GetInt("a", 0), 1);
    EXPECT_FALSE(fs::exists(file));
    store.Flush();
    // A new store reads the disk, where asking `store` would just show its memory again.
    EXPECT_EQ(FileStore(file).GetInt("a", 0), 1);
}

TEST_F(StoreTest, AMissingFileReadsAsDefaultsWithoutAnError) {
    FileStore store(file);
    EXPECT_TRUE(store.Values().empty());
    EXPECT_EQ(store.GetInt("Player_HiScore", 0), 0);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(StoreTest, ACrashBeforeTheRenameLeavesTheOldProgressAndTheLeftoverIsIgnored) {
    FileStore store(file);
    store.SetInt("HighestLevelReached", 2);
    store.Flush();
    std::string saved = ReadFile(file);

    store.SetInt("HighestLevelReached", 3);
    // Called when the new file is written but not yet renamed. The exception leaves Flush at that
    // point, as a crash would.
    store.SetBeforeReplace([] { throw std::runtime_error("crash"); });
    EXPECT_THROW(store.Flush(), std::runtime_error);

    EXPECT_EQ(ReadFile(file), saved);
    ASSERT_TRUE(fs::exists(store.TempFile()));  // the new file was complete, only the rename was missed
    {
        // Stands for the next start of the game: it reads the old save and clears the leftover
        // away.
        FileStore afterCrash(file);
        EXPECT_EQ(afterCrash.GetInt("HighestLevelReached", 1), 2);
        EXPECT_EQ(Errors(), 0);
    }

    // The start after the crash removed the leftover; one half-written is no better: it is not
    // read, and it is removed too. Only this save's own go: another file's, a name near it, a
    // link or a folder of that name stay.
    EXPECT_FALSE(fs::exists(store.TempFile()));
    fs::path leftover = store.TempFile();
    WriteFile(leftover, "{\"HighestLevelReached\": 4");
    // Near misses: another save's name, then seven and five characters after ".tmp." where a
    // leftover has six, then a kept damaged file. The folder and the link below do have six, so
    // they are spared for what they are.
    const std::vector<fs::path> kept = {WithSuffix(dir / "other.json", ".tmp.abcdef"), WithSuffix(file, ".tmp.abcdefg"),
                                        WithSuffix(file, ".tmp.abcde"), WithSuffix(file, ".damaged")};
    for (const fs::path& p : kept) WriteFile(p, "not ours");
    fs::create_directory(WithSuffix(file, ".tmp.folder"));
    fs::create_symlink(leftover, WithSuffix(file, ".tmp.link00"));
    FileStore next(file);
    EXPECT_EQ(next.GetInt("HighestLevelReached", 1), 2);
    EXPECT_FALSE(fs::exists(leftover));
    for (const fs::path& p : kept) EXPECT_EQ(ReadFile(p), "not ours") << p;
    EXPECT_TRUE(fs::is_directory(WithSuffix(file, ".tmp.folder")));
    // Asks about the link itself. Its target, the leftover, is gone by now, so fs::exists would
    // say false.
    EXPECT_TRUE(fs::is_symlink(WithSuffix(file, ".tmp.link00")));
    next.SetInt("HighestLevelReached", 4);
    next.Flush();
    EXPECT_EQ(FileStore(file).GetInt("HighestLevelReached", 1), 4);
    EXPECT_FALSE(fs::exists(next.TempFile()));
    EXPECT_EQ(Errors(), 0);
}

// What takes the save's place while its new file is being written is not replaced by it.
TEST_F(StoreTest, ASaveReplacedByAFifoMeanwhileIsLeftAsItIs) {
    FileStore store(file);
    store.SetInt("HighestLevelReached", 2);
    // Takes the save away after the new file is written and puts a pipe in its place, just before
    // the rename.
    store.SetBeforeReplace([this] {
        fs::remove(file);
        ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    });
    store.Flush();
    // Asks for the type without opening it: reading a pipe that has no writer would block the
    // test.
    EXPECT_EQ(fs::status(file).type(), fs::file_type::fifo);
    EXPECT_FALSE(fs::exists(store.TempFile())) << "the new file is not left behind";
    EXPECT_EQ(ErrorsNamingFile(), 1);
}

TEST_F(StoreTest, ASaveWhoseFolderDoesNotExistIsRefused) {
    EXPECT_EQ(FileStore::Refusal(dir / "gone" / "progress.json"),
              "the folder \"" + (dir / "gone").string() + "\" of \"" + (dir / "gone" / "progress.json").string() +
                  "\" does not exist");
    // The save itself does not exist yet either. Its folder does, and that is enough for no
    // refusal.
    EXPECT_EQ(FileStore::Refusal(file), "");
}

// A value that is not a 32-bit whole number damages its own key: the others read as saved.
TEST_F(StoreTest, ADamagedValueResetsThatKeyAloneKeepsTheFileBesideAndIsToldOnce) {
    // All are valid JSON, so the file can be parsed and just the value is wrong. 2147483648 and
    // -2147483649 lie one beyond either end of the range; 18446744073709551615 would turn into -1
    // if it were cut to 32 bits.
    const std::pair<const char*, const char*> values[] = {
        {"Text", "\"3\""},          {"Fraction", "3.5"},          {"Bool", "true"},
        {"Null", "null"},           {"Nested", "{\"b\": 1}"},     {"AboveInt32", "2147483648"},
        {"BelowInt32", "-2147483649"}, {"HugeUnsigned", "18446744073709551615"},
    };
    for (auto& [what, value] : values) {
        SCOPED_TRACE(what);
        // The fixture cleans up once per test, not per row. A ".damaged" file left by the row
        // before would push this row's copy to another name, and old errors would be counted
        // again.
        fs::remove_all(dir);
        fs::create_directories(dir);
        log.Clear();
        const std::string text = std::string("{\"HighestLevelReached\": 3, \"MasterVolume\": ") + value +
                                 ", \"Player_HiScore\": 250, \"RoninUnlocked\": 1}";
        WriteFile(file, text);
        {
            FileStore store(file);
            EXPECT_EQ(store.Values(), (std::map<std::string, std::int32_t, std::less<>>{
                                          {"HighestLevelReached", 3}, {"Player_HiScore", 250}, {"RoninUnlocked", 1}}));
            EXPECT_EQ(store.ResetKeys(), std::vector<std::string>{"MasterVolume"});
        }
        // The copy has the original text, damaged value included, so nothing is lost by the reset.
        EXPECT_EQ(ReadFile(WithSuffix(file, ".damaged")), text);
        ASSERT_EQ(Errors(), 1);
        EXPECT_TRUE(log.Contains("FileStore: the saved \"MasterVolume\" in \"" + file.string() +
                                 "\" is not a 32-bit whole number; it is reset to the default and the rest is kept"));
        // Saved again without it: the next start finds nothing to tell.
        FileStore again(file);
        EXPECT_EQ(again.GetInt("Player_HiScore", 0), 250);
        EXPECT_TRUE(again.ResetKeys().empty());
        // Still the one error from the first start, though the test never called Flush: the store
        // rewrote the file by itself.
        EXPECT_EQ(Errors(), 1);
    }
}

// The text is a view with its own length, so a NUL inside it does not end it. The literals that
// hold one need the sv suffix for the same reason.
struct Damage {
    const char* what;
    std::string_view text;
};

// Valid, but no save grows so large.
const std::string kLargerThanASave = "{\"a\": 1" + std::string(1 << 20, ' ') + "}";

class DamagedFileTest : public StoreTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedFileTest, ReadsAsDefaultsLogsOneErrorAndKeepsTheFileAside) {
    WriteFile(file, std::string(GetParam().text));
    FileStore store(file);

    EXPECT_TRUE(store.Values().empty());
    EXPECT_EQ(store.GetInt("HighestLevelReached", 1), 1);
    // One error in all, and the next line finds one that names the file, so they are the same.
    EXPECT_EQ(Errors(), 1);
    EXPECT_EQ(ErrorsNamingFile(), 1);
    // Moved, not copied: the name is free for the next save.
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(ReadFile(WithSuffix(file, ".damaged")), std::string(GetParam().text));

    // The next save starts a fresh file and leaves the kept copy as it was.
    store.SetInt("HighestLevelReached", 2);
    store.Flush();
    EXPECT_EQ(FileStore(file).GetInt("HighestLevelReached", 1), 2);
    EXPECT_EQ(ReadFile(WithSuffix(file, ".damaged")), std::string(GetParam().text));
    // Reading the fresh file back adds no error.
    EXPECT_EQ(Errors(), 1);
}

// Several rows start with a whole object, followed by a NUL, junk or a second document; a reader
// that stops at the first closing brace would take them for good. In KeyTwice the score would
// depend on which of the two values a reader lets win.
INSTANTIATE_TEST_SUITE_P(Damage, DamagedFileTest,
                         ::testing::Values(Damage{"Garbage", "\x01\x02 not json at all \xff"},
                                           Damage{"Empty", ""},
                                           Damage{"Truncated", "{\"HighestLevelReached\": 3, \"RoninUnl"},
                                           Damage{"NotAnObject", "[1, 2, 3]"},
                                           Damage{"NulThenJunk", "{\"Player_HiScore\": 5}\0JUNK"sv},
                                           Damage{"NulAtTheEnd", "{\"Player_HiScore\": 5}\n\0"sv},
                                           Damage{"SecondDocument", "{\"Player_HiScore\": 5} {}"},
                                           Damage{"KeyTwice", "{\"Player_HiScore\": 5, \"Player_HiScore\": 999999}"},
                                           Damage{"LargerThanASave", kLargerThanASave}),
                         [](const auto& p) { return std::string(p.param.what); });

TEST_F(StoreTest, ASecondDamagedFileIsKeptBesideTheFirst) {
    WriteFile(file, "first");
    // With braces this is a temporary that reads the file, moves it aside and is gone. Written
    // with parentheses, it would declare a new variable called `file`.
    FileStore{file};
    WriteFile(file, "second");
    FileStore{file};
    WriteFile(file, "third");
    FileStore{file};
    EXPECT_EQ(ReadFile(WithSuffix(file, ".damaged")), "first");
    EXPECT_EQ(ReadFile(WithSuffix(file, ".damaged.1")), "second");
    EXPECT_EQ(ReadFile(WithSuffix(file, ".damaged.2")), "third");
    EXPECT_EQ(ErrorsNamingFile(), 3);
}

// What the folder holds, entry by entry: a file's bytes, a link's target, a device's number.
std::map<fs::path, std::string> Snapshot(const fs::path& dir) {
    std::map<fs::path, std::string> entries;
    // Links to folders are not entered, so what lies behind one is listed once, under its real
    // path.
    for (auto& e : fs::recursive_directory_iterator(dir)) {
        // Filled by lstat, which describes a link and not its target: a link replaced by a regular
        // file shows up as a change.
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        std::string& what = entries[e.path()];
        // Just regular files are read. A pipe, socket or device is told by its mode and number,
        // since opening it could block or have effects.
        if (S_ISLNK(st.st_mode)) what = "link to " + fs::read_symlink(e.path()).string();
        else if (S_ISREG(st.st_mode)) what = "file " + ReadFile(e.path());
        else if (S_ISDIR(st.st_mode)) what = "folder";
        else what = "mode " + std::to_string(st.st_mode) + " device " + std::to_string(st.st_rdev);
    }
    return entries;
}

// One kind of thing found at the save's path, with what should come of it.
struct SavePath {
    const char* what;
    // Puts what the row is about at `file` (and anything beside it), in the test's folder `dir`.
    std::function<void(const fs::path& dir, const fs::path& file)> plant;
    // Where the progress is written, from the test's folder; empty when the file is refused.
    const char* savedAt = "";
    bool needsRoot = false;
};

// GoogleTest finds this through the argument's type and names the row in its messages; otherwise
// it would print the struct's bytes.
void PrintTo(const SavePath& row, std::ostream* out) { *out << row.what; }

class SavePathTest : public StoreTest, public ::testing::WithParamInterface<SavePath> {};

// Nothing but the save itself is ever renamed, truncated or written: what else the folder holds
// is the same byte for byte afterwards.
TEST_P(SavePathTest, OnlyTheSaveItselfIsEverWritten) {
    const SavePath& row = GetParam();
    if (row.needsRoot && ::geteuid() != 0) GTEST_SKIP() << "making a device needs root";
    // Made for each row, as the target of those that plant a link; keep.txt must come through
    // unchanged.
    fs::create_directory(dir / "elsewhere");
    WriteFile(dir / "elsewhere" / "keep.txt", "kept");
    row.plant(dir, file);
    // Taken after the planting and before the store is first asked, so even the question whether
    // the path is refused must leave the folder alone.
    auto before = Snapshot(dir);
    const bool refused = *row.savedAt == '\0';
    EXPECT_EQ(FileStore::Refusal(file).empty(), !refused) << FileStore::Refusal(file);

    {
        // Both read the file before either writes, so neither knows of the other's value.
        FileStore first(file), second(file);
        first.SetInt("HighestLevelReached", 3);
        second.SetInt("HighestLevelReached", 2);
        // A second game on the same save writes all of its own save in the middle of the first's.
        first.SetBeforeReplace([&second] { second.Flush(); });
        // The first's new file is ready, the second writes and renames its own, then the first
        // renames: 3 wins over 2. Were the two to share one temporary name, the second's rename
        // would carry off the first's file.
        first.Flush();
    }

    auto after = Snapshot(dir);
    if (!refused) {
        // For a link this is the file it leads to. The link at `file` stays in both snapshots and
        // has to match.
        fs::path saved = dir / row.savedAt;
        EXPECT_EQ(FileStore(saved).GetInt("HighestLevelReached", 1), 3);  // the last save whole
        EXPECT_EQ(Errors(), 0);
        // The save is the one entry that may differ. Where it is new, it is missing from `before`,
        // and erasing it there does nothing.
        before.erase(saved);
        after.erase(saved);
    } else {
        EXPECT_GE(ErrorsNamingFile(), 2);  // at the start and at each save
    }
    // Also fails on a temporary file left behind, which would be an extra entry.
    EXPECT_EQ(after, before);
}

// A row that names no place for the save expects a refusal: device, pipe, socket, folder and link
// to a folder. A link to a file is followed, even to one that does not exist yet; the target is
// written and the link stays a link.
INSTANTIATE_TEST_SUITE_P(
    Paths, SavePathTest,
    ::testing::Values(
        SavePath{"NewName", [](const fs::path&, const fs::path&) {}, "progress.json"},
        SavePath{"RegularFile", [](const fs::path&, const fs::path& f) { WriteFile(f, R"({"HighestLevelReached": 1})"); },
                 "progress.json"},
        SavePath{"Device",
                 [](const fs::path&, const fs::path& f) { ASSERT_EQ(::mknod(f.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0); },
                 "", true},
        SavePath{"Fifo", [](const fs::path&, const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }},
        SavePath{"Socket", [](const fs::path&, const fs::path& f) {
                     sockaddr_un address{};
                     address.sun_family = AF_UNIX;
                     // sun_path is an array of fixed length. A path that fits with a byte to spare
                     // keeps the zero at its end, as the struct starts out zeroed.
                     ASSERT_LT(f.string().size(), sizeof(address.sun_path));
                     f.string().copy(address.sun_path, sizeof(address.sun_path) - 1);
                     int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
                     // It is bind that creates the socket file.
                     ASSERT_EQ(::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
                     ::close(s);  // the socket file stays
                 }},
        SavePath{"Folder", [](const fs::path&, const fs::path& f) {
                     fs::create_directory(f);
                     WriteFile(f / "inside.txt", "inside");
                 }},
        SavePath{"LinkToAFolder", [](const fs::path& d, const fs::path& f) { fs::create_directory_symlink(d / "elsewhere", f); }},
        SavePath{"LinkToAFile", [](const fs::path&, const fs::path& f) {
                     WriteFile(f.parent_path() / "real.json", R"({"HighestLevelReached": 1})");
                     // A relative target counts from the link's own folder, not from where the
                     // test runs.
                     fs::create_symlink("real.json", f);
                 }, "real.json"},
        SavePath{"DanglingLink", [](const fs::path&, const fs::path& f) { fs::create_symlink("elsewhere/new.json", f); },
                 "elsewhere/new.json"},
        SavePath{"PlantedTempLink", [](const fs::path& d, const fs::path& f) {
                     WriteFile(f, R"({"HighestLevelReached": 1})");
                     // Sits at a name easy to foresee for a temporary file. A store that opened it
                     // for writing would go through the link and overwrite keep.txt, which the
                     // snapshots would show.
                     fs::create_symlink(d / "elsewhere" / "keep.txt", WithSuffix(f, ".tmp"));
                 }, "progress.json"}),
    [](const auto& p) { return std::string(p.param.what); });

TEST_F(StoreTest, EveryRenameIsFollowedByASyncOfItsFolderWhoseFailureIsReported) {
    std::vector<fs::path> synced;
    // Takes the place of the real sync: notes the folder and reports failure through the text it
    // returns.
    auto failing = [&synced](const fs::path& folder) {
        synced.push_back(folder);
        return std::string("cannot sync the folder: Input/output error");
    };
    WriteFile(file, "damaged");
    FileStore store(file, nullptr, failing);
    // Building the store already renamed once, moving the damaged file aside, and that rename was
    // synced too.
    ASSERT_EQ(synced, std::vector<fs::path>{dir});
    EXPECT_EQ(Errors(), 2);  // the damage, and the moving aside that may not last

    store.SetInt("a", 1);
    store.Flush();
    EXPECT_EQ(synced.size(), 2u);
    EXPECT_EQ(synced.back(), dir);
    // The two from the start and one for this save.
    EXPECT_EQ(Errors(), 3);
    EXPECT_NE(log.Entries().back().message.find("may not survive a power cut"), std::string::npos);
    // A failed sync comes after the rename, so it is reported but the new save is in place.
    EXPECT_EQ(FileStore(file).GetInt("a", 0), 1);  // the save itself went through
}

TEST_F(StoreTest, ADamagedFileThatCannotBeMovedAsideIsNeverWrittenOver) {
    const std::string damaged = "{\"HighestLevelReached\": 4, \"RoninUnl";
    WriteFile(file, damaged);
    // Takes the place of the rename: moves nothing and reports the failure in `ec`, without
    // throwing.
    auto refuse = [](const fs::path&, const fs::path&, std::error_code& ec) {
        ec = std::make_error_code(std::errc::permission_denied);
    };
    FileStore store(file, nullptr, FileStore::SyncDirectory, refuse);
    EXPECT_TRUE(store.Values().empty());
    EXPECT_EQ(ErrorsNamingFile(), 1);
    EXPECT_NE(log.Entries().back().message.find("could not be moved aside"), std::string::npos);

    store.SetInt("HighestLevelReached", 2);
    store.Flush();
    // A second save is refused like the first: one failed attempt does not clear the way for the
    // next.
    store.Flush();
    EXPECT_EQ(ReadFile(file), damaged);
    // The damaged file is the folder's single entry, so not even a temporary file was started.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);  // no new file beside it
    // One from the start and one from each of the two flushes.
    EXPECT_EQ(ErrorsNamingFile(), 3);  // each refused save says so
}

TEST_F(StoreTest, ErrorsReachTheNoticesAsWellAsTheLog) {
    struct Notices : LogSink {
        std::vector<std::string> lines;
        void Write(const LogEntry& e) override { lines.push_back(e.message); }
    };
    // Shared with the store, so the test can still read the lines afterwards.
    auto notices = std::make_shared<Notices>();
    WriteFile(file, std::string("{\"Player_HiScore\": 5}\0JUNK"sv));
    FileStore store(file, notices);
    ASSERT_EQ(notices->lines.size(), 1u);
    // Both get the same wording, so a notice can be found again in the log.
    EXPECT_EQ(notices->lines[0], log.Entries().back().message);
    EXPECT_NE(notices->lines[0].find(file.string()), std::string::npos);
}

using engine::tests::RecordingSink;

TEST_F(StoreTest, PrefsWriteTheWorldsStoreReportEachWriteAndSaveOnRequest) {
    RecordingSink trace;
    World world;
    // Prefs takes no store, so the file has to be put into the world's services before the first
    // call.
    world.GetServices().store = std::make_unique<FileStore>(file);

    EXPECT_FALSE(Prefs::HasKey("RoninUnlocked"));
    EXPECT_EQ(Prefs::GetInt("HighestLevelReached", 1), 1);
    Prefs::SetInt("RoninUnlocked", 1);
    Prefs::SetInt("Player_HiScore", -3);
    EXPECT_EQ(Prefs::GetInt("RoninUnlocked"), 1);
    // Just the two writes leave a record; HasKey and GetInt leave none.
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"prefs key=RoninUnlocked value=1", "prefs key=Player_HiScore value=-3"}));

    // SetInt changes the store's memory and no more; the file first appears with Save.
    EXPECT_FALSE(fs::exists(file));
    Prefs::Save();
    FileStore saved(file);
    EXPECT_EQ(saved.GetInt("RoninUnlocked", 0), 1);
    EXPECT_EQ(saved.GetInt("Player_HiScore", 0), -3);
}

}  // namespace
