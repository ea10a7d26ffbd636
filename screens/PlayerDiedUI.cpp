#include "screens/PlayerDiedUI.h"

namespace velkaro {

void PlayerDiedUI::Describe(engine::Fields<PlayerDiedUI>& f) { f.Inherit<MenuBase>(); }

}  // namespace velkaro
