#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "combat/Creature.h"
#include "engine/scene/Event.h"
#include "engine/Math.h"
#include "engine/data/FieldsFwd.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

namespace velkaro {

class Gauge;

// The fighter the person holding the phone plays. It never moves, only turns with the head; a
// touch held on the screen blocks, looking down ducks, and a swing of the phone cuts.
class Player final : public Creature {
public:
    // The registered player.
    static inline engine::Handle<Player> Instance;

    engine::Handle<engine::GameObject> weapon;
    std::int32_t weaponDamage = 0;
    // What hit the player last ("The Kappa's lunge"), for the death screen.
    std::string lastBlow;
    float attackWindow = 0.0f;
    float requiredTapHoldTime = 0.0f;
    float currentTapHoldTime = 0.0f;
    bool isHolding = false;
    bool isLookingDown = false;
    bool isDucking = false;
    float requiredLookDownTime = 0.0f;
    float currentLookDownTime = 0.0f;
    float X = 0.0f;  // the pitch last measured, in [0, 360)
    std::vector<std::string> attackSFX;
    std::vector<std::string> playerHurtSFX;
    std::string cutEnemySFX;
    std::string getHitSFX;
    std::string activateBlockSFX;
    std::string deactivateBlockSFX;
    std::string blockImpactSFX;
    std::string duckSucessSFX;
    std::string duckSFX;

    engine::Event<Player> PlayerWeaponSwing;
    engine::Event<Player> PlayerDuck;
    engine::Event<Player> PlayerBlock;

    // What the player's fight tells the screens above it. Class-wide, as the HUD may outlive a player.
    struct FightEvents {
        engine::Event<Player> HealthChanged;
        engine::Event<Player> PlayerDied;
    };
    static FightEvents& Events();
    // After a blow from elsewhere (a star): the screens show the health afresh.
    void ReportHealth() { Events().HealthChanged.Raise(); }

    // A pitch in degrees, wrapped into [0, 360), that counts as looking down: both bounds excluded.
    static bool IsLookingDownPitch(float pitch) { return pitch > 60.0f && pitch < 127.0f; }

    // Whether any enemy lies straight ahead.
    bool IsFacingAnEnemy();
    // One hurt cry, picked at random.
    void PlayInjurySound();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    engine::Routine AttackCR() override;
    engine::Routine DieCR() override;
    engine::Routine BlockCR();
    engine::Routine DuckCR();

    static void Describe(engine::Fields<Player>& f);

protected:
    engine::Routine GetInjuredCR() override;

private:
    // A block or a duck, as the one routine that holds either sees it.
    struct Guard {
        bool Player::*raised;
        bool Player::*held;
        engine::Handle<Gauge> Player::*gauge;
        engine::Event<Player> Player::*begun;
        std::string Player::*beginSFX;
        std::string Player::*endSFX;  // none: it ends silently
    };
    static const Guard kBlock;
    static const Guard kDuck;

    void BlockCheck();
    void DuckCheck();
    // Raised while held, and ended when let go or, once, when its gauge runs dry.
    engine::Routine GuardCR(const Guard& guard);
    void PlayOneOf(const std::vector<std::string>& clips);

    engine::Handle<Gauge> blockGauge_;
    engine::Handle<Gauge> duckGauge_;
    bool duplicate_ = false;
    // The head's rotation the pitch was last worked out from, bit for bit, and that pitch (wrapped):
    // most frames the head has not moved.
    std::optional<engine::Quaternion> pitchOf_;
    float pitchRead_ = 0.0f;
};

}  // namespace velkaro
