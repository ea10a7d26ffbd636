#pragma once

#include <string>

namespace engine {

// Where a voice sits in the mix, beside its own volume: the group it belongs to, the group it is
// turned down under while any voice of that group sounds, and how a spatial voice fades with
// distance. A mixing backend honours it; the headless device has nothing to mix.
struct VoiceMix {
    std::string group;
    std::string duckUnder;         // empty: never ducked
    float duckVolume = 1;          // the share of its volume left while ducked, 0..1
    float duckFade = 0.25f;        // seconds to fade down, and again back up
    float referenceDistance = 1;   // metres; nearer than this a spatial voice is at its full volume
    float rolloff = 1;             // how fast it fades beyond that (1: halved at twice the distance)
};

}  // namespace engine
