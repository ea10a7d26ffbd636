#include "core/SplashMode.h"

#include "screens/SplashUI.h"

namespace velkaro {

void SplashMode::Initialize() {
    GameMode::Initialize();
    SplashUI::Open();
}

void SplashMode::Describe(engine::Fields<SplashMode>& f) { f.Inherit<GameMode>(); }

}  // namespace velkaro
