#include "screens/BlankLoadingUI.h"

namespace velkaro {

void BlankLoadingUI::Describe(engine::Fields<BlankLoadingUI>& f) { f.Inherit<MenuBase>(); }

}  // namespace velkaro
