#pragma once

#include <optional>
#include <string>

#include "engine/data/Fields.h"
#include "engine/platform/ControlScheme.h"
#include "engine/platform/ControlWords.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Text.h"

namespace velkaro {

// A text that names the controls of what the player has: its own text is the phone's, and each
// other scheme's, when given, replaces it while that scheme is in use. The keys and buttons it
// names are those bound now (engine::ControlWords), shown again when the player binds others.
class ControlsText : public engine::Component {
public:
    std::string mouse;
    std::string keyboard;
    std::string tracker;
    std::string controller;
    engine::Handle<engine::Text> text;  // the text on this object when left empty

    // The text for `scheme`, before its keys are named: its own when given, else the phone's.
    const std::string& For(engine::ControlScheme scheme) const;

    void Awake() override;
    void OnEnable() override { Show(); }
    void Update() override { Show(); }

    static void Describe(engine::Fields<ControlsText>& f);

private:
    void Show();

    std::string phone_;
    std::optional<engine::ControlScheme> shown_;
    engine::ControlWords::Codes shownCodes_{};
};

}  // namespace velkaro
