/*
 * Puts the screens, and the components used on them, into the two registries that data files rely
 * on. Screens go to MenuDirectory by type alone, while components go to the global TypeRegistry
 * under a string name. Nothing is returned or kept here, so the function's whole effect is on
 * those registries. The call therefore belongs before the loading of data that names these types.
 */
#include "screens/ScreenRegistration.h"

#include "engine/data/TypeRegistry.h"
#include "menus/MenuDirectory.h"
#include "screens/BattleUI.h"
#include "screens/BlankLoadingUI.h"
#include "screens/BlockIndicatorUI.h"
#include "screens/CalibrationUI.h"
#include "screens/ContinueUI.h"
#include "screens/DuckIndicatorUI.h"
#include "screens/EnemiesKilledDisplay.h"
#include "screens/EnemiesUI.h"
#include "screens/EnemyInfoDisplay.h"
#include "screens/EnemyNameUI.h"
#include "screens/GameTipUI.h"
#include "screens/LevelEndUI.h"
#include "screens/ModeSelectUI.h"
#include "screens/OpenWebsiteButton.h"
#include "screens/ResetBindingsButton.h"
#include "screens/SettingButton.h"
#include "screens/Captions.h"
#include "screens/PauseUI.h"
#include "screens/PlayerDiedUI.h"
#include "screens/PrivacyPolicyButton.h"
#include "screens/RulesUI.h"
#include "screens/SettingsUI.h"
#include "screens/SplashUI.h"
#include "screens/SpokenMoments.h"
#include "screens/StartUI.h"
#include "screens/TermsOfServiceButton.h"
#include "screens/WinnerUI.h"

namespace velkaro {

void RegisterScreenTypes() {
    // A new screen class needs its own line here. No name is passed, so the directory has only the
    // type to go by.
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
    MenuDirectory::Register<ContinueUI>();
    MenuDirectory::Register<RulesUI>();
    MenuDirectory::Register<CalibrationUI>();
    MenuDirectory::Register<GameTipUI>();
    MenuDirectory::Register<PauseUI>();

    // The string is the name a type is registered under, and it matches the class name on each
    // line below. Renaming a class does not change its string, so the two have to be kept in step
    // by hand.
    auto& types = engine::TypeRegistry::Global();
    types.Register<OpenWebsiteButton>("OpenWebsiteButton");
    types.Register<SettingButton>("SettingButton");
    types.Register<ResetBindingsButton>("ResetBindingsButton");
    types.Register<Captions>("Captions");
    types.Register<PrivacyPolicyButton>("PrivacyPolicyButton");
    types.Register<TermsOfServiceButton>("TermsOfServiceButton");
    types.Register<EnemiesKilledDisplay>("EnemiesKilledDisplay");
    types.Register<EnemyInfoDisplay>("EnemyInfoDisplay");
    types.Register<EnemyNameUI>("EnemyNameUI");
    types.Register<SpokenMoments>("SpokenMoments");
}

}  // namespace velkaro
