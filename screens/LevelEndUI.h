#pragma once

#include "engine/data/FieldsFwd.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneManager.h"
#include "screens/EnemiesKilledDisplay.h"
#include "screens/OutcomeUI.h"

namespace velkaro {

// The screen that closes a level below the last: the kills counted, the next level, or the way
// back to the mode-select screen. The back key goes on to the next level.
class LevelEndUI : public OutcomeUI<LevelEndUI> {
public:
    engine::Handle<engine::GameObject> loadingText;
    engine::Handle<engine::GameObject> closeButton1;
    engine::Handle<engine::GameObject> closeButton2;
    engine::Handle<EnemiesKilledDisplay> killsDisplay;

    void OnPressNextLevel();
    void OnPressClose();
    void OnBackPressed() override { OnPressNextLevel(); }

    void Start() override;

    static void Describe(engine::Fields<LevelEndUI>& f);
};

}  // namespace velkaro
