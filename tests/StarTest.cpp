/*
 * Follows a thrown star from its first frame to its end: the warning and flight sounds, the block
 * window that opens within reach, the ducked pass and the hit. Tests make a player, put a star a
 * set distance ahead and step the world, then read the recorded sounds, log lines and trace. The
 * handle kept by the fixture turns false once the star is destroyed, which is how they see that it
 * has gone.
 */
#include <gtest/gtest.h>

#include "combat/NinjaStar.h"
#include "engine/data/Resources.h"
#include "engine/headless/HeadlessPlatform.h"
#include "tests/CombatFixture.h"

namespace {

using velkaro::NinjaStar;

class StarTest : public CombatFixture {
protected:
    // A star `distance` m ahead of the player, facing away from it until its first frame aims it.
    NinjaStar& Throw(float distance, const std::function<void(NinjaStar&)>& configure = {}) {
        engine::GameObject* o = MakeObject("NinjaStar(Clone)", [&](engine::GameObject& x) {
            x.GetTransform().SetPosition({0, 0, distance});
            auto& c = Add<velkaro::MultiAudioSourceController>(x);
            // Each clip adds one entry to each of the five lists, so they keep the same length and
            // an index means the same clip throughout.
            for (const char* clip : {"TestStarWarning", "TestStarFlying"}) {
                c.soundsToPlay.push_back(AddClip(clip, 0.5f));
                c.volume.push_back(1);
                c.loop.push_back(false);
                c.playOnAwake.push_back(false);
                c.audioType.push_back(velkaro::AudioType::Audio3D);
            }
            auto& s = Add<NinjaStar>(x);
            s.starWarningSFX = "TestStarWarning";
            s.starFlyingSFX = "TestStarFlying";
            s.damage = 1;
            s.blockWindowTime = 0.5f;
            if (configure) configure(s);
        });
        // Kept as a handle because the returned reference is no good once the star is destroyed;
        // tests that outlive the star read this instead.
        star = o;
        return *o->GetComponent<NinjaStar>();
    }
    engine::Handle<engine::GameObject> star;
};

TEST_F(StarTest, ItWarnsAimsOnceAndOpensItsWindowWithinReach) {
    MakePlayer();
    Step();
    NinjaStar& s = Throw(15);
    Step();
    EXPECT_EQ(CountSound("play", "TestStarWarning"), 1);
    EXPECT_EQ(CountSound("play-delayed", "TestStarFlying"), 1);
    EXPECT_FALSE(s.WindowOpened());
    // 5.5 m at 10 m/s: 33 frames from its first.
    for (int i = 0; i < 40 && !s.WindowOpened(); ++i) Step();
    EXPECT_TRUE(s.WindowOpened());
    // Starting at 15 m and covering 5.5 m leaves 9.5 m; the 0.2 m of slack takes in one frame's
    // travel, about 0.17 m.
    EXPECT_NEAR(s.Object().GetTransform().Position().z, 9.5f, 0.2f);
}

TEST_F(StarTest, AStarThrownWithinReachOpensItsWindowOnItsFirstFrame) {
    MakePlayer();
    Step();
    NinjaStar& s = Throw(5);
    Step();
    EXPECT_TRUE(s.WindowOpened());
}

TEST_F(StarTest, ADuckAlreadyHeldAnswersItAndTheStarFliesOnForTwoSeconds) {
    MakePlayer();
    Step();
    // Set before the throw, so the duck is already held when the window opens on the first frame;
    // the answer comes on the second.
    player->isDucking = true;
    Throw(5);
    Step();
    EXPECT_EQ(CountSound("play", "DuckSuccess"), 0);
    Step();
    EXPECT_EQ(CountSound("play", "DuckSuccess"), 1);
    // At 10 m/s the star covers some 19.5 m in this run, ending more than 14 m behind the player;
    // the further 0.1 s takes it past its two seconds.
    RunFor(1.95);
    ASSERT_TRUE(star);
    EXPECT_LT(star->GetTransform().Position().z, -10.0f);  // through the player's place and beyond
    RunFor(0.1);
    EXPECT_FALSE(star);
    EXPECT_EQ(player->health, 4);
}

TEST_F(StarTest, BlockingDoesNothingAgainstAStarThatAllowsNoBlock) {
    MakePlayer();
    MakeEnemy({0, 0, 30}, [](velkaro::Enemy& e) { e.moveSpeed = 0; });
    Step();
    player->isBlocking = true;
    Throw(5);
    RunFor(0.6);
    EXPECT_EQ(player->health, 3);
    EXPECT_FALSE(star);
}

TEST_F(StarTest, AnUnansweredStarHurtsTwiceOverAndIsGoneAtOnce) {
    MakePlayer();
    Step();
    Throw(5);
    Step();
    // Drops what the first frame recorded, so the counts below cover only the window and the hit.
    ClearRecords();
    int frames = 0;
    while (star && frames < 60) {
        Step();
        ++frames;
    }
    EXPECT_EQ(frames, 30);  // the 0.5 s window
    EXPECT_EQ(player->health, 3);
    EXPECT_TRUE(Logged("Dealing damage to: Player"));
    EXPECT_EQ(LoggedCount("Player was injured!"), 1);
    // One cry, the injury's, for one hit; the injury and the star each vibrate.
    EXPECT_EQ(CountSound("play", "Hurt1") + CountSound("play", "Hurt2"), 1);
    EXPECT_EQ(TraceRecords("vibrate").size(), 2u);
    ASSERT_EQ(TraceRecords("destroy").size(), 1u);
}

TEST_F(StarTest, TheStarHarmsEvenAtNoDamageAndLowersAPlayerAtZeroBeforeKillingIt) {
    struct Case {
        int damage, health, after;
        bool dies;
    };
    // No damage still counts as an injury and leaves 3; a player at 1 drops to 0 and dies; one
    // already at 0 goes to -1 and dies too.
    for (const Case& c : {Case{0, 3, 3, false}, Case{1, 3, 2, false}, Case{1, 1, 0, true}, Case{1, 0, -1, true}}) {
        SCOPED_TRACE(std::to_string(c.damage) + " against " + std::to_string(c.health));
        if (!player) MakePlayer();
        Step();
        ClearRecords();
        player->health = c.health;
        Throw(5, [&c](NinjaStar& s) {
            s.damage = c.damage;
            s.blockWindowTime = 0;  // never opens: it strikes as it comes within reach
        });
        Step();
        EXPECT_EQ(player->health, c.after);
        EXPECT_EQ(Logged("Player is dead"), c.dies);
        EXPECT_EQ(Logged("Player was injured!"), !c.dies);
        Step();
        EXPECT_FALSE(star);
    }
}

TEST_F(StarTest, TheGameStarIsMadeFromItsTemplateWithBothClips) {
    MakePlayer();
    Step();
    const engine::Template* t = engine::Resources::Load("EnemyWeapons/NinjaStar");
    ASSERT_NE(t, nullptr);
    engine::Resources::Instantiate(*t, {0, 0, 30}, {});
    Step();
    EXPECT_EQ(CountSound("play", "StarWarning"), 1);
    EXPECT_EQ(CountSound("play-delayed", "StarFlying"), 1);
    EXPECT_FALSE(Logged("Could not find"));
}

}  // namespace
