#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/headless/HeadlessPlatform.h"
#include "engine/store/Prefs.h"
#include "tests/CombatFixture.h"

namespace {

using velkaro::Enemy;
using velkaro::EnemySpawner;
using velkaro::MainMode;
using velkaro::Player;

class EnemyTest : public CombatFixture {
protected:
    // Steps until `happened` holds; the frame it held in, or -1 within `limit` frames.
    int FrameWhen(const std::function<bool()>& happened, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            Step();
            if (happened()) return static_cast<int>(world.FrameCount());
        }
        return -1;
    }
    // Frames, from 0, in which the count of audio records `op clip` rose.
    std::vector<int> FramesOf(const std::string& op, const std::string& clip, int frames) {
        std::vector<int> out;
        int seen = CountSound(op, clip);
        for (int i = 0; i < frames; ++i) {
            Step();
            int now = CountSound(op, clip);
            if (now > seen) out.push_back(static_cast<int>(world.FrameCount()));
            seen = now;
        }
        return out;
    }
    // The enemy stands 3 m ahead, inside its reach, so it attacks on its first frame (frame 0).
    Enemy& Attacker(const std::function<void(Enemy&)>& configure = {}) { return MakeEnemy({0, 0, 3}, configure); }
};

TEST_F(EnemyTest, AnUnansweredAttackSwingsAtItsDelayHurtsAsTheWindowClosesAndRepeatsTwoSecondsLater) {
    MakePlayer();
    Attacker();
    // Frame 0 opens the window and schedules the swing; 90 frames (1.5 s) later it closes.
    std::vector<int> swings = FramesOf("play-delayed", "Swing", 1);
    ASSERT_EQ(swings, std::vector<int>({0}));
    auto delayed = TraceRecords("audio");
    EXPECT_EQ(delayed.back().Text("delay"), "0.75");

    std::vector<int> hurt;
    int token = engine::Log::AddListener([&](const engine::LogEntry& l) {
        if (l.message == "Player was injured!") hurt.push_back(static_cast<int>(world.FrameCount()));
    });
    std::vector<int> next = FramesOf("play-delayed", "Swing", 320);
    engine::Log::RemoveListener(token);
    // Hurt as the window closes; 2 s later, at that frame's end, the next cycle opens.
    EXPECT_EQ(hurt, std::vector<int>({90, 300}));
    EXPECT_EQ(next, std::vector<int>({210}));
    EXPECT_EQ(player->health, 2);
    EXPECT_TRUE(Logged("Dealing damage to: Player"));
    EXPECT_EQ(Platform().Vibrations(), 2);
}

// A block stops only the blow of the enemy it faces: held with the back turned, the blow lands.
TEST_F(EnemyTest, ABlockHeldFacingAwayDoesNotAnswerTheAttack) {
    MakePlayer();
    Face(180);
    player->isBlocking = true;
    Attacker();
    RunFor(1.6);  // past the window
    EXPECT_EQ(CountSound("play", "BlockImpact"), 0);
    EXPECT_EQ(player->health, 3);
}

// The difficulty chosen sets the player's health and stretches or shortens every answer window:
// the 1.5 s window above closes later at Story and sooner at Hard.
TEST_F(EnemyTest, TheDifficultySetsTheHealthAndTheAnswerWindowsLength) {
    struct Case {
        int difficulty, health, hurtAt;
    };
    for (const Case& c : {Case{0, 6, 135}, Case{1, 4, 90}, Case{2, 4, 63}}) {
        SCOPED_TRACE(c.difficulty);
        engine::Prefs::SetInt("Difficulty", c.difficulty);
        MakePlayer();
        Step();
        EXPECT_EQ(player->health, c.health);
        Enemy& enemy = Attacker();
        const int start = static_cast<int>(world.FrameCount());
        int hurt = FrameWhen([this, c] { return player->health < c.health; }, 400);
        EXPECT_EQ(hurt - start, c.hurtAt + 1) << "frames from the attack's first";
        world.Destroy(&enemy.Object());
        world.Destroy(&player->Object());
        Step();
    }
}

