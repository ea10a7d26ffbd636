/*
 * Builds the set of devices for a run without window or sound, handing over ownership of each
 * backend while keeping side handles to the ones a script drives or reads.
 */
#include "app/HeadlessBinding.h"

#include "engine/headless/HeadlessAudioDevice.h"
#include "engine/headless/HeadlessClock.h"
#include "engine/headless/HeadlessPlatform.h"
#include "engine/headless/HeadlessSpeech.h"
#include "engine/headless/ScriptedWearable.h"

namespace velkaro {

HeadlessDevices HeadlessBinding::Devices() {
    HeadlessDevices devices;
    auto platform = std::make_unique<engine::HeadlessPlatform>();
    // The plain pointer is taken before the move; the object itself stays put, so input, like
    // head, advanceClock and spoken below, is valid only while its owner in devices lives.
    devices.input = platform.get();
    devices.platform = std::move(platform);
    auto wearable = std::make_unique<engine::ScriptedWearable>();
    devices.head = wearable.get();
    devices.wearable = std::move(wearable);
    auto clock = std::make_unique<engine::HeadlessClock>();
    devices.advanceClock = [time = clock.get()](double seconds) { time->Advance(seconds); };
    devices.clock = std::move(clock);
    devices.audio = std::make_unique<engine::HeadlessAudioDevice>();
    auto speech = std::make_unique<engine::HeadlessSpeech>();
    devices.spoken = &speech->Spoken;
    devices.speech = std::move(speech);
    return devices;
}

}  // namespace velkaro
