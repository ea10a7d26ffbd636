#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "engine/audio/AudioDevice.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ScriptedInput.h"
#include "engine/scene/Event.h"
#include "engine/speech/SpeechDevice.h"
#include "engine/wearable/ScriptedHead.h"
#include "engine/wearable/WearableDevice.h"

namespace velkaro {

// The devices a headless run plays on, made by the backend the app binds, each with the seam the
// run's script and its built-in players drive it through.
struct HeadlessDevices {
    std::unique_ptr<engine::Platform> platform;
    engine::ScriptedInput* input = nullptr;  // the platform's
    // A wearable the script turns, for a run whose head is the phone's or a tracker's.
    std::unique_ptr<engine::WearableDevice> wearable;
    engine::ScriptedHead* head = nullptr;  // the wearable's
    std::unique_ptr<engine::Clock> clock;
    std::function<void(double seconds)> advanceClock;  // by time spent in the background
    std::unique_ptr<engine::AudioDevice> audio;
    std::unique_ptr<engine::SpeechDevice> speech;
    engine::EventSink<std::string_view>* spoken = nullptr;  // every text the speech is asked to say
};

}  // namespace velkaro
