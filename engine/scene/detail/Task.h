#pragma once

// Internal to the engine: the state of one started routine. Not for game code.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/scene/Handle.h"
#include "engine/scene/Routine.h"

namespace engine {
class Component;
}

namespace engine::detail {

class Scheduler;

enum class Wait { None, NextFrame, EndOfFrame, Seconds, Until };

struct Task {
    Routine::Handle root;                 // owned: destroyed with the task
    std::coroutine_handle<> current;      // innermost frame, the one to resume
    Component* owner = nullptr;
    std::shared_ptr<Life> ownerLife;
    Scheduler* scheduler = nullptr;       // of the owner's world, which the waits suspend in

    Wait wait = Wait::None;
    std::uint64_t resumeFrame = 0;  // the first frame that may resume it
    std::uint64_t waitPass = 0;           // the end-of-frame pass it was registered in
    double resumeAt = 0;
    std::function<bool()> until;

    bool done = false;
    bool stopped = false;
    int running = 0;

    ~Task() {
        if (root) root.destroy();
    }
};

}  // namespace engine::detail
