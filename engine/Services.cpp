/*
 * Creates and destroys the backends in this file because unique_ptr needs their complete types to
 * delete them, and Services.h only forward-declares those.
 */
#include "engine/Services.h"

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioDevice.h"
#include "engine/store/MemoryStore.h"
#include "engine/data/ResourceLibrary.h"
#include "engine/speech/SpeechDevice.h"
#include "engine/headless/HeadlessAudioDevice.h"
#include "engine/headless/HeadlessClock.h"
#include "engine/headless/HeadlessPlatform.h"
#include "engine/headless/HeadlessSpeech.h"
#include "engine/headless/ScriptedWearable.h"

namespace engine {

// Leaves resources null, so a scene load fails until a library or a scene builder is set.
Services::Services()
    : platform(std::make_unique<HeadlessPlatform>()),
      store(std::make_unique<MemoryStore>()),
      clock(std::make_unique<HeadlessClock>()),
      wearable(std::make_unique<ScriptedWearable>()),
      audio(std::make_unique<HeadlessAudioDevice>()),
      speech(std::make_unique<HeadlessSpeech>()),
      clips(std::make_shared<AudioClipLibrary>()) {}

// Members go in reverse order of declaration, audio before platform.
Services::~Services() = default;

}  // namespace engine