TEST_F(EnemyTest, AnAnswerAlreadyHeldWhenTheAttackStartsTakesItInItsFirstFrameAndTheSwingIsNeverHeard) {
    struct Case {
        const char* name;
        bool duck, block;
        int ducksLeft, blocksLeft;
        const char* answerSound;
    };
    for (const Case& c : {Case{"block", false, true, 1, 0, "BlockImpact"}, Case{"duck", true, false, 0, 1, "DuckSuccess"},
                          Case{"both", true, true, 0, 1, "DuckSuccess"}}) {
        SCOPED_TRACE(c.name);
        ClearRecords();
        if (!player) MakePlayer();
        player->isDucking = c.duck;
        player->isBlocking = c.block;
        int ducked = 0;
        Enemy& e = Attacker([](Enemy& x) {
            x.numOfRequiredDucksToDie = 1;
            x.numOfRequiredBlocksToDie = 1;
        });
        e.PlayerDuckedAttack.Add([&ducked] { ++ducked; });
        Step();  // the attack's first frame
        EXPECT_EQ(CountSound("stop", "Swing"), 1);
        EXPECT_EQ(CountSound("play", c.answerSound), 0);
        Step();  // one frame later the answer is applied
        EXPECT_EQ(CountSound("play", c.answerSound), 1);
        EXPECT_EQ(CountSound("play", c.duck ? "BlockImpact" : "DuckSuccess"), 0);
        EXPECT_EQ(e.numOfRequiredDucksToDie, c.ducksLeft);
        EXPECT_EQ(e.numOfRequiredBlocksToDie, c.blocksLeft);
        EXPECT_EQ(ducked, c.duck ? 1 : 0);
        EXPECT_EQ(player->health, 4);
        // A count that reaches 0 cues the sword 0.4 s later, even while the other still guards.
        EXPECT_EQ(CountSound("play-delayed", "Vulnerable"), 1);
        RunFor(0.8);  // past the swing's delay
        EXPECT_FALSE(e.sourceController->ReturnAudioSource("Swing")->IsPlaying());
        world.Destroy(&e.Object());
        player->isDucking = player->isBlocking = false;
        Step();
    }
}

TEST_F(EnemyTest, GuardCountsFallPastZeroWithOneCueAndCutsGlanceOffUntilTheyDo) {
    struct Case {
        const char* name;
        bool Player::*answer;
        std::int32_t Enemy::*owed;
    };
    for (const Case& c : {Case{"ducks", &Player::isDucking, &Enemy::numOfRequiredDucksToDie},
                          Case{"blocks", &Player::isBlocking, &Enemy::numOfRequiredBlocksToDie}}) {
        SCOPED_TRACE(c.name);
        ClearRecords();
        if (!player) MakePlayer();
        Enemy& e = Attacker([&c](Enemy& x) {
            x.numOfRequiredDucksToDie = x.numOfRequiredBlocksToDie = 0;
            x.*c.owed = 2;
            x.health = 2;
        });
        (*player).*c.answer = true;
        Step(2);
        EXPECT_EQ(e.*c.owed, 1);
        EXPECT_EQ(CountSound("play-delayed", "Vulnerable"), 0);

        // A cut while guarded (the block lowered for it): the deflection 0.3 s later, health unchanged.
        auto cut = [&] {
            (*player).*c.answer = false;
            player->hasSwung = false;
            player->Attack();
            (*player).*c.answer = true;
        };
        cut();
        EXPECT_EQ(CountSound("play-delayed", "Deflect"), 1);
        EXPECT_EQ(e.health, 2);
        EXPECT_FALSE(Logged("Dealing damage to: Ninja(Clone)"));

        RunFor(2.1);  // the second answered attack: an answered cycle lasts 2 s and a frame
        EXPECT_EQ(e.*c.owed, 0);
        EXPECT_EQ(CountSound("play-delayed", "Vulnerable"), 1);
        RunFor(2.1);  // the third goes below 0, without a cue
        EXPECT_EQ(e.*c.owed, -1);
        EXPECT_EQ(CountSound("play-delayed", "Vulnerable"), 1);

        // Open to the sword at last: a cut hurts it.
        cut();
        EXPECT_EQ(e.health, 1);
        EXPECT_EQ(CountSound("play", "Cut"), 1);
        world.Destroy(&e.Object());
        (*player).*c.answer = false;
        Step();
    }
}

TEST_F(EnemyTest, InTheLessonsAnUnansweredAttackDoesNoHarmAndTheCycleGoesOn) {
    MakePlayer();
    MakeSpawner([](EnemySpawner& s) { s.currentSpawnMode = EnemySpawner::SpawnMode::Manual; });
    Attacker();
    RunFor(4.0);
    EXPECT_EQ(player->health, 4);
    EXPECT_EQ(CountSound("play-delayed", "Swing"), 2);
}

