/*
 * Checks how saved progress travels between the store, GameData and GameManager: what a start
 * reads, what an unlock and a save write, and what odd stored values lead to. Tests plant values
 * in the store where they need them, start the splash scene with Launch, and compare GameManager's
 * copy with the stored one. The fixture puts its counting store in place before a scene is loaded,
 * because GameData reads it while the scene is being woken.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/GameConstants.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "engine/store/MemoryStore.h"
#include "engine/Services.h"
#include "tests/GameFixture.h"

namespace velkaro {
namespace {

// Counts flushes, so a test can tell a write that reached storage from one left in memory.
class CountingStore : public engine::MemoryStore {
public:
    // Counts the integer writes since the last flush, so 0 after a save means that nothing was
    // left behind.
    void SetInt(std::string_view key, std::int32_t value) override {
        MemoryStore::SetInt(key, value);
        ++unflushedWrites;
    }
    void Flush() override {
        ++flushes;
        unflushedWrites = 0;
    }
    // Never reset, so a test compares it with a reading taken earlier.
    int flushes = 0;
    int unflushedWrites = 0;
};

class GameDataTest : public GameFixture {
protected:
    GameDataTest() {
        auto owned = std::make_unique<CountingStore>();
        // Ownership goes to the world's services in the next line. The raw pointer is for the
        // tests and holds only as long as the services keep this store.
        store = owned.get();
        world.GetServices().store = std::move(owned);
    }

    // Starts the game in the splash scene with the store as it is.
    void Launch() {
        // ASSERT returns from the function it stands in without a value, so Launch has to stay
        // void.
        ASSERT_TRUE(LoadScene("Splash"));
        ASSERT_TRUE(GameManager::Instance);
        ASSERT_TRUE(GameData::Instance);
    }

    // To be called only after Launch, which checks that Instance is set.
    GameManager& Game() { return *GameManager::Instance; }

    CountingStore* store = nullptr;
};

TEST_F(GameDataTest, AnEmptyStoreStartsAtLevelOneWithRoninLocked) {
    Launch();
    EXPECT_EQ(Game().highestLevelReached, 1);
    EXPECT_FALSE(Game().isRoninModeUnlocked);
    EXPECT_FALSE(store->HasKey(GameConstants::PPKEY_HIGHEST_LEVEL)) << "reading must not write defaults";
}

TEST_F(GameDataTest, SavedProgressIsInTheGameManagerBeforeItsFirstFrame) {
    store->SetInt(GameConstants::PPKEY_HIGHEST_LEVEL, 3);
    store->SetInt(GameConstants::PPKEY_RONIN_MODE_UNLOCKED, 1);
    Launch();  // the scene is built and woken; no frame has run yet
    EXPECT_EQ(world.FrameCount(), 0u);
    EXPECT_EQ(Game().highestLevelReached, 3);
    EXPECT_TRUE(Game().isRoninModeUnlocked);
}

TEST_F(GameDataTest, RoninIsUnlockedOnlyByAStoredOne) {
    struct Case {
        std::optional<int> stored;
        bool unlocked;
    };
    for (const Case& c : {Case{std::nullopt, false}, Case{0, false}, Case{1, true}, Case{2, false}, Case{-1, false}}) {
        // Each round starts without the key. Only the first has to launch; the later ones read
        // again through Load. As 1 comes before 2, the test also shows that Load locks the mode
        // again.
        store->DeleteKey(GameConstants::PPKEY_RONIN_MODE_UNLOCKED);
        if (c.stored) store->SetInt(GameConstants::PPKEY_RONIN_MODE_UNLOCKED, *c.stored);
        if (!GameData::Instance) Launch();
        GameData::Instance->Load();
        EXPECT_EQ(Game().isRoninModeUnlocked, c.unlocked) << "stored " << (c.stored ? std::to_string(*c.stored) : "nothing");
    }
}

TEST_F(GameDataTest, UnlockRoninStoresOneFlushesAndTakesEffectAtOnce) {
    // Starts from 2, which leaves the mode locked, so the 1 found later must come from the unlock.
    store->SetInt(GameConstants::PPKEY_RONIN_MODE_UNLOCKED, 2);
    Launch();
    ASSERT_FALSE(Game().isRoninModeUnlocked);
    // Drops the launch's records, so the single prefs record below is the unlock's own write.
    ClearRecords();

    GameData::Instance->UnlockRonin();

    EXPECT_TRUE(Game().isRoninModeUnlocked);
    EXPECT_EQ(store->GetInt(GameConstants::PPKEY_RONIN_MODE_UNLOCKED, 0), 1);
    EXPECT_EQ(store->unflushedWrites, 0);
    auto prefs = TraceRecords("prefs");
    ASSERT_EQ(prefs.size(), 1u);
    EXPECT_EQ(prefs[0].Text("key"), "RoninUnlocked");
    EXPECT_EQ(prefs[0].Text("value"), "1");
}

TEST_F(GameDataTest, SaveStoresAndFlushesTheLevelButLeavesTheGameManagersCopy) {
    Launch();
    int flushesBefore = store->flushes;

    GameData::Instance->Save(3);

    EXPECT_EQ(store->GetInt(GameConstants::PPKEY_HIGHEST_LEVEL, 0), 3);
    EXPECT_EQ(store->flushes, flushesBefore + 1);
    EXPECT_EQ(store->unflushedWrites, 0);
    EXPECT_EQ(Game().highestLevelReached, 1);
}

TEST_F(GameDataTest, StoredProgressNoGameWritesIsReportedOnceAndPlayStaysOnARealLevel) {
    // What a person reads (standard error), besides the trace.
    struct Notices : engine::LogSink {
        std::vector<std::string> lines;
        void Write(const engine::LogEntry& e) override { lines.push_back(e.message); }
    };
    auto notices = std::make_shared<Notices>();
    store->SetNotices(notices);
    store->SetInt(GameConstants::PPKEY_HIGHEST_LEVEL, 99);
    store->SetInt(GameConstants::PPKEY_RONIN_MODE_UNLOCKED, 2);
    store->SetInt(GameConstants::PPKEY_HISCORE, -5);
    Launch();
    const std::vector<std::string> expected = {
        R"(GameData: the saved "HighestLevelReached" is 99, outside 1 to 4; playing from level 4)",
        R"(GameData: the saved "RoninUnlocked" is 2, neither 0 nor 1; Ronin Mode stays locked)",
        R"(GameData: the saved "Player_HiScore" is -5, below 0; any score beats it)"};
    // Compares the whole list, so the order counts as well: level, unlock, score.
    EXPECT_EQ(notices->lines, expected);
    for (const std::string& line : expected) EXPECT_TRUE(Logged(line)) << line;
    EXPECT_FALSE(Game().isRoninModeUnlocked);
    // Read again, as an unlock does: told once already.
    GameData::Instance->Load();
    EXPECT_EQ(notices->lines.size(), expected.size());

    struct Case {
        int stored;
        int played;
    };
    // Play is held within levels 1 to 4: 0 and -3 are raised to 1, 5 and 99 lowered to 4.
    for (const Case& c : {Case{0, 1}, Case{-3, 1}, Case{5, 4}, Case{99, 4}}) {
        store->SetInt(GameConstants::PPKEY_HIGHEST_LEVEL, c.stored);
        GameData::Instance->Load();
        EXPECT_EQ(Game().highestLevelReached, c.played) << "stored " << c.stored;
        EXPECT_EQ(store->GetInt(GameConstants::PPKEY_HIGHEST_LEVEL, 0), c.stored) << "the saved value is kept";
    }
}

TEST_F(GameDataTest, ASecondProgressStoreRemovesItsObjectAndLeavesTheFirst) {
    Launch();
    GameData* first = GameData::Instance.Get();
    // Planted after the launch, so the first GameData hasn't read it; a level of 4 at the end
    // would give away a load by the second.
    store->SetInt(GameConstants::PPKEY_HIGHEST_LEVEL, 4);

    // Held by a handle, which turns false once the object is destroyed and can still be asked
    // after the Step.
    engine::Handle<engine::GameObject> other = MakeObject("Other", [](engine::GameObject& o) { Add<GameData>(o); });
    Step();

    EXPECT_EQ(GameData::Instance.Get(), first);
    EXPECT_FALSE(other) << "destroyed by the end of the frame";
    EXPECT_EQ(Game().highestLevelReached, 1) << "the newcomer must not load anything";
}

}  // namespace
}  // namespace velkaro
