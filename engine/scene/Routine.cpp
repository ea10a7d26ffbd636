#include "engine/scene/Routine.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/Log.h"
#include "engine/scene/World.h"
#include "engine/scene/detail/Scheduler.h"

namespace engine {

// --- Routine -----------------------------------------------------------------------------------

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void Routine::promise_type::unhandled_exception() {
    // A failing routine ends; the rest of the game goes on.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("A routine ended with an error: ") + e.what());
    } catch (...) {
        Log::Error("A routine ended with an unknown error");
    }
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    if (p.continuation) {
        if (p.task) p.task->current = p.continuation;
        return p.continuation;
    }
    if (p.task) p.task->done = true;
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::Awaiter::await_suspend(Handle parent) noexcept {
    auto& cp = child.promise();
    cp.task = parent.promise().task;
    cp.continuation = parent;
    if (cp.task) cp.task->current = child;
    return child;
}

RoutineRef::operator bool() const { return Running(); }

bool RoutineRef::Running() const {
    auto t = task_.lock();
    return t && !t->done && !t->stopped;
}

// --- waits -------------------------------------------------------------------------------------

namespace {
// A wait suspends in the scheduler that started its routine, the one of its owner's world.
detail::Task& TaskOf(Routine::Handle h) {
    detail::Task* task = h.promise().task;
    if (!task || !task->scheduler) throw std::logic_error("a routine waited without being started on a component");
    return *task;
}
}  // namespace

void NextFrame::await_suspend(Routine::Handle h) const {
    auto& t = TaskOf(h);
    t.current = h;
    t.scheduler->Suspend(t, detail::Wait::NextFrame);
}

void EndOfFrame::await_suspend(Routine::Handle h) const {
    auto& t = TaskOf(h);
    t.current = h;
    t.scheduler->Suspend(t, detail::Wait::EndOfFrame);
}

void Seconds::await_suspend(Routine::Handle h) const {
    auto& t = TaskOf(h);
    t.current = h;
    t.resumeAt = t.scheduler->GetWorld().Time() + static_cast<double>(seconds);
    t.scheduler->Suspend(t, detail::Wait::Seconds);
}

void Until::await_suspend(Routine::Handle h) {
    auto& t = TaskOf(h);
    t.current = h;
    t.until = std::move(condition);
    t.scheduler->Suspend(t, detail::Wait::Until);
}

// --- Scheduler ---------------------------------------------------------------------------------

namespace detail {

RoutineRef Scheduler::Start(Component& owner, Routine routine) {
    if (!routine.Valid()) return {};
    auto task = std::allocate_shared<Task>(FramePoolAllocator<Task>());
    task->root = routine.Release();
    task->root.promise().task = task.get();
    task->current = task->root;
    task->owner = &owner;
    task->ownerLife = owner.LifeToken();
    task->scheduler = this;
    tasks_.push_back(task);
    owner.routines_.push_back(task.get());
    Resume(task);
    if (task->done || task->stopped) return {};
    return RoutineRef(task);
}

void Scheduler::Suspend(Task& task, Wait wait) {
    task.wait = wait;
    task.resumeFrame = world_.NextFrameNumber();
    task.waitPass = endOfFramePass_;
}

void Scheduler::Resume(const std::shared_ptr<Task>& task) {
    task->wait = Wait::None;
    ++task->running;
    task->current.resume();
    --task->running;
    if (task->running == 0 && (task->done || task->stopped)) Finish(*task);
}

void Scheduler::Finish(Task& task) {
    task.done = true;
    task.wait = Wait::None;
    task.until = nullptr;
    if (task.ownerLife->alive) std::erase(task.owner->routines_, &task);
    if (task.root) {
        // Destroying the outermost frame also destroys the frames it awaits.
        auto root = std::exchange(task.root, {});
        root.destroy();
    }
    // The list lets go of it at the next sweep: one pass however many end together.
    swept_ = false;
}

void Scheduler::Sweep() {
    if (swept_) return;
    std::erase_if(tasks_, [](const std::shared_ptr<Task>& t) { return t->done; });
    swept_ = true;
}

void Scheduler::Stop(const RoutineRef& ref) {
    auto task = ref.Task().lock();
    if (!task || task->done) return;
    task->stopped = true;
    if (task->running == 0) Finish(*task);
}

std::vector<std::shared_ptr<Task>> Scheduler::Snapshot() {
    auto snapshot = std::move(spare_);
    snapshot.assign(tasks_.begin(), tasks_.end());
    return snapshot;
}

void Scheduler::Recycle(std::vector<std::shared_ptr<Task>> snapshot) {
    snapshot.clear();
    spare_ = std::move(snapshot);
}

void Scheduler::StopAll(const Component& owner) {
    if (owner.routines_.empty()) return;
    // Finish takes each off the owner's list, so a copy is walked: kept between calls, so that a
    // death allocates nothing; a call from within one (a routine's end stopping another's) uses its own.
    std::vector<Task*> own;
    std::vector<Task*>& owned = stopping_.empty() ? stopping_ : own;
    owned.assign(owner.routines_.begin(), owner.routines_.end());
    for (std::size_t i = 0; i < owned.size(); ++i)
        if (Task* t = owned[i]; !t->done) {
            t->stopped = true;
            if (t->running == 0) Finish(*t);
        }
    owned.clear();
}

void Scheduler::ResumeFrameWaits() {
    // Only here and at the end of the frame, where no caller holds a task, are ended ones freed.
    Sweep();
    auto snapshot = Snapshot();
    const auto frame = world_.FrameCount();
    const double now = world_.Time();
    for (auto& t : snapshot) {
        if (t->done || t->stopped || t->running > 0 || !t->ownerLife->alive) continue;
        if (frame < t->resumeFrame) continue;
        bool ready = false;
        switch (t->wait) {
            case Wait::NextFrame: ready = true; break;
            // Waits are given in float seconds (0.1f is 0.10000000149) and game time is a sum of
            // frame lengths; a microsecond's margin, far below any frame, keeps "at least N
            // seconds" from slipping a frame on rounding alone.
            case Wait::Seconds: ready = now + 1e-6 >= t->resumeAt; break;
            case Wait::Until: ready = t->until && t->until(); break;
            default: break;
        }
        if (ready && !t->done && !t->stopped) Resume(t);
    }
    Recycle(std::move(snapshot));
}

void Scheduler::ResumeEndOfFrame() {
    // Routines that wait for the end of a frame again from here wait for the next frame's end.
    const auto pass = endOfFramePass_++;
    Sweep();
    auto snapshot = Snapshot();
    for (auto& t : snapshot) {
        if (t->done || t->stopped || t->running > 0 || !t->ownerLife->alive) continue;
        if (t->wait == Wait::EndOfFrame && t->waitPass <= pass) Resume(t);
    }
    Recycle(std::move(snapshot));
}

}  // namespace detail
}  // namespace engine
