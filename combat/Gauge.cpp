/*
 * Drains a gauge while its user blocks or ducks and refills it otherwise, one frame at a time.
 */
#include "combat/Gauge.h"

#include "combat/FrameSum.h"
#include "combat/Player.h"
#include "engine/data/Fields.h"
#include "engine/scene/Time.h"

namespace velkaro {

float StepGauge(float remaining, float capacity, bool inUse, float frameLength) {
    if (remaining > capacity) remaining = capacity;
    if (remaining < 0.0f) remaining = 0.0f;
    // The result may overshoot by a frame until the next call clamps it: with capacity 2, an idle
    // full gauge reaches 2.016, then drains from 2, not from 2.016.
    return inUse ? remaining - frameLength : remaining + frameLength;
}

void Gauge::Describe(engine::Fields<Gauge>& f) {
    f.Enum("action", &Gauge::action,
           std::vector<std::pair<std::string, Action>>{{"Block", Action::Block}, {"Duck", Action::Duck}});
    f.Field("capacity", &Gauge::capacity, engine::Range::Above(0, 600));
}

bool Gauge::InUse() const {
    const Player* player = user.Get();
    // With no user the gauge counts as idle, so it refills.
    if (!player) return false;
    return action == Action::Block ? player->isBlocking : player->isDucking;
}

bool Gauge::Empty() const { return timeRemaining <= kFrameSumMargin; }

void Gauge::Start() { timeRemaining = capacity; }

void Gauge::Update() { timeRemaining = StepGauge(timeRemaining, capacity, InUse(), engine::Time::DeltaTime()); }

}  // namespace velkaro
