/*
 * Binds engine component classes to the text names under which the global type registry knows
 * them. It has to run before anything looks these names up in the registry. The calls do not use
 * one another's results, and the includes are needed because each Register call is instantiated
 * with the component's class.
 */
#include "engine/EngineTypes.h"

#include "engine/data/TypeRegistry.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshRenderer.h"
#include "engine/ui/RadarMark.h"
#include "engine/ui/RadarOverlay.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/Text.h"
#include "engine/wearable/ConnectionPanel.h"
#include "engine/wearable/RotationMatcher.h"
#include "engine/wearable/WearableControl.h"
#include "engine/wearable/WearableRequirement.h"

namespace engine {

void RegisterEngineTypes() {
    // The template argument picks the class and the string is the name it is found by. The
    // compiler does not check that the two agree: renaming a class leaves its string, and so the
    // data that uses it, as it was, while changing the string breaks data that holds the old one.
    TypeRegistry::Global().Register<AudioSource>("AudioSource");
    TypeRegistry::Global().Register<AudioListener>("AudioListener");
    TypeRegistry::Global().Register<BoxCollider>("BoxCollider");
    TypeRegistry::Global().Register<SphereCollider>("SphereCollider");
    TypeRegistry::Global().Register<MeshRenderer>("MeshRenderer");
    TypeRegistry::Global().Register<RadarOverlay>("RadarOverlay");
    TypeRegistry::Global().Register<RadarMark>("RadarMark");
    TypeRegistry::Global().Register<Button>("Button");
    TypeRegistry::Global().Register<Canvas>("Canvas");
    TypeRegistry::Global().Register<CanvasGroup>("CanvasGroup");
    TypeRegistry::Global().Register<Image>("Image");
    TypeRegistry::Global().Register<LayoutGroup>("LayoutGroup");
    TypeRegistry::Global().Register<LayoutRect>("LayoutRect");
    TypeRegistry::Global().Register<Text>("Text");
    TypeRegistry::Global().Register<WearableControl>("WearableControl");
    TypeRegistry::Global().Register<WearableRequirement>("WearableRequirement");
    TypeRegistry::Global().Register<RotationMatcher>("RotationMatcher");
    TypeRegistry::Global().Register<ConnectionPanel>("ConnectionPanel");
}

}  // namespace engine
