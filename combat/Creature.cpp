#include "combat/Creature.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/Log.h"
#include "engine/data/Fields.h"

namespace velkaro {

void Creature::Describe(engine::Fields<Creature>& f) {
    f.Field("health", &Creature::health);
    f.Field("injuryCryDelay", &Creature::injuryCryDelay);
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

void Creature::DealDamage(Creature& target, std::int32_t amount) {
    engine::Log::Info({"Dealing damage to: ", target.Object().Name()});
    if (target.health <= 0) {
        target.Die();
        return;
    }
    target.health -= amount;
    if (target.health <= 0)
        target.Die();
    else
        target.GetInjured();
}

void Creature::GetInjured() { StartRoutine(GetInjuredCR()); }

void Creature::Die() {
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
