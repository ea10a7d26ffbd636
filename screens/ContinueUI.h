#pragma once

#include "combat/LessonScript.h"
#include "engine/data/FieldsFwd.h"
#include "engine/scene/Handle.h"
#include "menus/Menu.h"

namespace velkaro {

// The lesson's continue prompt: its button lets the tutorial go on. The back key only closes it.
class ContinueUI : public Menu<ContinueUI> {
public:
    void OnPressContinue();

    void Start() override;

    static void Describe(engine::Fields<ContinueUI>& f);

private:
    void FindTutorial();

    // The tutorial to advance, found by its object's name.
    engine::Handle<LessonScript> _ftue;
};

}  // namespace velkaro
