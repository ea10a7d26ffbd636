#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/data/FieldsFwd.h"
#include "engine/scene/Handle.h"

namespace velkaro {

class MultiAudioSourceController;

// The registry of the audio controllers that exist, from which all of them are muted together.
class MultiAudioSourceManager : public engine::Component {
public:
    // The registry in use: the first one created. Never cleared; it reads as none once destroyed.
    inline static engine::Handle<MultiAudioSourceManager> Instance;

    // The registry's own record of the last toggle; nothing reads it.
    bool muted = false;
    // In registration order, each at most once.
    std::vector<engine::Handle<MultiAudioSourceController>> controllersInScene;

    void RegisterController(MultiAudioSourceController* controller);
    void UnregisterController(MultiAudioSourceController* controller);
    bool FindController(MultiAudioSourceController* controller) const;

    void MuteSounds();
    void UnmuteSounds();
    // Flips each controller's flag on its own, logging each change, then flips `muted`.
    void ToggleSounds();
    void ToggleSounds(bool muteSounds);

    void Awake() override;

    static void Describe(engine::Fields<MultiAudioSourceManager>& f);
};

}  // namespace velkaro
