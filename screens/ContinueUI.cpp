#include "screens/ContinueUI.h"

#include "engine/scene/World.h"
#include "engine/data/Fields.h"

namespace velkaro {

namespace {
// The tutorial's object, as the spawner instances it from "FTUE/FTUE".
constexpr const char* kTutorialObject = "FTUE(Clone)";
}  // namespace

void ContinueUI::Describe(engine::Fields<ContinueUI>& f) {
    f.Inherit<MenuBase>();
    f.Method("OnPressContinue", &ContinueUI::OnPressContinue);
}

void ContinueUI::Start() { FindTutorial(); }

void ContinueUI::FindTutorial() {
    engine::GameObject* tutorial = GetWorld().Find(kTutorialObject);
    _ftue = tutorial ? tutorial->GetComponent<LessonScript>() : nullptr;
}

void ContinueUI::OnPressContinue() {
    // A press can come in the frame after the prompt opened, before its first frame has run.
    if (!_ftue) FindTutorial();
    if (LessonScript* tutorial = _ftue.Get()) tutorial->TriggerAdvance();
    Close();
}

}  // namespace velkaro
