/*
 * Gives new services a memory store, a clip library and the frame loop's functions, then binds the
 * headless backends.
 */
#include "engine/Services.h"

#include "engine/FrameLoop.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioDevice.h"
#include "engine/store/MemoryStore.h"
#include "engine/data/ResourceLibrary.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Platform.h"
#include "engine/speech/SpeechDevice.h"
#include "engine/wearable/WearableDevice.h"

namespace engine {

Services::Services()
    : store(std::make_unique<MemoryStore>()),
      clips(std::make_shared<AudioClipLibrary>()),
      step(&FrameLoop::Step),
      notifyPause(&FrameLoop::NotifyApplicationPause) {
    BindHeadlessBackends(*this);
}

// Defaulted here because the unique_ptr members can only delete complete types, which the header
// merely declares.
Services::~Services() = default;

}  // namespace engine
