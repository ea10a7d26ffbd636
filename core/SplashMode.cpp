/*
 * Runs the base mode's setup and then opens "SplashUI"; moving on is left to that screen.
 */
#include "core/SplashMode.h"

#include "menus/MenuDirectory.h"
#include "engine/data/Fields.h"

namespace velkaro {

void SplashMode::Initialize() {
    GameMode::Initialize();
    MenuDirectory::Open("SplashUI");
}

void SplashMode::Describe(engine::Fields<SplashMode>& f) { f.Inherit<GameMode>(); }

}  // namespace velkaro
