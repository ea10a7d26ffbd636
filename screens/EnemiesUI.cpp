#include "screens/EnemiesUI.h"

namespace velkaro {

void EnemiesUI::Describe(engine::Fields<EnemiesUI>& f) { f.Inherit<MenuBase>(); }

}  // namespace velkaro
