#include "screens/ScreenRegistration.h"

#include "engine/TypeRegistry.h"
#include "screens/BattleUI.h"
#include "screens/BlankLoadingUI.h"
#include "screens/BlockIndicatorUI.h"
#include "screens/DuckIndicatorUI.h"
#include "screens/EnemiesUI.h"
#include "screens/LevelEndUI.h"
#include "screens/ModeSelectUI.h"
#include "screens/OpenWebsiteButton.h"
#include "screens/PlayerDiedUI.h"
#include "screens/PrivacyPolicyButton.h"
#include "screens/SettingsUI.h"
#include "screens/SplashUI.h"
#include "screens/StartUI.h"
#include "screens/TermsOfServiceButton.h"
#include "screens/WinnerUI.h"

namespace velkaro {

void RegisterScreenTypes() {
    auto& types = engine::TypeRegistry::Global();
    types.Register<SplashUI>("SplashUI");
    types.Register<StartUI>("StartUI");
    types.Register<BlankLoadingUI>("BlankLoadingUI");
    types.Register<ModeSelectUI>("ModeSelectUI");
    types.Register<SettingsUI>("SettingsUI");
    types.Register<OpenWebsiteButton>("OpenWebsiteButton");
    types.Register<PrivacyPolicyButton>("PrivacyPolicyButton");
    types.Register<TermsOfServiceButton>("TermsOfServiceButton");
    types.Register<EnemiesUI>("EnemiesUI");
    types.Register<WinnerUI>("WinnerUI");
    types.Register<BattleUI>("BattleUI");
    types.Register<BlockIndicatorUI>("BlockIndicatorUI");
    types.Register<DuckIndicatorUI>("DuckIndicatorUI");
    types.Register<PlayerDiedUI>("PlayerDiedUI");
    types.Register<LevelEndUI>("LevelEndUI");
}

}  // namespace velkaro
