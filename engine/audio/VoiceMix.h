#pragma once

#include <string>

namespace engine {

// Where a voice sits in the mix, beside its own volume: the group it belongs to, the groups it is
// turned down under while any voice of them sounds, how it fades in and out, and how a spatial
// voice fades with distance. A mixing backend honours it; the headless device has nothing to mix.
struct VoiceMix {
    std::string group;
    std::string duckUnder;         // empty: never ducked
    float duckVolume = 1;          // the share of its volume left while ducked, 0..1
    float duckFade = 0.25f;        // seconds to fade down, and again back up
    std::string alsoDuckUnder;     // a second group it is turned down under, to its own share
    float alsoDuckVolume = 1;
    float fadeIn = 0;              // seconds from silence to its volume at each start
    float fadeOut = 0;             // seconds to silence when stopped, instead of at once
    float referenceDistance = 1;   // metres; nearer than this a spatial voice is at its full volume
    float rolloff = 1;             // how fast it fades beyond that (1: halved at twice the distance)
    // A spatial voice straight behind the listener keeps this share of its highs, as the head's
    // shadow leaves them (more towards the front, all of them at the sides and ahead): front is
    // told from back with the head still. 1: no shadow.
    float behindHighs = 1;
    // A voice not placed in the world (a voice speaking to the player) goes to both ears as it is,
    // without the colouring of a head's filtering, which costs speech its clarity.
    bool direct = false;
};

}  // namespace engine
