#include "engine/FrameLoop.h"

#include "engine/Services.h"
#include "engine/audio/AudioDevice.h"
#include "engine/platform/Platform.h"
#include "engine/scene/World.h"
#include "engine/speech/SpeechDevice.h"
#include "engine/ui/PointerDispatcher.h"
#include "engine/wearable/WearableDevice.h"

namespace engine {

// One frame, in this order:
//   1. Time advances by this frame's length (the first frame starts at time 0).
//   2. Input for the frame has been read; pointers that went down press the buttons under them
//      (PointerDispatcher); InputRead is raised (the headless script runs here).
//   3. First-frame calls: Start for every enabled, active component that has not started yet.
//   4. Physics steps: FixedUpdate, once per whole fixed step of game time that has accrued (up to
//      a cap a frame; time past it is dropped).
//   5. Per-frame steps: Update, in creation order, for components that had started by step 3.
//   6. Routines waiting for the next frame, for seconds or for a condition resume.
//   7. End of frame: routines waiting for it resume.
//   8. Destruction of everything marked during the frame; handles to it read as none from here.
//   9. A requested scene load completes: the old scene's objects go, the new ones are built and
//      woken, and the scene-loaded handlers run, so that they have run before the next frame's
//      steps 3 and 5.
//  10. Speech sync; late input (LateInput): a head pose that came during the frame turns the head now.
//  11. Audio sync: voices and the listener are placed where their objects now are.
//  12. Present: a renderer draws the screen as the frame left it.
// So an object made during a frame takes its first step in the next one, a routine resumed in
// step 6 sees the per-frame state of this frame, and a wait of N seconds ends at the first frame
// whose time is at least N later.
void FrameLoop::Step(World& world, double dt) {
    Services& services = world.GetServices();
    world.BeginFrame(dt);
    services.platform->BeginFrame();
    services.wearable->BeginFrame();
    PointerDispatcher::Dispatch(world);
    world.RaiseInputRead();
    world.StepObjects();
    if (services.speech) services.speech->Sync();
    world.RaiseLateInput();
    services.audio->Sync();
    world.RaisePresent();
}

void FrameLoop::NotifyApplicationPause(World& world, bool paused) {
    Services& services = world.GetServices();
    if (!paused) services.audio->SetPaused(false);
    world.TellComponentsOfPause(paused);
    if (paused) services.audio->SetPaused(true);
}

}  // namespace engine
