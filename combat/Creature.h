#pragma once

#include <cstdint>
#include <string_view>

#include "audio/MultiAudioSourceController.h"
#include "engine/scene/Component.h"
#include "engine/data/FieldsFwd.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Routine.h"

namespace velkaro {

// What every fighter shares: health, the rule by which damage becomes an injury or a death, the
// guard against a second attack while one is under way, and the controller it sounds through.
class Creature : public engine::Component {
public:
    std::int32_t health = 1;
    float injuryCryDelay = 1.0f;
    bool isBlocking = false;
    bool hasSwung = false;
    bool preventAttacks = false;
    engine::Handle<MultiAudioSourceController> sourceController;

    // The first-frame step: the fighter's own controller unless the editor set one.
    void Start() override;
    void Update() override {}

    // Refused while blocking, swinging or prevented.
    virtual void Attack();
    virtual engine::Routine AttackCR() = 0;
    // Called on the attacker.
    virtual void DealDamage(Creature& target, std::int32_t amount);
    // The damage rule, on the fighter hurt: injured while health stays above 0, else dead. A blow
    // to a fighter already at 0 or below kills it again without lowering its health, unless the
    // hit lowers it first whatever it stands at (`lowerWhenDown`, a star's).
    void TakeDamage(std::int32_t amount, bool lowerWhenDown = false);
    virtual void GetInjured();
    // Ends every routine of the fighter, then starts its death.
    virtual void Die();

    // Plays a clip through the fighter's controller; nothing without one.
    void PlaySound(std::string_view clip);

    static void Describe(engine::Fields<Creature>& f);

protected:
    virtual engine::Routine GetInjuredCR() = 0;

public:
    virtual engine::Routine DieCR() = 0;

protected:
    // attackingCR: the attack routine last started, until it is cleared. It still counts as held
    // once stopped by Die, so the death knows an attack was under way.
    bool HoldsAttack() const { return holdsAttack_; }
    // Stops the held attack routine and clears it.
    void StopAttack();
    void ClearAttack() {
        attackingCR.Reset();
        holdsAttack_ = false;
    }
    MultiAudioSourceController* Controller() const { return sourceController.Get(); }

    engine::RoutineRef attackingCR;

private:
    bool holdsAttack_ = false;
};

}  // namespace velkaro
