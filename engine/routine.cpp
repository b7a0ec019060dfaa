/*
 * Implements ownership of the coroutine handle and the awaitables that suspend a routine. Each
 * await_suspend clears the promise's wait record, then stores the kind with an absolute target or
 * a predicate. Targets are computed from the clock in the promise, so that pointer must be set
 * before the routine first runs.
 */
#include "engine/routine.h"

#include <exception>
#include <string>

#include "engine/log.h"

namespace engine {
namespace {

// NaN fails the comparison too, so it becomes 0 just as a negative wait does.
double NonNegative(double seconds) {
    return seconds > 0 ? seconds : 0;
}

}  // namespace

void Routine::promise_type::unhandled_exception() noexcept {
    try {
        // Rethrows the exception in flight so the handlers below can tell its type and read its
        // message.
        throw;
    } catch (const std::exception& e) {
        log::Error(std::string("routine ended by an exception: ") + e.what());
    } catch (...) {
        log::Error("routine ended by an exception");
    }
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) {
            handle_.destroy();
        }
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) {
        handle_.destroy();
    }
}

Routine::CoHandle Routine::Release() noexcept {
    CoHandle h = handle_;
    handle_ = {};
    return h;
}

void WaitFrames::await_suspend(Routine::CoHandle h) const noexcept {
    auto& p = h.promise();
    p.wait = {};
    p.wait.kind = RoutineWait::Kind::Frames;
    // Suspended in frame 10, a wait of 3 gives target 13; a wait of 0 gives 11.
    p.wait.frame_target = p.clock->frame_count + (frames < 1 ? 1 : frames);
}

void WaitUntil::await_suspend(Routine::CoHandle h) noexcept {
    auto& p = h.promise();
    p.wait = {};
    p.wait.kind = RoutineWait::Kind::Until;
    p.wait.until = std::move(until);
}

void WaitSeconds::await_suspend(Routine::CoHandle h) const noexcept {
    auto& p = h.promise();
    p.wait = {};
    p.wait.kind = RoutineWait::Kind::ScaledSeconds;
    p.wait.time_target = p.clock->time + NonNegative(seconds);
}

void WaitRealSeconds::await_suspend(Routine::CoHandle h) const noexcept {
    auto& p = h.promise();
    p.wait = {};
    p.wait.kind = RoutineWait::Kind::RealSeconds;
    p.wait.time_target = p.clock->real_time_since_startup + NonNegative(seconds);
}

}  // namespace engine
