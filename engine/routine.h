#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>

#include "engine/clock.h"

namespace engine {

// Identifies a started routine for StopRoutine; 0 is never a valid id.
using RoutineId = uint64_t;

// What a suspended routine waits for; written by the awaitables below.
struct RoutineWait {
    enum class Kind { Frames, Until, ScaledSeconds, RealSeconds };
    Kind kind = Kind::Frames;
    int64_t frame_target = 0;     // Frames: resume once frame_count reaches it
    double time_target = 0;       // seconds on the clock named by `kind`
    std::function<bool()> until;  // Until: resume once it returns true
};

// The return type of a routine: a C++20 coroutine that a component starts with
// Component::StartRoutine and that waits with `co_await NextFrame()`, `WaitFrames(n)`,
// `WaitUntil(pred)`, `WaitSeconds(s)` (scaled time) or `WaitRealSeconds(s)`. A Routine that is
// never started is destroyed unrun. Not copyable; main thread only.
class Routine {
  public:
    struct promise_type {
        RoutineWait wait;
        const Clock* clock = nullptr;  // set by the scheduler before the first resume

        Routine get_return_object() noexcept { return Routine(CoHandle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        // The routine ends; the exception is written to the engine log.
        void unhandled_exception() noexcept;
    };
    using CoHandle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Hands the coroutine to the caller, who must destroy it; the Routine is empty afterwards.
    CoHandle Release() noexcept;

  private:
    explicit Routine(CoHandle handle) : handle_(handle) {}
    CoHandle handle_;
};

namespace detail {
// Base of the awaitables: always suspends and records the wait in the routine's promise.
struct WaitAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes after `frames` frames: in the routine phase of frame F + frames, where F is the frame
// in which it suspended (before the first frame F is 0). `frames` below 1 counts as 1.
struct WaitFrames : detail::WaitAwaiter {
    explicit WaitFrames(int64_t frames) : frames(frames) {}
    void await_suspend(Routine::CoHandle h) const noexcept;
    int64_t frames;
};

// Resumes in the next frame's routine phase.
struct NextFrame : WaitFrames {
    NextFrame() : WaitFrames(1) {}
};

// Resumes in the first routine phase, from the current frame's on, in which `until()` returns
// true. A predicate that throws ends the routine (logged).
struct WaitUntil : detail::WaitAwaiter {
    explicit WaitUntil(std::function<bool()> until) : until(std::move(until)) {}
    void await_suspend(Routine::CoHandle h) noexcept;
    std::function<bool()> until;
};

// Resumes in the first routine phase in which the scaled time has advanced by `seconds` since
// the suspension. Negative or NaN waits count as zero.
struct WaitSeconds : detail::WaitAwaiter {
    explicit WaitSeconds(double seconds) : seconds(seconds) {}
    void await_suspend(Routine::CoHandle h) const noexcept;
    double seconds;
};

// As WaitSeconds, on real time since start-up (not affected by the time scale).
struct WaitRealSeconds : detail::WaitAwaiter {
    explicit WaitRealSeconds(double seconds) : seconds(seconds) {}
    void await_suspend(Routine::CoHandle h) const noexcept;
    double seconds;
};

}  // namespace engine
