/*
 * Ties the two sound components to their names in the global type registry, which has to happen
 * before data that names them is loaded.
 */
#include "audio/AudioRegistration.h"

#include "audio/MultiAudioSourceController.h"
#include "audio/MultiAudioSourceManager.h"
#include "engine/data/TypeRegistry.h"

namespace velkaro {

void RegisterAudioTypes() {
    auto& types = engine::TypeRegistry::Global();
    types.Register<MultiAudioSourceController>("MultiAudioSourceController");
    types.Register<MultiAudioSourceManager>("MultiAudioSourceManager");
}

}  // namespace velkaro
