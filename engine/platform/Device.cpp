/*
 * Forwards device calls to the platform of the current world. The platform is looked up again on
 * each call and never kept, so a change of world takes effect at once. Only vibration is
 * conditional, on the player's setting.
 */
#include "engine/platform/Device.h"

#include "engine/Services.h"
#include "engine/scene/World.h"

namespace engine {
namespace {
Platform& Current() { return *World::Current().GetServices().platform; }
}  // namespace

void Device::Vibrate() {
    if (Current().VibrationOn()) Current().Vibrate();
}
void Device::SetSleepTimeout(int timeout) { Current().SetSleepTimeout(timeout); }
int Device::SleepTimeout() { return Current().SleepTimeout(); }
Resolution Device::CurrentResolution() { return Current().CurrentResolution(); }
void Device::Quit() { Current().Quit(); }
void Device::OpenURL(std::string_view url) { Current().OpenURL(url); }
ControlScheme Device::Controls() { return Current().Controls(); }

}  // namespace engine
