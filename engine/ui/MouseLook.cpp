#include "engine/ui/MouseLook.h"

#include "engine/Services.h"
#include "engine/scene/World.h"
#include "engine/ui/ScreenLayout.h"
#include "engine/wearable/VirtualHeadWearable.h"

namespace engine {
namespace {

class VirtualHeadLook : public DesktopInput::Head {
public:
    VirtualHeadWearable* head = nullptr;
    void Turn(float dx, float dy) override { head->Turn(dx, dy); }
    void Spin(float yawDegrees) override { head->Spin(yawDegrees); }
    void Duck() override { head->HoldDuck(); }
};

}  // namespace

DesktopInput::Head* MouseLook::InPlay(World& world) {
    // One at a time: the frame's input is read by one thread, for the current world.
    static VirtualHeadLook look;
    const auto& wearable = world.GetServices().wearable;
    VirtualHeadWearable* head = wearable ? VirtualHeadWearable::InUse(*wearable) : nullptr;
    if (!head || ScreenLayout::MenuOpen(world)) return nullptr;
    look.head = head;
    return &look;
}

}  // namespace engine
