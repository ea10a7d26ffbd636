#pragma once

// Internal to the engine: keeps and resumes the started routines. Not for game code.

#include <memory>
#include <vector>

#include "engine/scene/Routine.h"
#include "engine/scene/detail/Task.h"

namespace engine {
class Component;
class World;
}  // namespace engine

namespace engine::detail {

class Scheduler {
public:
    explicit Scheduler(World& world) : world_(world) {
        // Room for a busy battle's routines from the start, so that a new peak in play allocates
        // nothing.
        tasks_.reserve(kRoom);
        spare_.reserve(kRoom);
        stopping_.reserve(kRoom);
    }

    RoutineRef Start(Component& owner, Routine routine);
    void Stop(const RoutineRef& ref);
    void StopAll(const Component& owner);

    // Resumes the routines waiting for a later frame, for seconds or for a condition.
    void ResumeFrameWaits();
    // Resumes the routines waiting for the end of this frame.
    void ResumeEndOfFrame();

    // Called by the waits as a routine suspends.
    void Suspend(Task& task, Wait wait);
    World& GetWorld() { return world_; }

private:
    static constexpr std::size_t kRoom = 256;

    void Resume(const std::shared_ptr<Task>& task);
    void Finish(Task& task);
    // Drops the ended tasks from the list.
    void Sweep();
    // The tasks as they stand, in a buffer kept between calls so that a steady frame allocates
    // nothing.
    std::vector<std::shared_ptr<Task>> Snapshot();
    void Recycle(std::vector<std::shared_ptr<Task>> snapshot);

    World& world_;
    std::vector<std::shared_ptr<Task>> tasks_;
    std::vector<std::shared_ptr<Task>> spare_;
    std::vector<Task*> stopping_;  // StopAll's copy of an owner's list
    bool swept_ = true;  // no ended task is left in tasks_
    std::uint64_t endOfFramePass_ = 0;
};

}  // namespace engine::detail
