/*
 * Fills the services with the headless platform, clock, wearable, audio and speech devices.
 */
#include "engine/Services.h"
#include "engine/audio/AudioDevice.h"
#include "engine/headless/HeadlessAudioDevice.h"
#include "engine/headless/HeadlessClock.h"
#include "engine/headless/HeadlessPlatform.h"
#include "engine/headless/HeadlessSpeech.h"
#include "engine/headless/ScriptedWearable.h"

namespace engine {

// HeadlessPlatform::Current casts the platform set here, so it returns null if another kind takes
// its place.
void BindHeadlessBackends(Services& services) {
    services.platform = std::make_unique<HeadlessPlatform>();
    services.clock = std::make_unique<HeadlessClock>();
    services.wearable = std::make_unique<ScriptedWearable>();
    services.audio = std::make_unique<HeadlessAudioDevice>();
    services.speech = std::make_unique<HeadlessSpeech>();
}

}  // namespace engine
