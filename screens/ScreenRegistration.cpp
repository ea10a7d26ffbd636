#include "screens/ScreenRegistration.h"

#include "engine/TypeRegistry.h"
#include "menus/MenuDirectory.h"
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
    MenuDirectory::Register<SplashUI>();
    MenuDirectory::Register<StartUI>();
    MenuDirectory::Register<BlankLoadingUI>();
    MenuDirectory::Register<ModeSelectUI>();
    MenuDirectory::Register<SettingsUI>();
    MenuDirectory::Register<EnemiesUI>();
    MenuDirectory::Register<WinnerUI>();
    MenuDirectory::Register<BattleUI>();
    MenuDirectory::Register<BlockIndicatorUI>();
    MenuDirectory::Register<DuckIndicatorUI>();
    MenuDirectory::Register<PlayerDiedUI>();
    MenuDirectory::Register<LevelEndUI>();

    auto& types = engine::TypeRegistry::Global();
    types.Register<OpenWebsiteButton>("OpenWebsiteButton");
    types.Register<PrivacyPolicyButton>("PrivacyPolicyButton");
    types.Register<TermsOfServiceButton>("TermsOfServiceButton");
}

}  // namespace velkaro
