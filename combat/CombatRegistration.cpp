/*
 * Binds the component classes of combat to the strings by which templates name them. The string,
 * not the class name, is what a template refers to, so a class can be renamed while its string
 * must stay.
 */
#include "combat/CombatRegistration.h"

#include "combat/Enemy.h"
#include "combat/EnemySpawner.h"
#include "combat/Gauge.h"
#include "combat/NinjaStar.h"
#include "combat/Player.h"
#include "combat/PlayerDevice.h"
#include "combat/PlayerWeapon.h"
#include "engine/data/TypeRegistry.h"

namespace velkaro {

void RegisterCombatTypes() {
    auto& types = engine::TypeRegistry::Global();
    types.Register<Enemy>("Enemy");
    types.Register<Player>("Player");
    types.Register<PlayerDevice>("PlayerDevice");
    types.Register<PlayerWeapon>("PlayerWeapon");
    types.Register<NinjaStar>("NinjaStar");
    types.Register<EnemySpawner>("EnemySpawner");
    types.Register<Gauge>("Gauge");
}

}  // namespace velkaro
