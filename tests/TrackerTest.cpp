/*
 * Checks the kill and score counters by themselves, without a spawner. Kills are kept under an
 * enemy's name in the order first seen. Points are added to a level total, doubled while the
 * fixture's radar is hidden, and a total above the stored high score goes to Prefs at once.
 */
#include <cstdint>

#include <gtest/gtest.h>

#include "combat/EnemyKillTracker.h"
#include "combat/ScoreTracker.h"
#include "core/GameConstants.h"
#include "engine/store/Prefs.h"
#include "tests/CombatFixture.h"

namespace {

using velkaro::EnemyKillTracker;
using velkaro::GameConstants;
using velkaro::ScoreTracker;

using TrackerTest = CombatFixture;

TEST_F(TrackerTest, KillsAreCountedUnderTheTemplateNameInTheOrderEachWasFirstCounted) {
    EnemyKillTracker kills;
    kills.AddKilledEnemy("Kappa(Clone)");
    kills.AddKilledEnemy("Ninja(Clone)");
    kills.AddKilledEnemy("Kappa");
    // The suffix is removed however often it occurs, so this counts as a plain Oni.
    kills.AddKilledEnemy("Oni(Clone)(Clone)");
    ASSERT_EQ(kills.KillsByEnemyID().size(), 3u);
    EXPECT_EQ(kills.KillsByEnemyID()[0], std::make_pair(std::string("Kappa"), 2));
    EXPECT_EQ(kills.KillsByEnemyID()[1], std::make_pair(std::string("Ninja"), 1));
    EXPECT_EQ(kills.KillsByEnemyID()[2], std::make_pair(std::string("Oni"), 1));
    // Looked up as given: no suffix removed, no entry made.
    EXPECT_EQ(kills["Ninja(Clone)"], 0);
    EXPECT_EQ(kills["ninja"], 0);
    EXPECT_EQ(kills["Harpy"], 0);
    EXPECT_EQ(kills.KillsByEnemyID().size(), 3u);
}

TEST_F(TrackerTest, AKillCountsTheEnemyByItsObjectsName) {
    MakePlayer();
    EnemyKillTracker kills;
    kills.AddKilledEnemy(MakeEnemy({0, 0, 30}, {}, "Tengu"));
    EXPECT_EQ(kills["Tengu"], 1);
}

TEST_F(TrackerTest, PointsAreDoubledWhileTheRadarIsHiddenAndABeatenHighScoreIsStoredAtOnce) {
    MakeMainMode(1);
    engine::Prefs::SetInt(GameConstants::PPKEY_HISCORE, 100);
    // Drops the record of the line above, so the counts below see just what the tracker writes.
    ClearRecords();
    ScoreTracker score;
    score.AddKillScore(60);
    EXPECT_EQ(score.TotalScoreForLevel(), 60);
    radar->SetActive(false);
    score.AddKillScore(20);  // 100: equal, stores nothing
    EXPECT_EQ(score.TotalScoreForLevel(), 100);
    EXPECT_TRUE(TraceRecords("prefs").empty());
    radar->SetActive(true);
    // The radar is back, so the point counts once: 100 + 1 = 101, the first total above the stored
    // 100.
    score.AddKillScore(1);
    ASSERT_EQ(TraceRecords("prefs").size(), 1u);
    EXPECT_EQ(engine::Prefs::GetInt(GameConstants::PPKEY_HISCORE), 101);
    // Resetting clears the level's total and leaves the stored high score alone.
    score.ResetScore();
    EXPECT_EQ(score.TotalScoreForLevel(), 0);
    EXPECT_EQ(engine::Prefs::GetInt(GameConstants::PPKEY_HISCORE), 101);
}

TEST_F(TrackerTest, AScorePastTheLargestWholeNumberStaysAtItAndIsNeverSavedNegative) {
    MakeMainMode(1);
    radar->SetActive(false);  // doubled
    ScoreTracker score;
    // Doubled, 2^30 is 2^31, one more than an int32 can hold, so the limit is already met within
    // the first kill; the second adds to a total that stands at the limit.
    score.AddKillScore(1 << 30);
    score.AddKillScore(1 << 30);
    EXPECT_EQ(score.TotalScoreForLevel(), INT32_MAX);
    EXPECT_EQ(engine::Prefs::GetInt(GameConstants::PPKEY_HISCORE), INT32_MAX);
}

TEST_F(TrackerTest, WithNoHighScoreStoredTheFirstPointsAreOne) {
    MakeMainMode(1);
    ScoreTracker score;
    // With nothing stored, the first points are enough to set a high score.
    score.AddKillScore(10);
    EXPECT_EQ(engine::Prefs::GetInt(GameConstants::PPKEY_HISCORE), 10);
}

}  // namespace
