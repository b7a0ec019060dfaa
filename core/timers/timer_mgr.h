#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/timers/fixed_step_chain.h"
#include "core/timers/timer.h"

namespace core {

// The game's delayed and repeating callbacks: class-wide tables advanced once per fixed step by
// FixUpdate. A timer started now (also from inside a callback) first advances at the next tick
// and fires at the first tick at which the time added since then exceeds its delay. Starting a
// callback that already has an armed timer re-arms that timer instead of adding a second. A
// timer whose owner component is destroyed never fires and is dropped. Main thread only.
class TimerMgr {
  public:
    TimerMgr() = delete;

    // Delays of 0 or less (or NaN) are raised to this many seconds.
    static constexpr float kMinDelay = Timer::kMinDelay;

    // Registers FixUpdate on `chain`, the fixed-step chain of whoever owns the fixed step, which
    // must run it once per fixed step with the fixed-step length. The timers are ticked by one
    // chain only: a registration on another chain made before is taken back first, so handing
    // the tick to a new owner never ticks twice. Calling it again for the same chain changes
    // nothing. A chain that is destroyed simply stops ticking.
    static void Init(FixedStepChain& chain);
    // True while a living chain holds the tick.
    static bool IsTicked();

    // Starts (or re-arms) a timer that calls `callback` after `delay` seconds, then again every
    // `delay` seconds while `repeat`. Re-arming sets the new delay and repeat flag and restarts
    // the wait unless `reset` is true. An empty callback is ignored with an engine-log error.
    static void StartTimer(const TimerCallBack& callback, float delay, bool repeat = false,
                           bool reset = false);
    // The same for a callback of one argument: it is called with `arg` (nullptr once that
    // object is gone). Re-arming always restarts the wait and keeps the first argument.
    static void StartTimer(const TimerCallBack1& callback, float delay, bool repeat,
                           engine::SceneObject* arg);
    static void StartTimer(const TimerCallBack1& callback, float delay, engine::SceneObject* arg) {
        StartTimer(callback, delay, false, arg);
    }
    // Stops every armed timer of `callback`, pending or running: it never fires again. Timers
    // whose owner is gone are dropped on the way.
    static void StopTimer(const TimerCallBack& callback);
    static void StopTimer(const TimerCallBack1& callback);
    // Disarms `timer` and takes it out at the next tick; nothing for nullptr.
    static void StopTimer(const std::shared_ptr<Timer>& timer);
    // True while a timer of `callback` is armed (pending or running, paused or not).
    static bool IsArmed(const TimerCallBack& callback);
    // Stops every armed timer, pending or running, whose callback is bound to `target` (the
    // object a member-function callback was made with, through the class that declares the
    // method); nothing for nullptr.
    static void StopAllTimerByTarget(const void* target);
    // Gives the first armed running timer of `callback` (not one started since the last tick)
    // the new delay and repeat flag and keeps its elapsed time; nothing when there is none.
    static void ResetTimer(const TimerCallBack& callback, float delay, bool repeat = false);
    // Pauses (`state` true) or resumes every armed timer of `callback`, pending or running; a
    // paused timer keeps its elapsed time and does not advance.
    static void StartOrPauseTimer(const TimerCallBack& callback, bool state);

    // The tick: call once per fixed step with the fixed-step length, so timers keep their rate
    // at any frame rate. Takes in the timers started since the last tick, then advances and
    // fires the armed ones in start order. An exception from a callback is written to the
    // engine log and the tick goes on with the next timer.
    static void FixUpdate(float time);

  private:
    using TimerPtr = std::shared_ptr<Timer>;
    struct Lists {
        std::vector<TimerPtr> timer_list;   // running, in the order they entered
        std::vector<TimerPtr> add_list;     // started since the last tick
        std::vector<TimerPtr> remove_list;  // stopped, leave timer_list at the next tick
        TimerCallBack test;                 // the callback last paused or resumed
        std::weak_ptr<FixedStepChain::Entries> tick_chain;  // the chain that ticks FixUpdate
    };
    static Lists& lists();

    // Re-arms the first armed timer that `same` matches and returns true.
    static bool Rearm(const std::function<bool(const Timer&)>& same, float delay, bool repeat,
                      bool restart);
};

}  // namespace core
