#include "combat/Player.h"

#include <cmath>

#include "combat/Enemy.h"
#include "combat/EnemySpawner.h"
#include "combat/FrameSum.h"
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
#include "screens/BattleUI.h"
#include "screens/BlockIndicatorUI.h"
#include "screens/DuckIndicatorUI.h"
#include "screens/PlayerDiedUI.h"
#include "engine/data/Fields.h"

namespace velkaro {

namespace {

// Without its indicator a gauge never runs dry.
float Gauge(BlockIndicatorUI* ui) { return ui ? ui->timeRemaining : 1.0f; }
float Gauge(DuckIndicatorUI* ui) { return ui ? ui->timeRemaining : 1.0f; }

void RefreshHealth() {
    if (BattleUI* hud = BattleUI::Instance.Get()) hud->UpdateHealthCounter();
}

}  // namespace

void Player::Describe(engine::Fields<Player>& f) {
    f.Inherit<Creature>();
    f.Field("weapon", &Player::weapon);
    f.Field("weaponDamage", &Player::weaponDamage);
    f.Field("attackWindow", &Player::attackWindow);
    f.Field("requiredTapHoldTime", &Player::requiredTapHoldTime);
    f.Field("requiredLookDownTime", &Player::requiredLookDownTime);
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

void Player::Awake() { duplicate_ = !engine::ClaimSingleInstance(Instance, *this); }

void Player::OnDestroy() {
    if (!duplicate_ && Instance.Raw() == this) Instance.Reset();
}

void Player::Start() {
    Creature::Start();
    health = GameManager::DEFAULT_HEALTH;
    _blockUI = BlockIndicatorUI::Instance;
    if (_blockUI) _blockUI->maxBlockTime = GameManager::MAX_BLOCK_TIME;
    _duckUI = DuckIndicatorUI::Instance;
    if (_duckUI) _duckUI->maxDuckTime = GameManager::MAX_DUCK_TIME;
    if (weapon) weapon->SetActive(false);
}

void Player::Update() {
    BlockCheck();
    DuckCheck();
}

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
    float pitch = Object().GetTransform().EulerAngles().x;
    pitch -= 360.0f * std::ceil(pitch / 360.0f);
    if (pitch < 0.0f) pitch += 360.0f;
    X = pitch;
    isLookingDown = IsLookingDownPitch(X);
    if (isLookingDown)
        currentLookDownTime += engine::Time::DeltaTime();
    else
        currentLookDownTime = 0.0f;
    if (currentLookDownTime > requiredLookDownTime && currentLookDownTime < 2.0f - requiredLookDownTime && !isDucking)
        StartRoutine(DuckCR());
}

engine::Routine Player::BlockCR() {
    if (isBlocking) co_return;
    bool expired = false;
    isBlocking = true;
    PlayerBlock.Raise();
    PlaySound(activateBlockSFX);
    for (;;) {
        if (!isHolding) {
            if (!expired) PlaySound(deactivateBlockSFX);
            isBlocking = false;
            co_return;
        }
        // Once run out it only waits for the touch to end: a block raised again meanwhile has its
        // own routine, and this one must not sound that block's run-out a second time.
        if (!expired && Gauge(_blockUI.Get()) <= kFrameSumMargin) {
            isBlocking = false;
            PlaySound(deactivateBlockSFX);
            expired = true;
        }
        co_await engine::NextFrame();
    }
}

engine::Routine Player::DuckCR() {
    if (isDucking) co_return;
    bool expired = false;
    isDucking = true;
    PlayerDuck.Raise();
    PlaySound(duckSFX);
    for (;;) {
        if (!isLookingDown) {
            if (!expired) isDucking = false;
            co_return;
        }
        if (Gauge(_duckUI.Get()) <= kFrameSumMargin) {
            isDucking = false;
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
    co_await engine::Seconds(attackWindow);
    if (weapon) weapon->SetActive(false);
    hasSwung = false;
}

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
    if (clips.empty()) return;
    PlaySound(clips[static_cast<std::size_t>(engine::Random::RangeInt(0, static_cast<int>(clips.size())))]);
}

engine::Routine Player::GetInjuredCR() {
    engine::Log::Info("Player was injured!");
    PlayInjurySound();
    engine::Device::Vibrate();
    RefreshHealth();
    co_return;
}

engine::Routine Player::DieCR() {
    engine::Log::Info("Player is dead");
    PlaySound(getHitSFX);
    engine::Device::Vibrate();
    RefreshHealth();
    PlayerDiedUI::Open();
    if (EnemySpawner* spawner = EnemySpawner::Instance.Get()) spawner->DisableEnemySpawner();
    co_return;
}

}  // namespace velkaro
