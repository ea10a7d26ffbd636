#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "engine/Math.h"

namespace engine {

// What a phone link dropped or refused, by what was wrong, each kind under its own name.
struct PhoneDrops {
    std::size_t malformed = 0;    // not JSON, not one known reading, NaN, infinite or out of range
    std::size_t oversized = 0;    // a message or a request beyond its limit
    std::size_t flood = 0;        // beyond the sensors' rate
    std::size_t wrongToken = 0;   // a page or socket asked for without the pairing token
    std::size_t wrongOrigin = 0;
    std::size_t busy = 0;         // a second sword or head while one is heard
    std::size_t slow = 0;         // a connection that sent no request with the token in time
    std::size_t crowded = 0;      // a connection waiting among too many from its address, closed
    std::size_t handshake = 0;    // a TLS handshake that failed
    std::size_t badRequest = 0;   // not HTTP
    std::size_t brokenFrame = 0;  // a frame against the WebSocket protocol (closed with 1002)
    std::size_t badText = 0;      // a text frame that is not UTF-8 (1007)
    std::size_t hugeFrame = 0;    // a frame beyond the largest read (1009)

    std::size_t Total() const {
        return malformed + oversized + flood + wrongToken + wrongOrigin + busy + slow + crowded + handshake +
               badRequest + brokenFrame + badText + hugeFrame;
    }
};

// A phone controller outside the game: the sword phone's motion and touches, and the head phone's
// orientation, read once a frame on the game's thread.
class PhoneLink {
public:
    // What arrived since the last Poll. A phone silent for a second reads as not connected.
    struct Readings {
        std::optional<Vector3> acceleration;  // in g, gravity included; the strongest change of the frame
        std::optional<int> touches;
        std::optional<Vector3> head;          // yaw, pitch, roll in degrees, as a script's `head`
        bool swordConnected = false;
        bool headConnected = false;
    };

    virtual ~PhoneLink() = default;

    virtual Readings Poll() = 0;
    virtual PhoneDrops Drops() const = 0;
    virtual void Vibrate() = 0;
    // A short text the sword's page shows (the round's state).
    virtual void ShowState(const std::string& text) = 0;
    // Whether a round is being played, for the page to keep the phone's screen awake.
    virtual void ShowRound(bool /*running*/) {}
    // The counts of what was dropped, to the log when they changed since it last heard them.
    virtual void ReportDrops() {}
    virtual std::string Address() const = 0;  // https://HOST:PORT/?k=TOKEN
    // Called from the link's own thread as each reading arrives, so that a frame loop that waits
    // can run a frame for it at once; it must be safe to call from any thread.
    virtual void WakeOnArrival(std::function<void()> /*wake*/) {}
};

}  // namespace engine
