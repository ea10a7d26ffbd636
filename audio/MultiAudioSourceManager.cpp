/*
 * Holds handles to registered audio controllers and writes their mute flags in bulk. Registering
 * copies no state, so a controller that joins after a mute keeps the flag it came with. Each loop
 * tests the handle before using it, because a controller may be destroyed while its entry is still
 * in the list.
 */
#include "audio/MultiAudioSourceManager.h"

#include <algorithm>

#include "audio/MultiAudioSourceController.h"
#include "engine/scene/GameObject.h"
#include "engine/Log.h"
#include "engine/scene/SingleInstance.h"
#include "engine/scene/World.h"
#include "engine/data/Fields.h"

namespace velkaro {

void MultiAudioSourceManager::Describe(engine::Fields<MultiAudioSourceManager>& f) {
    f.Field("muted", &MultiAudioSourceManager::muted);
    f.Method("MuteSounds", &MultiAudioSourceManager::MuteSounds);
    f.Method("UnmuteSounds", &MultiAudioSourceManager::UnmuteSounds);
    // The cast picks the overload without parameters; the bare name would be ambiguous.
    f.Method("ToggleSounds", static_cast<void (MultiAudioSourceManager::*)()>(&MultiAudioSourceManager::ToggleSounds));
}

void MultiAudioSourceManager::Awake() {
    engine::ClaimSingleInstance(Instance, *this);
}

void MultiAudioSourceManager::RegisterController(MultiAudioSourceController* controller) {
    // A second entry for one controller would make ToggleSounds() flip it twice, leaving it as it
    // was.
    if (!controller || FindController(controller)) return;
    controllersInScene.emplace_back(controller);
}

void MultiAudioSourceManager::UnregisterController(MultiAudioSourceController* controller) {
    // Matches by address and keeps the order of the rest; an unregistered controller changes
    // nothing.
    std::erase_if(controllersInScene, [controller](const auto& h) { return h.Raw() == controller; });
}

bool MultiAudioSourceManager::FindController(MultiAudioSourceController* controller) const {
    return std::any_of(controllersInScene.begin(), controllersInScene.end(),
                       [controller](const auto& h) { return h.Raw() == controller; });
}

void MultiAudioSourceManager::MuteSounds() {
    for (auto& controller : controllersInScene)
        if (controller) controller->Mute();
}

void MultiAudioSourceManager::UnmuteSounds() {
    for (auto& controller : controllersInScene)
        if (controller) controller->Unmute();
}

void MultiAudioSourceManager::ToggleSounds() {
    // Mixed flags stay mixed: with one controller muted and one not, the two swap.
    for (auto& controller : controllersInScene) {
        if (!controller) continue;
        if (controller->Muted()) {
            controller->SetMuted(false);
            engine::Log::Info(controller->Object().Name() + " is now <color=green>unmuted</color>.");
        } else {
            controller->SetMuted(true);
            engine::Log::Info(controller->Object().Name() + " is now <color=red>muted</color>.");
        }
    }
    muted = !muted;
}

// Brings every live controller to the same state, so repeating the call changes nothing, and
// writes no log lines.
void MultiAudioSourceManager::ToggleSounds(bool muteSounds) {
    for (auto& controller : controllersInScene)
        if (controller) controller->SetMuted(muteSounds);
    muted = muteSounds;
}

}  // namespace velkaro
