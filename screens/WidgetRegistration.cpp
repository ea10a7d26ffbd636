#include "screens/WidgetRegistration.h"

#include "engine/TypeRegistry.h"
#include "screens/AspectRatioImageSwitcher.h"
#include "screens/BouncingText.h"
#include "screens/ButtonStateHandler.h"
#include "screens/PlayerHiScoreLabel.h"
#include "screens/UnlockedTester.h"
#include "screens/VersionLabel.h"

namespace velkaro {

void RegisterWidgetTypes() {
    auto& registry = engine::TypeRegistry::Global();
    registry.Register<PlayerHiScoreLabel>("PlayerHiScoreLabel");
    registry.Register<VersionLabel>("VersionLabel");
    registry.Register<BouncingText>("BouncingText");
    registry.Register<ButtonStateHandler>("ButtonStateHandler");
    registry.Register<AspectRatioImageSwitcher>("AspectRatioImageSwitcher");
    registry.Register<UnlockedTester>("UnlockedTester");
}

}  // namespace velkaro
