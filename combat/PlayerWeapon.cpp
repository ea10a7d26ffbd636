/*
 * Switching the object on is the trigger for a swing: OnEnable runs the hit test and switches the
 * object off, ready for the next one. The test turns layer names into a mask, casts the ray, and
 * lets the enemy's guard decide between a deflect sound and damage dealt through the player.
 */
#include "combat/PlayerWeapon.h"

#include "combat/Enemy.h"
#include "combat/Player.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/Log.h"
#include "engine/physics/Physics.h"
#include "engine/data/Fields.h"

namespace velkaro {

void PlayerWeapon::Describe(engine::Fields<PlayerWeapon>& f) {
    f.Field("layerMask", &PlayerWeapon::layerMask);
    f.Field("katanaLength", &PlayerWeapon::katanaLength, engine::Range::Above(0, 100));
}

void PlayerWeapon::OnEnable() {
    // The first enabling only puts the sword into its resting, inactive state, so no swing is
    // tested then.
    if (!firstEnable) DoesSwingHit();
    firstEnable = false;
    Object().SetActive(false);
}

void PlayerWeapon::DoesSwingHit() {
    std::uint32_t mask = 0;
    // A name with no layer gives a negative number and is skipped, since shifting by it would be
    // undefined. Layers 0 and 3 give the mask 9.
    for (const auto& name : layerMask)
        if (int layer = engine::Layers::NameToLayer(name); layer >= 0) mask |= 1u << layer;
    engine::Transform& self = Object().GetTransform();
    auto hit = engine::Physics::Raycast(self.Position(), self.Forward(), katanaLength, mask);
    if (!hit) return;
    engine::Log::Info(hit->object->Name(), hit->object);
    Enemy* enemy = hit->object->GetComponent<Enemy>();
    if (!enemy) return;
    if (enemy->IsGuarded()) {
        if (auto* c = enemy->sourceController.Get()) c->PlayAudioClipWithDelay(enemy->deflectAttackSFX, 0.3f);
        return;
    }
    // Without a live player a hit on an unguarded enemy makes no sound and does no damage.
    Player* player = Player::Instance.Get();
    if (!player) return;
    player->PlaySound(player->cutEnemySFX);
    player->DealDamage(*enemy, player->weaponDamage);
}

}  // namespace velkaro
