#include <gtest/gtest.h>

#include "combat/PlayerDevice.h"
#include "combat/PlayerWeapon.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Layers.h"
#include "engine/headless/HeadlessPlatform.h"
#include "tests/CombatFixture.h"

namespace {

using velkaro::Enemy;
using velkaro::Player;
using velkaro::PlayerDevice;

class PlayerTest : public CombatFixture {};

TEST_F(PlayerTest, AHeldTouchRaisesOneBlockThatEndsOnceWhenItsGaugeRunsDry) {
    MakePlayer();
    int blocks = 0;
    player->PlayerBlock.Add([&blocks] { ++blocks; });
    Step();
    Platform().SetTouchCount(1);
    // Held longer than requiredTapHoldTime (0.1 s): the block goes up.
    RunFor(0.2);
    EXPECT_TRUE(player->isBlocking);
    EXPECT_EQ(blocks, 1);
    EXPECT_EQ(CountSound("play", "BlockOn"), 1);
    // The 2 s gauge drains while blocking; the block ends as it runs dry, with one sound.
    RunFor(1.9);
    EXPECT_TRUE(player->isBlocking);
    RunFor(0.1);
    EXPECT_FALSE(player->isBlocking);
    EXPECT_EQ(CountSound("play", "BlockOff"), 1);
    // Still held past 2 s less the hold time: no new block; letting go is silent.
    RunFor(0.5);
    EXPECT_EQ(blocks, 1);
    EXPECT_GT(blockGauge->timeRemaining, 0.4f);  // refilling meanwhile
    Platform().SetTouchCount(0);
    RunFor(0.2);
    EXPECT_EQ(CountSound("play", "BlockOff"), 1);
    EXPECT_FALSE(player->isBlocking);
}

// A full gauge holds a block or a duck for its 2 s to the frame: the float sum of 120 frames of
// 1/60 s falls a hair short of it, and must still count as empty.
TEST_F(PlayerTest, ABlockAndADuckLastTheirGaugeToTheFrame) {
    MakePlayer();
    Step();
    auto framesRaised = [this](const bool& raised) {
        for (int i = 0; i < 60 && !raised; ++i) Step();
        EXPECT_TRUE(raised);
        int frames = 0;
        for (; raised && frames < 200; ++frames) Step();
        return frames;
    };
    Platform().SetTouchCount(1);
    EXPECT_EQ(framesRaised(player->isBlocking), 120);
    Platform().SetTouchCount(0);
    Face(0, 90);
    EXPECT_EQ(framesRaised(player->isDucking), 120);
}

// On a part-filled gauge the block runs out, the gauge refills a little and the held touch raises
// a new block at once, over and over: each of those blocks ends with one sound, no more.
TEST_F(PlayerTest, EachBlockRaisedAgainOnAHeldTouchSoundsItsRunOutOnce) {
    MakePlayer();
    int blocks = 0;
    player->PlayerBlock.Add([&blocks] { ++blocks; });
    Step();
    blockGauge->timeRemaining = 0.3f;
    Platform().SetTouchCount(1);
    RunFor(1.7);
    Platform().SetTouchCount(0);
    RunFor(0.2);
    EXPECT_GT(blocks, 2);
    EXPECT_EQ(CountSound("play", "BlockOn"), blocks);
    EXPECT_EQ(CountSound("play", "BlockOff"), blocks);
}

TEST_F(PlayerTest, LettingGoOfABlockSoundsItsEndAndTwoTouchesHoldItAsOne) {
    MakePlayer();
    Step();
    Platform().SetTouchCount(2);
    RunFor(0.3);
    Platform().SetTouchCount(1);  // one finger lifted, another stays
    RunFor(0.3);
    EXPECT_TRUE(player->isBlocking);
    Platform().SetTouchCount(0);
    Step(2);
    EXPECT_FALSE(player->isBlocking);
    EXPECT_EQ(CountSound("play", "BlockOff"), 1);
    EXPECT_EQ(CountSound("play", "BlockOn"), 1);
}

TEST_F(PlayerTest, AHoldTimeOfOneSecondOrMoreLeavesNoSpanInWhichABlockOrADuckCanBegin) {
    MakePlayer([](Player& p) {
        p.requiredTapHoldTime = 1.0f;
        p.requiredLookDownTime = 1.0f;
    });
    Step();
    Platform().SetTouchCount(1);
    Face(0, 90);
    RunFor(3.0);
    EXPECT_FALSE(player->isBlocking);
    EXPECT_FALSE(player->isDucking);
    EXPECT_EQ(CountSound("play", "BlockOn") + CountSound("play", "Duck"), 0);
}

TEST_F(PlayerTest, ThePitchCountsAsLookingDownStrictlyBetweenItsBounds) {
    for (auto [pitch, down] : {std::pair{60.0f, false}, {61.0f, true}, {90.0f, true}, {126.0f, true}, {127.0f, false},
                               {0.0f, false}, {359.0f, false}})
        EXPECT_EQ(Player::IsLookingDownPitch(pitch), down) << pitch;
}

TEST_F(PlayerTest, LookingDownLongEnoughDucksUntilTheGaugeIsEmptyAndLookingUpEndsIt) {
    MakePlayer();
    int ducks = 0;
    player->PlayerDuck.Add([&ducks] { ++ducks; });
    Step();
    // Looking down and up again before the required time starts nothing and resets the count.
    Face(0, 80);
    Step(3);
    Face(0, 0);
    Step();
    EXPECT_EQ(player->currentLookDownTime, 0.0f);
    EXPECT_EQ(ducks, 0);

    Face(0, 80);
    RunFor(0.2);
    EXPECT_TRUE(player->isDucking);
    EXPECT_EQ(ducks, 1);
    EXPECT_EQ(CountSound("play", "Duck"), 1);
    RunFor(2.0);
    EXPECT_FALSE(player->isDucking);  // the duck gauge ran dry
    Face(0, 0);
    Step();
    EXPECT_FALSE(player->isDucking);
    EXPECT_EQ(ducks, 1);
    EXPECT_EQ(CountSound("play", "Duck"), 1);  // no sound marks a duck's end
}

TEST_F(PlayerTest, ASwingDecidesItsCutBeforeItIsLoggedRaisedOrHeardAndRefusesAnotherUntilItEnds) {
    MakePlayer();
    Enemy& e = MakeEnemy({0, 0, 3}, [](Enemy& x) { x.health = 3; });
    Step();
    std::vector<std::string> order;
    player->PlayerWeaponSwing.Add([&order, &e] { order.push_back("swing raised, enemy at " + std::to_string(e.health)); });
    ClearRecords();
    player->Attack();
    ASSERT_EQ(order.size(), 1u);
    EXPECT_EQ(order[0], "swing raised, enemy at 2");
    std::vector<std::string> lines;
    for (auto& entry : log.Entries()) lines.push_back(entry.message);
    auto at = [&lines](const std::string& text) { return std::find(lines.begin(), lines.end(), text) - lines.begin(); };
    EXPECT_LT(at("Dealing damage to: Ninja(Clone)"), at("Attacking!"));
    auto sounds = SoundsOf("Player");
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0], "play Cut");
    EXPECT_TRUE(sounds[1] == "play Attack1" || sounds[1] == "play Attack2");

    player->Attack();  // within attackWindow
    EXPECT_EQ(order.size(), 1u);
    RunFor(0.5);
    player->isBlocking = true;
    player->Attack();  // while blocking
    EXPECT_EQ(order.size(), 1u);
    player->isBlocking = false;
    player->Attack();
    EXPECT_EQ(order.size(), 2u);
    EXPECT_EQ(e.health, 1);
}

