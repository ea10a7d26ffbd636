#include "screens/RulesUI.h"

#include "screens/CalibrationUI.h"
#include "screens/ModeSelectUI.h"
#include "engine/data/Fields.h"

namespace velkaro {

void RulesUI::Describe(engine::Fields<RulesUI>& f) {
    f.Inherit<MenuBase>();
    f.Method("OnContinue_Pressed", &RulesUI::OnContinue_Pressed);
}

void RulesUI::OnContinue_Pressed() {
    Close();
    if (reviewOnly) return;
    CalibrationUI::Open();
}

void RulesUI::OnBackPressed() {
    Close();
    if (reviewOnly) return;
    ModeSelectUI::Open();
}

}  // namespace velkaro
