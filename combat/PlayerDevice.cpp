/*
 * Picks quick movements out of the accelerometer and answers them with an attack. Start prepares
 * the filter and must run once before Update, which moves a running average towards each reading
 * and tests what differs from it.
 */
#include "combat/PlayerDevice.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "combat/Player.h"
#include "engine/scene/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/Log.h"
#include "engine/scene/Time.h"
#include "engine/data/Fields.h"

namespace velkaro {

void PlayerDevice::Describe(engine::Fields<PlayerDevice>& f) {
    f.Field("accelerometerUpdateInterval", &PlayerDevice::accelerometerUpdateInterval, engine::Range::Above(0, 0.1));
    f.Field("lowPassKernelWidthInSeconds", &PlayerDevice::lowPassKernelWidthInSeconds, engine::Range::Above(0, 60));
    f.Field("shakeDetectionThreshold", &PlayerDevice::shakeDetectionThreshold, engine::Range::Above(0, 100));
    f.Field("swipeDetectionThreshold", &PlayerDevice::swipeDetectionThreshold, engine::Range::Above(0, 100));
}

void PlayerDevice::Start() {
    player = Object().GetComponent<Player>();
    // At the defaults this is 1/60, the share of the gap the average closes each frame.
    lowPassFilterFactor = accelerometerUpdateInterval / lowPassKernelWidthInSeconds;
    // Squared to match SqrMagnitude, which spares a square root: 2 becomes 4.
    shakeDetectionThreshold *= shakeDetectionThreshold;
    // Starting from zero, resting gravity would look like movement until the average caught up.
    lowPassValue = engine::Input::Acceleration();
}

void PlayerDevice::Update() {
    const engine::Vector3 a = engine::Input::Acceleration();
    const float f = std::clamp(lowPassFilterFactor, 0.0f, 1.0f);
    lowPassValue = lowPassValue + (a - lowPassValue) * f;
    const engine::Vector3 d = a - lowPassValue;

    const char* message = nullptr;
    // The order only chooses the log message. A strong move towards negative x or y fails the
    // first two tests but can still count as a shake.
    if (d.x >= swipeDetectionThreshold)
        message = "Swipe event detected at time ";
    else if (d.y >= swipeDetectionThreshold)
        message = "Slash event detected at time ";
    else if (d.SqrMagnitude() >= shakeDetectionThreshold)
        message = "Shake event detected at time ";
    if (!message) return;

    char time[32];
    // to_chars adds no terminating zero, so the text's length comes from end.
    auto [end, ec] = std::to_chars(time, time + sizeof time, engine::Time::GameTime());
    engine::Log::Info({message, std::string_view(time, static_cast<std::size_t>(end - time))});
    if (Player* p = player.Get()) p->Attack();
}

}  // namespace velkaro