TEST_F(PlayerTest, AnInjuryLogsCriesVibratesAndRefreshesTheHeartsInOneFrame) {
    MakePlayer();
    Step();
    Enemy& e = MakeEnemy({0, 0, 10});
    ClearRecords();
    e.DealDamage(*player, 1);
    EXPECT_EQ(player->health, 3);
    EXPECT_TRUE(Logged("Dealing damage to: Player"));
    EXPECT_TRUE(Logged("Player was injured!"));
    EXPECT_EQ(CountSound("play", "Hurt1") + CountSound("play", "Hurt2"), 1);
    EXPECT_EQ(TraceRecords("vibrate").size(), 1u);
}

TEST_F(PlayerTest, DeathStopsTheSpawnerAndAsksForTheDeathScreen) {
    MakePlayer();
    velkaro::EnemySpawner& spawner = MakeSpawner();
    spawner.gameStarted = true;
    Step();
    player->health = 1;
    player->Attack();  // a swing under way is cut short
    Enemy& e = MakeEnemy({0, 0, 10});
    e.DealDamage(*player, 1);
    EXPECT_EQ(player->health, 0);
    EXPECT_TRUE(Logged("Player is dead"));
    EXPECT_EQ(CountSound("play", "GetHit"), 1);
    EXPECT_EQ(TraceRecords("vibrate").size(), 1u);
    EXPECT_FALSE(spawner.gameStarted);
    RunFor(1.0);
    EXPECT_TRUE(player->hasSwung);  // the swing's routine was stopped before it could clear it
}

TEST_F(PlayerTest, TheFacingTestSeesAnyEnemyAheadAndNothingElse) {
    MakePlayer();
    MakeEnemy({0, 0, 50}, [](Enemy& x) { x.moveSpeed = 0; });
    Step();
    EXPECT_TRUE(player->IsFacingAnEnemy());
    Face(90);
    EXPECT_FALSE(player->IsFacingAnEnemy());
    // A collider on the enemies' layer without an enemy on it.
    MakeObject("Rock", [](engine::GameObject& o) {
        o.SetLayer(engine::Layers::NameToLayer("Enemy"));
        o.GetTransform().SetPosition({5, 0, 0});
        Add<engine::BoxCollider>(o);
    });
    EXPECT_FALSE(player->IsFacingAnEnemy());
    EXPECT_TRUE(Logged("Rock"));
}