TEST_F(EnemyTest, APlayerAlreadyAtZeroHealthIsKilledAgain) {
    MakePlayer();
    Attacker();
    Step();
    player->health = 0;
    RunFor(1.5);
    EXPECT_EQ(player->health, 0);
    EXPECT_EQ(LoggedCount("Player is dead"), 1);
}

TEST_F(EnemyTest, AnInjuryCutsTheAttackCriesAndAttacksAgainWhileItStillWalksIn) {
    MakePlayer();
    // Cut at 4.5 m, before it has reached its distance: it attacks from where it is.
    Enemy& e = MakeEnemy({0, 0, 4.5f}, [](Enemy& x) {
        x.health = 2;
        x.moveSpeed = 0.1f;
    });
    int injured = 0;
    e.EnemyInjured.Add([&injured](Enemy*) { ++injured; });
    Step();
    player->Attack();
    EXPECT_EQ(e.health, 1);
    EXPECT_EQ(injured, 1);
    int cry = FrameWhen([&] { return CountSound("play", "Injury") > 0; });
    EXPECT_EQ(cry, 60);  // injuryCryDelay, 1 s
    // The cry's length, then 1 s, then a new attack.
    int attack = FrameWhen([&] { return CountSound("play-delayed", "Swing") > 0; });
    EXPECT_EQ(attack, 180);
    EXPECT_GT(engine::Vector3::Distance(e.Object().GetTransform().Position(), {}), e.minDistance);
}

TEST_F(EnemyTest, AHitDuringAnAttackSilencesEverythingTheEnemySounds) {
    MakePlayer();
    Enemy& e = Attacker([](Enemy& x) { x.health = 2; });
    Step(10);
    player->Attack();
    EXPECT_EQ(CountSound("pause", "Swing"), 1);
    EXPECT_EQ(CountSound("pause", "Footstep"), 1);
    EXPECT_EQ(e.health, 1);
    RunFor(1.5);
    EXPECT_EQ(player->health, 4);  // the cut attack never landed
}

TEST_F(EnemyTest, TheDeathCryPacesTheDeathAndTheLevelDecidesWhenTheDeathIsReported) {
    for (int level : {3, 4}) {
        SCOPED_TRACE(level);
        if (!player) MakePlayer();
        MainMode& mode = MainMode::Instance ? *MainMode::Instance : MakeMainMode(level);
        mode.currentLevel = level;
        ClearRecords();
        Enemy& e = MakeEnemy({0, 0, 4.5f}, [](Enemy& x) { x.moveSpeed = 0; });
        engine::Handle<engine::GameObject> object = &e.Object();
        int diedAt = -1;
        e.EnemyDied.Add([&](Enemy*) { diedAt = static_cast<int>(world.FrameCount()); });
        Step();
        player->hasSwung = false;
        const int cut = static_cast<int>(world.FrameCount());
        player->Attack();
        EXPECT_FALSE(e.Object().GetComponent<engine::BoxCollider>()->Enabled());  // the hitbox
        int gone = FrameWhen([&] { return !object; });
        // 1 s, then the cry (2 s): reported as it starts from level 4, halfway below.
        EXPECT_EQ(diedAt - cut, level >= 4 ? 60 : 120);
        EXPECT_EQ(gone - cut, 180);
        EXPECT_EQ(CountSound("play", "Death"), 1);
    }
}

TEST_F(EnemyTest, FootstepsComeTheRepeatDelayAfterSettingOffThenEveryClipLengthPlusDelay) {
    MakePlayer();
    MakeEnemy({0, 0, 40}, [](Enemy& x) { x.moveSpeed = 1; });
    std::vector<int> steps = FramesOf("play", "Footstep", 400);
    // The timer counts the frame in which the enemy set off, so the 90th frame of walking (1.5 s
    // of frames) sounds the first; then every 0.3 s of clip and 1.5 s of silence (108 frames).
    ASSERT_GE(steps.size(), 3u);
    EXPECT_EQ(steps[0], 89);
    EXPECT_EQ(steps[1] - steps[0], 108);
    EXPECT_EQ(steps[2] - steps[1], 108);
}

