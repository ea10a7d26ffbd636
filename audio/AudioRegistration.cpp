#include "audio/AudioRegistration.h"

#include "engine/TypeRegistry.h"

namespace velkaro {

void RegisterAudioTypes() {
}

}  // namespace velkaro
