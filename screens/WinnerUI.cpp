#include "screens/WinnerUI.h"

namespace velkaro {

void WinnerUI::Describe(engine::Fields<WinnerUI>& f) { f.Inherit<MenuBase>(); }

}  // namespace velkaro
