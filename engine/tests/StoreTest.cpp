#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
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

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

fs::path WithSuffix(fs::path p, const std::string& suffix) {
    p += suffix;
    return p;
}

class StoreTest : public ::testing::Test {
protected:
    StoreTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / ("velkaro-store-" + std::to_string(::getpid()) + "-" + std::string(info->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "progress.json";
    }
    ~StoreTest() override { fs::remove_all(dir); }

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
    LogCapture log;
};

TEST_F(StoreTest, SavedValuesReadBackInANewStore) {
    {
        FileStore store(file);
        store.SetInt("HighestLevelReached", 3);
        store.SetInt("Min", INT32_MIN);
        store.SetInt("Max", INT32_MAX);
        store.SetInt("Gone", 7);
        store.DeleteKey("Gone");
        store.Flush();
    }
    FileStore again(file);
    EXPECT_EQ(again.GetInt("HighestLevelReached", 1), 3);
    EXPECT_EQ(again.GetInt("Min", 0), INT32_MIN);
    EXPECT_EQ(again.GetInt("Max", 0), INT32_MAX);
    EXPECT_FALSE(again.HasKey("Gone"));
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
    store.SetBeforeReplace([] { throw std::runtime_error("crash"); });
    EXPECT_THROW(store.Flush(), std::runtime_error);

    EXPECT_EQ(ReadFile(file), saved);
    ASSERT_TRUE(fs::exists(store.TempFile()));  // the new file was complete, only the rename was missed
    {
        FileStore afterCrash(file);
        EXPECT_EQ(afterCrash.GetInt("HighestLevelReached", 1), 2);
        EXPECT_EQ(Errors(), 0);
    }

    // A half-written leftover is no better: it is not read, and the next save goes through.
    WriteFile(store.TempFile(), "{\"HighestLevelReached\": 4");
    FileStore next(file);
    EXPECT_EQ(next.GetInt("HighestLevelReached", 1), 2);
    next.SetInt("HighestLevelReached", 4);
    next.Flush();
    EXPECT_EQ(FileStore(file).GetInt("HighestLevelReached", 1), 4);
    EXPECT_FALSE(fs::exists(store.TempFile()));
    EXPECT_EQ(Errors(), 0);
}

struct Damage {
    const char* what;
    std::string_view text;
};

class DamagedFileTest : public StoreTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedFileTest, ReadsAsDefaultsLogsOneErrorAndKeepsTheFileAside) {
    WriteFile(file, std::string(GetParam().text));
    FileStore store(file);

    EXPECT_TRUE(store.Values().empty());
    EXPECT_EQ(store.GetInt("HighestLevelReached", 1), 1);
    EXPECT_EQ(Errors(), 1);
    EXPECT_EQ(ErrorsNamingFile(), 1);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(ReadFile(WithSuffix(file, ".damaged")), std::string(GetParam().text));

    // The next save starts a fresh file and leaves the kept copy as it was.
    store.SetInt("HighestLevelReached", 2);
    store.Flush();
    EXPECT_EQ(FileStore(file).GetInt("HighestLevelReached", 1), 2);
    EXPECT_EQ(ReadFile(WithSuffix(file, ".damaged")), std::string(GetParam().text));
    EXPECT_EQ(Errors(), 1);
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedFileTest,
                         ::testing::Values(Damage{"Garbage", "\x01\x02 not json at all \xff"},
                                           Damage{"Empty", ""},
                                           Damage{"Truncated", "{\"HighestLevelReached\": 3, \"RoninUnl"},
                                           Damage{"NotAnObject", "[1, 2, 3]"},
                                           Damage{"TextValue", "{\"HighestLevelReached\": \"3\"}"},
                                           Damage{"FractionValue", "{\"HighestLevelReached\": 3.5}"},
                                           Damage{"BoolValue", "{\"RoninUnlocked\": true}"},
                                           Damage{"NullValue", "{\"RoninUnlocked\": null}"},
                                           Damage{"NestedValue", "{\"a\": {\"b\": 1}}"},
                                           Damage{"AboveInt32", "{\"Player_HiScore\": 2147483648}"},
                                           Damage{"BelowInt32", "{\"Player_HiScore\": -2147483649}"},
                                           Damage{"HugeUnsigned", "{\"Player_HiScore\": 18446744073709551615}"},
                                           Damage{"GoodThenBad", "{\"HighestLevelReached\": 3, \"x\": 1.25}"},
                                           Damage{"NulThenJunk", "{\"Player_HiScore\": 5}\0JUNK"sv},
                                           Damage{"NulAtTheEnd", "{\"Player_HiScore\": 5}\n\0"sv},
                                           Damage{"SecondDocument", "{\"Player_HiScore\": 5} {}"}),
                         [](const auto& p) { return std::string(p.param.what); });

