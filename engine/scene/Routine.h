#pragma once

// Timed routines: C++20 coroutines owned by a component and resumed by the frame loop.
//
//     Routine FadeSplash() {
//         co_await Seconds(3.0f);
//         while (fader->alpha < 1) { fader->alpha += Time::DeltaTime(); co_await NextFrame(); }
//     }
//
// Starting one (Component::StartRoutine) runs it at once up to its first wait. A routine may await
// another routine, which then also runs at once up to its first wait; the caller goes on when it ends.

#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

#include "engine/scene/detail/FramePool.h"

namespace engine {

namespace detail {
struct Task;
}

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        detail::Task* task = nullptr;
        std::coroutine_handle<> continuation;

        // Frames come from a pool: a routine started in play costs no call to the heap.
        static void* operator new(std::size_t size) { return detail::FramePool::Allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { detail::FramePool::Free(frame, size); }

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception();
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(handle_); }
    Handle Release() { return std::exchange(handle_, {}); }

    // Awaiting a routine from another routine runs it as part of the caller.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() & { return Awaiter{handle_}; }
    Awaiter operator co_await() && { return Awaiter{handle_}; }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

// A weak reference to a started routine; empty once the routine has ended or been stopped.
class RoutineRef {
public:
    RoutineRef() = default;
    explicit RoutineRef(std::weak_ptr<detail::Task> task) : task_(std::move(task)) {}
    bool Running() const;
    explicit operator bool() const;
    void Reset() { task_.reset(); }
    const std::weak_ptr<detail::Task>& Task() const { return task_; }

private:
    std::weak_ptr<detail::Task> task_;
};

// --- waits -------------------------------------------------------------------------------------

// Resumes in the next frame, after the per-frame steps.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes at the end of the current frame (or of the next one, when awaited at a frame's end).
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes on the first frame at which this much game time has passed, and never in the same frame.
struct Seconds {
    explicit Seconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Passes at once when the condition already holds; otherwise it is tested once per frame, where
// NextFrame would resume.
struct Until {
    explicit Until(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

}  // namespace engine
