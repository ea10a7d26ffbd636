#pragma once

#include "engine/scene/Component.h"
#include "engine/data/FieldsFwd.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"

namespace velkaro {

// The one overlay of the run that warns when the wearable's motion sensing has been suspended by
// its link to a second host; its main menu button leads back to mode selection.
class MultiTouchErrorDisplay : public engine::Component {
public:
    static inline engine::Handle<MultiTouchErrorDisplay> Instance;

    engine::Handle<engine::Canvas> canvas;

    // Shows the overlay for a multipoint suspension; other reasons are ignored.
    void CheckMessage(int reason);
    void OnMainMenu_Pressed();
    void OnContinue_Pressed() {}
    // Runs once, after the mode-select scene has loaded.
    void OnSceneLoaded(engine::Scene scene, engine::LoadSceneMode mode);

    bool Shown() const;

    void Awake() override;
    void OnDestroy() override;

    static void Describe(engine::Fields<MultiTouchErrorDisplay>& f);

private:
    bool duplicate_ = false;
};

}  // namespace velkaro
