#pragma once

#include <cstdint>

#include "engine/data/FieldsFwd.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace velkaro {

class Player;

// How long the player may go on blocking or ducking: drains one second per second of it and
// refills at the same rate, between 0 and capacity, and only while its object is active. The
// player's block or duck ends when it is empty; the indicator beside it only shows it.
class Gauge : public engine::Component {
public:
    enum class Action : std::int32_t { Block = 0, Duck = 1 };

    Action action = Action::Block;
    float capacity = 2.0f;
    float timeRemaining = 0.0f;
    // The fighter whose block or duck drains it; none refills it.
    engine::Handle<Player> user;

    // Whether the user blocks or ducks at this moment.
    bool InUse() const;
    bool Empty() const;

    void Start() override;
    void Update() override;

    static void Describe(engine::Fields<Gauge>& f);
};

// One frame of a gauge: the value the last frame left is brought back into 0…capacity, then
// drained by the frame's length while in use, or refilled by it otherwise.
float StepGauge(float remaining, float capacity, bool inUse, float frameLength);

}  // namespace velkaro