TEST_F(PlayerTest, ASecondPlayerDestroysItselfAndLeavesTheFirstRegistered) {
    MakePlayer();
    Player* first = player;
    engine::GameObject* second = MakeObject("Player2", [](engine::GameObject& o) { Add<Player>(o); });
    engine::Handle<engine::GameObject> handle = second;
    Step();
    EXPECT_FALSE(handle);
    EXPECT_EQ(Player::Instance.Get(), first);
}

// The sword: one ray of its length along its own axis, each time it comes on after the first.
TEST_F(PlayerTest, TheSwordReachesOnlyItsLengthThroughLayersOutsideItsMask) {
    MakePlayer();
    Enemy& near = MakeEnemy({0, 0, 4.4f}, [](Enemy& x) { x.moveSpeed = 0; x.health = 5; });
    Enemy& far = MakeEnemy({6, 0, 0}, [](Enemy& x) { x.moveSpeed = 0; x.health = 5; });
    MakeObject("Wall", [](engine::GameObject& o) {
        o.GetTransform().SetPosition({0, 0, 2});
        Add<engine::BoxCollider>(o);  // on the default layer: the sword passes through
    });
    Step();
    player->Attack();
    EXPECT_EQ(near.health, 4);
    RunFor(0.6);
    Face(90);
    player->Attack();
    EXPECT_EQ(far.health, 5);  // 6 m away, beyond the 5 m blade
}

TEST_F(PlayerTest, TheSwordsFirstSwitchOnTestsNothing) {
    MakePlayer();
    Enemy& e = MakeEnemy({0, 0, 3}, [](Enemy& x) { x.health = 5; });
    engine::GameObject* fresh = MakeObject("Sword2", [](engine::GameObject& o) {
        o.SetActive(false);
        Add<velkaro::PlayerWeapon>(o).layerMask = {"Enemy"};
    });
    fresh->SetActive(true);
    EXPECT_EQ(e.health, 5);
    EXPECT_FALSE(fresh->ActiveSelf());
    fresh->SetActive(true);
    EXPECT_EQ(e.health, 4);
}

// The motion filter, from a phone held still at rest, then a jump of `jump` g.
TEST_F(PlayerTest, TheMotionFilterTellsSwipesSlashesAndShakesByTheSuddenPartOfTheMotion) {
    struct Case {
        engine::Vector3 sudden;  // d, the part the filter has not yet followed
        const char* expected;    // the message, or "" for none
    };
    const engine::Vector3 rest{0, -1, 0};
    for (const Case& c : {Case{{2.1f * 59 / 60, 0, 0}, "Swipe"}, Case{{2.5f, 2.5f, 0}, "Swipe"}, Case{{0, 2.5f, 0}, "Slash"},
                          Case{{-2.5f, 0, 0}, "Shake"}, Case{{1.9f, 0, 0}, ""}, Case{{0, 0, 0}, ""}}) {
        SCOPED_TRACE(std::string(c.expected) + " " + std::to_string(c.sudden.x) + "," + std::to_string(c.sudden.y));
        Platform().SetAcceleration(rest);
        MakePlayer([](Player& p) { p.attackWindow = 0; });
        Step(2);
        ClearRecords();
        // With a factor of 1/60, d = jump × 59/60.
        Platform().SetAccelerationForFrame(rest + c.sudden * (60.0f / 59.0f));
        Step();
        int messages = 0;
        for (auto& e : log.Entries())
            if (e.message.find("event detected at time ") != std::string::npos) {
                ++messages;
                EXPECT_EQ(e.message.rfind(c.expected, 0), 0u) << e.message;
            }
        EXPECT_EQ(messages, *c.expected ? 1 : 0);
        EXPECT_EQ(LoggedCount("Attacking!"), *c.expected ? 1 : 0);
        world.Destroy(&player->Object());
        Step();
    }
}

TEST_F(PlayerTest, AFilterFactorOfOneFollowsTheMotionExactlyAndDetectsNothing) {
    MakePlayer();
    player->Object().GetComponent<PlayerDevice>()->accelerometerUpdateInterval = 1.0f;
    Step();
    Platform().SetAccelerationForFrame({5, 5, 5});
    Step();
    EXPECT_FALSE(Logged("event detected"));
}

TEST_F(PlayerTest, TheDetectionMessageEndsWithTheGameTime) {
    MakePlayer();
    RunFor(0.5);
    Platform().SetAccelerationForFrame({3, -1, 0});
    Step();
    EXPECT_TRUE(Logged("Swipe event detected at time 0.5"));
}

}  // namespace
