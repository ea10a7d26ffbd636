/*
 * Turns touches and the head's pitch into blocks and ducks, and runs the player's swing, wound and
 * death. Each frame Update times how long an input has been held and, past its threshold, starts a
 * routine that keeps the guard up. That routine goes on reading the flags the checks write, so a
 * release noticed in Update ends it. Start must have tied the gauges to this player first, as they
 * limit how long a guard lasts. Wounds and deaths reach the screens through the class-wide events.
 */
#include "combat/Player.h"

#include <cmath>
#include <cstring>

#include "combat/CombatRanges.h"
#include "combat/Enemy.h"
#include "combat/Gauge.h"
#include "core/PlayerSettings.h"
#include "core/GameManager.h"
#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/physics/LayerMask.h"
#include "engine/Log.h"
#include "engine/physics/Physics.h"
#include "engine/Random.h"
#include "engine/scene/SingleInstance.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/data/Fields.h"

namespace velkaro {

namespace {

// Without its gauge a block or duck never runs dry.
bool RunsDry(const engine::Handle<Gauge>& gauge) { return gauge && gauge->Empty(); }

}  // namespace

// Made on the first call, so a screen can subscribe before any player exists.
Player::FightEvents& Player::Events() {
    static FightEvents events;
    return events;
}

void Player::Describe(engine::Fields<Player>& f) {
    f.Inherit<Creature>();
    f.Field("weapon", &Player::weapon);
    f.Field("weaponDamage", &Player::weaponDamage, kCutDamageRange);
    f.Field("attackWindow", &Player::attackWindow, kPaceRange);
    f.Field("requiredTapHoldTime", &Player::requiredTapHoldTime, kDelayRange);
    f.Field("requiredLookDownTime", &Player::requiredLookDownTime, kDelayRange);
    f.Field("attackSFX", &Player::attackSFX);
    f.Field("playerHurtSFX", &Player::playerHurtSFX);
    f.Field("cutEnemySFX", &Player::cutEnemySFX);
    f.Field("getHitSFX", &Player::getHitSFX);
    f.Field("activateBlockSFX", &Player::activateBlockSFX);
    f.Field("deactivateBlockSFX", &Player::deactivateBlockSFX);
    f.Field("blockImpactSFX", &Player::blockImpactSFX);
    f.Field("duckSucessSFX", &Player::duckSucessSFX);
    f.Field("duckSFX", &Player::duckSFX);
}

void Player::Awake() {
    duplicate_ = !engine::ClaimSingleInstance(Instance, *this);
    // Room for any blow's name from the start, so that a blow in play allocates nothing.
    lastBlow.reserve(64);
}

// A duplicate never held the registration, so its end must leave the real player's in place.
void Player::OnDestroy() {
    if (!duplicate_ && Instance.Raw() == this) Instance.Reset();
}

void Player::Start() {
    Creature::Start();
    // Set after the base's Start, so that the chosen difficulty has the last word on health.
    health = PlayerSettings::ChosenDifficulty().health;
    // Inactive gauges are searched too, or a hidden one would never limit its guard. The first
    // found of each action is taken; further ones keep their own capacity and get no user here.
    for (Gauge* gauge : GetWorld().FindObjectsOfType<Gauge>(/*includeInactive=*/true)) {
        const bool block = gauge->action == Gauge::Action::Block;
        engine::Handle<Gauge>& mine = block ? blockGauge_ : duckGauge_;
        if (mine) continue;
        mine = gauge;
        gauge->capacity = block ? GameManager::MAX_BLOCK_TIME : GameManager::MAX_DUCK_TIME;
        gauge->user = this;
    }
    if (weapon) weapon->SetActive(false);
}

void Player::Update() {
    BlockCheck();
    DuckCheck();
}

// Counts only an unbroken touch. With requiredTapHoldTime at 0.2 a block can start while the touch
// is between 0.2 and 1.8 s old; after that the same touch cannot raise another, and the finger
// must lift first. A required time of 1 s or more leaves no such span, so no block would start.
void Player::BlockCheck() {
    const int touches = engine::Input::TouchCount();
    isHolding = touches > 0;
    if (touches > 0)
        currentTapHoldTime += engine::Time::DeltaTime();
    else
        currentTapHoldTime = 0.0f;
    // A block routine started while one is raised ends at its first step; none is made then.
    if (currentTapHoldTime > requiredTapHoldTime && currentTapHoldTime < 2.0f - requiredTapHoldTime && !isBlocking)
        StartRoutine(BlockCR());
}

void Player::DuckCheck() {
    const engine::Quaternion rotation = Object().GetTransform().Rotation();
    // Comparing bits is enough here: equal values with different bits, such as 0 and -0, merely
    // cost one more calculation.
    if (!pitchOf_ || std::memcmp(&*pitchOf_, &rotation, sizeof rotation) != 0) {
        float pitch = rotation.EulerPitch();
        // The first step brings the pitch into (-360, 0], the second lifts negatives by a full
        // turn: 400 becomes -320 and then 40, -30 stays and becomes 330, and 360 becomes 0.
        pitch -= 360.0f * std::ceil(pitch / 360.0f);
        if (pitch < 0.0f) pitch += 360.0f;
        pitchOf_ = rotation;
        pitchRead_ = pitch;
    }
    X = pitchRead_;
    isLookingDown = IsLookingDownPitch(X);
    if (isLookingDown)
        currentLookDownTime += engine::Time::DeltaTime();
    else
        currentLookDownTime = 0.0f;
    // The same span as for a block, measured on the time spent looking down.
    if (currentLookDownTime > requiredLookDownTime && currentLookDownTime < 2.0f - requiredLookDownTime && !isDucking)
        StartRoutine(DuckCR());
}

// Member pointers let one routine work on the live flags of the player that runs it. Both guards
// are static because GuardCR keeps a reference to its guard across frames.
const Player::Guard Player::kBlock{&Player::isBlocking, &Player::isHolding, &Player::blockGauge_,
                                   &Player::PlayerBlock, &Player::activateBlockSFX, &Player::deactivateBlockSFX};
const Player::Guard Player::kDuck{&Player::isDucking, &Player::isLookingDown, &Player::duckGauge_,
                                  &Player::PlayerDuck, &Player::duckSFX, nullptr};

engine::Routine Player::BlockCR() { return GuardCR(kBlock); }

engine::Routine Player::DuckCR() { return GuardCR(kDuck); }

engine::Routine Player::GuardCR(const Guard& guard) {
    bool& raised = this->*guard.raised;
    // Leaves before any event or sound, so a guard already up is not announced twice.
    if (raised) co_return;
    bool expired = false;
    auto end = [&] {
        if (guard.endSFX) PlaySound(this->*guard.endSFX);
    };
    // Raised before the event, so that listeners already find the guard up.
    raised = true;
    (this->*guard.begun).Raise();
    PlaySound(this->*guard.beginSFX);
    for (;;) {
        if (!(this->*guard.held)) {
            // After a dry gauge this routine may wait beside a newer one. On release both stop:
            // the newer plays the end sound, this one stays silent, and both clear the flag.
            if (!expired) end();
            raised = false;
            co_return;
        }
        // Once run out it only waits for the release: one raised again meanwhile has its own
        // routine, and this one must not end that one a second time.
        if (!expired && RunsDry(this->*guard.gauge)) {
            // Lowered although the input is still held, which also lets the gauge refill.
            raised = false;
            end();
            expired = true;
        }
        co_await engine::NextFrame();
    }
}

// The swing: the cut is decided the moment the sword comes on.
engine::Routine Player::AttackCR() {
    if (weapon) weapon->SetActive(true);
    engine::Log::Info("Attacking!");
    PlayerWeaponSwing.Raise();
    PlayOneOf(attackSFX);
    // The sword stays visible for attackWindow seconds, though listeners have already had the
    // swing.
    co_await engine::Seconds(attackWindow);
    if (weapon) weapon->SetActive(false);
    hasSwung = false;
}

// Other layers cannot hide an enemy from the ray. The Enemy component must sit on the very object
// that was hit; one on its parent does not count.
bool Player::IsFacingAnEnemy() {
    engine::Transform& self = Object().GetTransform();
    const std::uint32_t mask = engine::LayerMask::GetMask({"Enemy"});
    auto hit = engine::Physics::Raycast(self.Position(), self.Forward(), engine::Physics::kInfinity, mask);
    if (!hit) return false;
    engine::Log::Info(hit->object->Name(), hit->object);
    return hit->object->GetComponent<Enemy>() != nullptr;
}

void Player::PlayInjurySound() { PlayOneOf(playerHurtSFX); }

void Player::PlayOneOf(const std::vector<std::string>& clips) {
    // Without clips there is nothing to pick, and the index below would point outside the list.
    if (clips.empty()) return;
    PlaySound(clips[static_cast<std::size_t>(engine::Random::RangeInt(0, static_cast<int>(clips.size())))]);
}

// Nothing is waited for, so it runs through in one step; the co_return is what makes it a
// coroutine.
engine::Routine Player::GetInjuredCR() {
    engine::Log::Info("Player was injured!");
    PlayInjurySound();
    engine::Device::Vibrate();
    Events().HealthChanged.Raise();
    co_return;
}

engine::Routine Player::DieCR() {
    engine::Log::Info("Player is dead");
    PlaySound(getHitSFX);
    engine::Device::Vibrate();
    // Raised before PlayerDied, so the HUD is told of the last health before the death screen
    // opens.
    Events().HealthChanged.Raise();
    // The death screen opens, then the spawner stops.
    Events().PlayerDied.Raise();
    co_return;
}

}  // namespace velkaro