TEST_F(StoreTest, ASecondDamagedFileIsKeptBesideTheFirst) {
    WriteFile(file, "first");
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

TEST_F(StoreTest, AFileThatIsNotAFileIsDamageToo) {
    fs::create_directory(file);
    FileStore store(file);
    EXPECT_TRUE(store.Values().empty());
    EXPECT_EQ(ErrorsNamingFile(), 1);
    EXPECT_TRUE(fs::is_directory(WithSuffix(file, ".damaged")));
    store.SetInt("a", 1);
    store.Flush();
    EXPECT_EQ(FileStore(file).GetInt("a", 0), 1);
}

TEST_F(StoreTest, ASymbolicLinkIsReadAndWrittenWhereItPoints) {
    fs::create_directory(dir / "real");
    fs::path target = dir / "real" / "progress.json";
    WriteFile(target, "{\"HighestLevelReached\": 2}");
    fs::create_symlink(fs::path("real") / "progress.json", file);

    FileStore store(file);
    EXPECT_EQ(store.GetInt("HighestLevelReached", 1), 2);
    store.SetInt("HighestLevelReached", 3);
    store.Flush();
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file)));
    EXPECT_EQ(FileStore(target).GetInt("HighestLevelReached", 1), 3);
    EXPECT_FALSE(fs::exists(store.TempFile()));

    // Damage behind the link is kept beside the target, and the next save recreates the target.
    WriteFile(target, "{\"HighestLevelReached\": 3");
    FileStore damaged(file);
    EXPECT_EQ(ReadFile(WithSuffix(target, ".damaged")), "{\"HighestLevelReached\": 3");
    damaged.SetInt("HighestLevelReached", 4);
    damaged.Flush();
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file)));
    EXPECT_EQ(FileStore(target).GetInt("HighestLevelReached", 1), 4);
    EXPECT_EQ(Errors(), 1);
}

TEST_F(StoreTest, ALinkToAFolderIsMovedAsideItselfLeavingTheFolderAlone) {
    fs::create_directory(dir / "elsewhere");
    WriteFile(dir / "elsewhere" / "keep.txt", "kept");
    fs::create_directory_symlink(dir / "elsewhere", file);
    FileStore store(file);
    EXPECT_EQ(ErrorsNamingFile(), 1);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(WithSuffix(file, ".damaged"))));
    EXPECT_EQ(ReadFile(dir / "elsewhere" / "keep.txt"), "kept");
    store.SetInt("a", 1);
    store.Flush();
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
    EXPECT_EQ(FileStore(file).GetInt("a", 0), 1);
}

TEST_F(StoreTest, EveryRenameIsFollowedByASyncOfItsFolderWhoseFailureIsReported) {
    std::vector<fs::path> synced;
    auto failing = [&synced](const fs::path& folder) {
        synced.push_back(folder);
        return std::string("cannot sync the folder: Input/output error");
    };
    WriteFile(file, "damaged");
    FileStore store(file, nullptr, failing);
    ASSERT_EQ(synced, std::vector<fs::path>{dir});
    EXPECT_EQ(Errors(), 2);  // the damage, and the moving aside that may not last

    store.SetInt("a", 1);
    store.Flush();
    EXPECT_EQ(synced.size(), 2u);
    EXPECT_EQ(synced.back(), dir);
    EXPECT_EQ(Errors(), 3);
    EXPECT_NE(log.Entries().back().message.find("may not survive a power cut"), std::string::npos);
    EXPECT_EQ(FileStore(file).GetInt("a", 0), 1);  // the save itself went through
}

TEST_F(StoreTest, ADamagedFileThatCannotBeMovedAsideIsNeverWrittenOver) {
    const std::string damaged = "{\"HighestLevelReached\": 4, \"RoninUnl";
    WriteFile(file, damaged);
    auto refuse = [](const fs::path&, const fs::path&, std::error_code& ec) {
        ec = std::make_error_code(std::errc::permission_denied);
    };
    FileStore store(file, nullptr, FileStore::SyncDirectory, refuse);
    EXPECT_TRUE(store.Values().empty());
    EXPECT_EQ(ErrorsNamingFile(), 1);
    EXPECT_NE(log.Entries().back().message.find("could not be moved aside"), std::string::npos);

    store.SetInt("HighestLevelReached", 2);
    store.Flush();
    store.Flush();
    EXPECT_EQ(ReadFile(file), damaged);
    EXPECT_FALSE(fs::exists(store.TempFile()));
    EXPECT_EQ(ErrorsNamingFile(), 3);  // each refused save says so
}

TEST_F(StoreTest, ErrorsReachTheNoticesAsWellAsTheLog) {
    struct Notices : LogSink {
        std::vector<std::string> lines;
        void Write(const LogEntry& e) override { lines.push_back(e.message); }
    };
    auto notices = std::make_shared<Notices>();
    WriteFile(file, std::string("{\"Player_HiScore\": 5}\0JUNK"sv));
    FileStore store(file, notices);
    ASSERT_EQ(notices->lines.size(), 1u);
    EXPECT_EQ(notices->lines[0], log.Entries().back().message);
    EXPECT_NE(notices->lines[0].find(file.string()), std::string::npos);
}

using engine::tests::RecordingSink;

TEST_F(StoreTest, PrefsWriteTheWorldsStoreReportEachWriteAndSaveOnRequest) {
    RecordingSink trace;
    World world;
    world.GetServices().store = std::make_unique<FileStore>(file);

    EXPECT_FALSE(Prefs::HasKey("RoninUnlocked"));
    EXPECT_EQ(Prefs::GetInt("HighestLevelReached", 1), 1);
    Prefs::SetInt("RoninUnlocked", 1);
    Prefs::SetInt("Player_HiScore", -3);
    EXPECT_EQ(Prefs::GetInt("RoninUnlocked"), 1);
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"prefs key=RoninUnlocked value=1", "prefs key=Player_HiScore value=-3"}));

    EXPECT_FALSE(fs::exists(file));
    Prefs::Save();
    FileStore saved(file);
    EXPECT_EQ(saved.GetInt("RoninUnlocked", 0), 1);
    EXPECT_EQ(saved.GetInt("Player_HiScore", 0), -3);
}

}  // namespace
