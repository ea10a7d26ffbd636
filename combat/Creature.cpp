/*
 * Turns a blow into an injury or a death: DealDamage runs on the attacker and passes to TakeDamage
 * on the target, which starts the routine its subclass supplies. Attack sets hasSwung, and the
 * subclass must clear it or later attacks are refused.
 */
#include "combat/Creature.h"

#include <string>

#include "combat/CombatRanges.h"
#include "engine/scene/GameObject.h"
#include "engine/Log.h"
#include "engine/data/Fields.h"

namespace velkaro {

void Creature::Describe(engine::Fields<Creature>& f) {
    f.Field("health", &Creature::health, engine::Range::From(1, 100));
    f.Field("injuryCryDelay", &Creature::injuryCryDelay, kDelayRange);
    f.Field("sourceController", &Creature::sourceController);
}

void Creature::Start() {
    if (!sourceController) sourceController = Object().GetComponent<MultiAudioSourceController>();
}

void Creature::Attack() {
    if (isBlocking || hasSwung || preventAttacks) return;
    hasSwung = true;
    holdsAttack_ = true;
    attackingCR = StartRoutine(AttackCR());
}

void Creature::DealDamage(Creature& target, std::int32_t amount) { target.TakeDamage(amount); }

void Creature::TakeDamage(std::int32_t amount, bool lowerWhenDown) {
    engine::Log::Info({"Dealing damage to: ", Object().Name()});
    // At health 0 a blow of 1 ends here with health still 0; with lowerWhenDown it goes on to -1
    // and dies below.
    if (health <= 0 && !lowerWhenDown) {
        Die();
        return;
    }
    health -= amount;
    if (health <= 0)
        Die();
    else
        GetInjured();
}

void Creature::GetInjured() { StartRoutine(GetInjuredCR()); }

void Creature::Die() {
    // Stopping comes first, or it would end the death routine as well.
    StopAllRoutines();
    StartRoutine(DieCR());
}

void Creature::StopAttack() {
    StopRoutine(attackingCR);
    ClearAttack();
}

void Creature::PlaySound(std::string_view clip) {
    if (auto* c = Controller()) c->PlayAudioClip(clip);
}

}  // namespace velkaro
