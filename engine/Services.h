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
class World;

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

    // The frame loop, which calls the devices above at their places in the world's frame: set to the
    // engine's own (FrameLoop) where the services are bound, so that the scene, which runs them,
    // includes none of the devices.
    void (*step)(World& world, double dt) = nullptr;
    void (*notifyPause)(World& world, bool paused) = nullptr;
};

// Sets the headless platform, clock, wearable, sound and speech: defined with them, so that the
// services bind no backend by name and only the app chooses others.
void BindHeadlessBackends(Services& services);

}  // namespace engine
