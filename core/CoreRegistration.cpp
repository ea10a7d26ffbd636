/*
 * Ties each core component class to the text name by which data refers to it, so changing a string
 * here also means changing the data that uses it.
 */
#include "core/CoreRegistration.h"

#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/MainMode.h"
#include "core/ModeManager.h"
#include "core/ModeSelectMode.h"
#include "core/SplashMode.h"
#include "engine/data/TypeRegistry.h"

namespace velkaro {

void RegisterCoreTypes() {
    auto& types = engine::TypeRegistry::Global();
    types.Register<GameManager>("GameManager");
    types.Register<GameData>("GameData");
    types.Register<ModeManager>("ModeManager");
    types.Register<SplashMode>("SplashMode");
    types.Register<ModeSelectMode>("ModeSelectMode");
    types.Register<MainMode>("MainMode");
}

}  // namespace velkaro
