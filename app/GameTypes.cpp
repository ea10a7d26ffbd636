/*
 * Calls the registration functions of the engine and of the game's parts, the engine's first.
 */
#include "app/GameTypes.h"

#include "audio/AudioRegistration.h"
#include "combat/CombatRegistration.h"
#include "core/CoreRegistration.h"
#include "engine/EngineTypes.h"
#include "menus/MenuRegistration.h"
#include "screens/PlayScreenLinks.h"
#include "screens/ScreenRegistration.h"
#include "screens/WidgetRegistration.h"
#include "tutorial/TutorialRegistration.h"

namespace velkaro {

void RegisterGameTypes() {
    // The initializer of a local static runs on the first call, even with several threads calling;
    // if it throws, the next call runs the list again.
    static const bool done = [] {
        engine::RegisterEngineTypes();
        RegisterAudioTypes();
        RegisterMenuTypes();
        RegisterCoreTypes();
        RegisterCombatTypes();
        RegisterScreenTypes();
        RegisterWidgetTypes();
        RegisterTutorialTypes();
        ShowPlayOnScreens();
        return true;
    }();
    (void)done;
}

}  // namespace velkaro
