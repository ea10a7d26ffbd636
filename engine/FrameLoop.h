#pragma once

namespace engine {

class World;

// The frame, above the parts it calls: the world's steps, and the devices' between them at their
// places (input read before the objects step, speech and sound placed after them). The world's
// Step runs it through its services, so that the scene includes no device.
class FrameLoop {
public:
    static void Step(World& world, double dt);
    // The components hear of the background before the sound stops, and the sound is back before
    // they hear of the return.
    static void NotifyApplicationPause(World& world, bool paused);
};

}  // namespace engine
