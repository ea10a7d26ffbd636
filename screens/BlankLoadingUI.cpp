/*
 * Adds nothing of its own to the fields that MenuBase describes.
 */
#include "screens/BlankLoadingUI.h"
#include "engine/data/Fields.h"

namespace velkaro {

void BlankLoadingUI::Describe(engine::Fields<BlankLoadingUI>& f) { f.Inherit<MenuBase>(); }

}  // namespace velkaro