TEST_F(EnemyTest, AThrowerStandsWhileItsStarFliesAndSetsOffTheFrameAfterTheStarIsGone) {
    MakePlayer();
    Enemy& e = MakeEnemy({0, 0, 30}, [](Enemy& x) { x.hasThrowable = true; });
    const engine::Vector3 start = e.Object().GetTransform().Position();
    RunFor(0.9);
    EXPECT_TRUE(TraceRecords("spawn").empty());
    RunFor(0.2);
    ASSERT_EQ(TraceRecords("spawn").size(), 1u);
    EXPECT_EQ(TraceRecords("spawn")[0].Text("object"), "NinjaStar(Clone)");
    engine::GameObject* star = world.Find("NinjaStar(Clone)");
    ASSERT_NE(star, nullptr);
    engine::Handle<engine::GameObject> starHandle = star;
    int gone = FrameWhen([&] { return !starHandle; });
    ASSERT_GT(gone, 0);
    EXPECT_EQ(e.Object().GetTransform().Position(), start);
    EXPECT_FALSE(e.CanMove());
    Step();
    EXPECT_TRUE(e.CanMove());
    Step();
    EXPECT_NE(e.Object().GetTransform().Position(), start);
}

// The star is made as its thrower appears: until thrown it is put away, unheard and untraced, and
// it goes with a thrower that never throws it.
TEST_F(EnemyTest, AStarNotYetThrownIsUnheardAndGoesWithItsThrower) {
    MakePlayer();
    Enemy& e = MakeEnemy({0, 0, 30}, [](Enemy& x) { x.hasThrowable = true; });
    engine::Handle<engine::GameObject> star = world.FindIncludingInactive("NinjaStar(Clone)");
    ASSERT_TRUE(star);
    RunFor(0.5);
    EXPECT_FALSE(star->ActiveInHierarchy());
    e.StartRoutine(e.EnemyDone({}));
    RunFor(0.1);
    EXPECT_FALSE(star);
    EXPECT_TRUE(TraceRecords("spawn").empty());
    ASSERT_EQ(TraceRecords("destroy").size(), 1u);
    EXPECT_EQ(TraceRecords("destroy")[0].Text("object"), "Ninja(Clone)");
    for (const auto& r : TraceRecords("audio")) EXPECT_NE(r.Text("object"), "NinjaStar(Clone)");
}

TEST_F(EnemyTest, ADismissedEnemyGoesTwoFrameEndsLaterSilentlyAndUnreported) {
    MakePlayer();
    Enemy& e = Attacker();
    Step();
    bool died = false;
    int completed = 0;
    e.EnemyDied.Add([&died](Enemy*) { died = true; });
    engine::Handle<engine::GameObject> object = &e.Object();
    ClearRecords();
    e.StartRoutine(e.EnemyDone([&completed](Enemy*) { ++completed; }));
    Step();
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(object);
    Step();
    EXPECT_FALSE(object);
    EXPECT_FALSE(died);
    EXPECT_EQ(CountSound("play", "Death"), 0);
    ASSERT_EQ(TraceRecords("destroy").size(), 1u);
    EXPECT_EQ(TraceRecords("destroy")[0].Text("object"), "Ninja(Clone)");
}

TEST_F(EnemyTest, ASecondBlowDuringTheDeathStartsItOver) {
    MakePlayer();
    Enemy& e = MakeEnemy({0, 0, 30}, [](Enemy& x) { x.moveSpeed = 0; });
    engine::Handle<engine::GameObject> object = &e.Object();
    int died = 0;
    e.EnemyDied.Add([&died](Enemy*) { ++died; });
    Step();
    e.Die();
    RunFor(0.5);
    e.Die();
    // 1 s, half the 2 s cry, from the second blow.
    RunFor(1.9);
    EXPECT_EQ(died, 0);
    RunFor(0.2);
    EXPECT_EQ(died, 1);
    RunFor(1.1);
    EXPECT_FALSE(object);
    EXPECT_EQ(died, 1);
}

TEST_F(EnemyTest, AnEnemyThatOwesDucksButCannotBeDuckedIsNeverOpenToTheSword) {
    MakePlayer();
    Enemy& e = Attacker([](Enemy& x) {
        x.isDuckable = false;
        x.numOfRequiredDucksToDie = 1;
    });
    player->isDucking = true;
    RunFor(8.0);
    EXPECT_EQ(e.numOfRequiredDucksToDie, 1);
    EXPECT_LT(player->health, 4);  // its attacks land, ducked or not
    player->Attack();
    EXPECT_EQ(e.health, 1);
    EXPECT_EQ(CountSound("play-delayed", "Deflect"), 1);
}

}  // namespace
