/*
 * Enters labels and small widgets in the global type registry, pairing a class with the text name
 * that data uses for it.
 */
#include "screens/WidgetRegistration.h"

#include "engine/data/TypeRegistry.h"
#include "screens/AspectRatioImageSwitcher.h"
#include "screens/BouncingText.h"
#include "screens/ButtonStateHandler.h"
#include "screens/ControlsText.h"
#include "screens/GameLevelLabel.h"
#include "screens/GameStageLabel.h"
#include "screens/GameTimeLabel.h"
#include "screens/MultiTouchErrorDisplay.h"
#include "screens/PlayerHiScoreLabel.h"
#include "screens/PlayerScoreLabel.h"
#include "screens/SpokenNote.h"
#include "screens/ToggleRadar.h"
#include "screens/UnlockedTester.h"
#include "screens/VersionLabel.h"

namespace velkaro {

// A widget added here needs its include as well as a line below. The strings are written by hand,
// so a misspelt one still compiles and shows only when data asks for the type.
void RegisterWidgetTypes() {
    // Taken by reference so that the registrations reach the shared registry; a plain auto would
    // ask for a copy, and the entries would be lost with it.
    auto& registry = engine::TypeRegistry::Global();
    registry.Register<PlayerHiScoreLabel>("PlayerHiScoreLabel");
    registry.Register<VersionLabel>("VersionLabel");
    registry.Register<SpokenNote>("SpokenNote");
    registry.Register<BouncingText>("BouncingText");
    registry.Register<ButtonStateHandler>("ButtonStateHandler");
    registry.Register<AspectRatioImageSwitcher>("AspectRatioImageSwitcher");
    registry.Register<UnlockedTester>("UnlockedTester");
    registry.Register<GameLevelLabel>("GameLevelLabel");
    registry.Register<GameStageLabel>("GameStageLabel");
    registry.Register<GameTimeLabel>("GameTimeLabel");
    registry.Register<PlayerScoreLabel>("PlayerScoreLabel");
    registry.Register<ToggleRadar>("ToggleRadar");
    registry.Register<MultiTouchErrorDisplay>("MultiTouchErrorDisplay");
    registry.Register<ControlsText>("ControlsText");
}

}  // namespace velkaro
