#pragma once

#include <memory>

#include "engine/Random.h"

namespace engine {

class Platform;
class KeyValueStore;
class Clock;
class WearableDevice;
class AudioClipLibrary;
class AudioDevice;
class SpeechDevice;
class ResourceLibrary;

// The backends a world runs on. A new world gets the headless ones: deterministic, silent and
// windowless. The app swaps in others before the first frame.
struct Services {
    Services();
    ~Services();

    std::unique_ptr<Platform> platform;
    std::unique_ptr<KeyValueStore> store;
    std::unique_ptr<Clock> clock;
    std::unique_ptr<WearableDevice> wearable;
    std::unique_ptr<AudioDevice> audio;
    std::unique_ptr<SpeechDevice> speech;
    std::shared_ptr<AudioClipLibrary> clips;      // may be shared by several worlds in tests
    std::shared_ptr<ResourceLibrary> resources;  // none until the app or a test sets one
    Random random;
};

}  // namespace engine
