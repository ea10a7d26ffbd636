#include "screens/LevelEndUI.h"

namespace velkaro {

void LevelEndUI::Describe(engine::Fields<LevelEndUI>& f) { f.Inherit<MenuBase>(); }

}  // namespace velkaro
