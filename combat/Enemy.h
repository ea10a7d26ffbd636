#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "combat/Creature.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Event.h"
#include "engine/data/FieldsFwd.h"
#include "engine/scene/Handle.h"
#include "engine/Math.h"
#include "engine/scene/Transform.h"

namespace velkaro {

// A foe heard coming: it announces itself, walks in with footsteps (or first throws a star), then
// attacks in a fixed cycle, each attack opening a window in which the player must duck or block.
// Instances bear their template's name followed by "(Clone)".
class Enemy final : public Creature {
public:
    float moveSpeed = 0.0f;
    engine::Handle<engine::Collider> hitbox;
    float minDistance = 4.0f;
    std::int32_t damage = 1;
    std::int32_t numOfRequiredDucksToDie = 0;
    std::int32_t numOfRequiredBlocksToDie = 0;
    bool isBlockable = true;
    bool isDuckable = true;
    bool hasThrowable = false;
    float attackDelay = 0.75f;
    float blockWindowTime = 1.5f;
    float repeatSFXDelay = 1.5f;
    std::string footstepSFX;
    std::string swingSFX;
    std::string deathSFX;
    std::string spawnSFX;
    std::string injurySFX;
    std::string deflectAttackSFX;
    std::string vulnerableSFX;
    // Heard as each attack begins, before the swing, where the swing alone would leave too little
    // time to answer (empty: none).
    std::string windupSFX;

    engine::Event<Enemy, Enemy*> EnemyDied;
    engine::Event<Enemy, Enemy*> EnemyInjured;
    engine::Event<Enemy> PlayerDuckedAttack;

    Enemy();

    static constexpr const char* kStarResource = "EnemyWeapons/NinjaStar";

    engine::Color UITextColor() const { return uiTextColor; }
    std::int32_t ScoreValue() const { return scoreValue; }
    // Its blow as the death screen names it ("The Kappa's lunge").
    std::string blowName;
    const std::string& Description() const { return description; }

    // Guarded: a cut only glances off.
    bool IsGuarded() const { return numOfRequiredBlocksToDie > 0 || numOfRequiredDucksToDie > 0; }
    bool IsDying() const { return isDying; }
    bool CanMove() const { return canMove; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    engine::Routine AttackCR() override;
    engine::Routine DieCR() override;

    // Faces the target and steps towards it; nothing while dying.
    void MoveToTarget(engine::Transform& target);
    // Dismisses the enemy without a death: onComplete at the end of this frame, gone at the end
    // of the next.
    engine::Routine EnemyDone(std::function<void(Enemy*)> onComplete);

    static void Describe(engine::Fields<Enemy>& f);

protected:
    engine::Routine GetInjuredCR() override;

private:
    void EnableMovement();
    engine::Routine ThrowThrowable();

    void SetUITextColor(engine::Color c) { uiTextColor = c; }
    void SetScoreValue(std::int32_t v) { scoreValue = v; }
    void SetDescription(std::string d) { description = std::move(d); }

    engine::Color uiTextColor;
    std::int32_t scoreValue = 0;
    std::string description;

    engine::Handle<engine::GameObject> readyStar_;  // made as it appears, put away until thrown
    bool isDying = false;
    bool canMove = false;
    bool hasAttacked = false;
    float delayTimer = 0.0f;
};

}  // namespace velkaro
