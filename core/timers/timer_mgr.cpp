/*
 * Runs the game's timers from a single fixed-step tick, FixUpdate, which Init places on a chain.
 * The state is one static set of lists: new timers wait in add_list and stopped ones in
 * remove_list, and FixUpdate applies both to timer_list before advancing anything, so callbacks
 * can start and stop timers while it is being walked. Starting a callback that is already armed
 * adjusts its timer instead of adding a second one. Timers advance only while a living chain holds
 * the tick.
 */
#include "core/timers/timer_mgr.h"

#include <algorithm>
#include <exception>
#include <functional>

#include "core/timers/guarded_call.h"
#include "engine/log.h"

namespace core {

// Built on first use, so it is ready however early the first timer is started.
TimerMgr::Lists& TimerMgr::lists() {
    static Lists l;
    return l;
}

void TimerMgr::Init(FixedStepChain& chain) {
    const TimeCallback tick(&TimerMgr::FixUpdate);
    Lists& l = lists();
    // The lock fails once the old chain is destroyed; there is then nothing to take the tick off.
    if (auto previous = l.tick_chain.lock()) {
        // Registering the same chain again must not add a second tick, which would advance the
        // timers twice per step.
        if (previous == chain.entries_) {
            return;
        }
        auto it = std::find(previous->begin(), previous->end(), tick);
        if (it != previous->end()) {
            previous->erase(it);
        }
    }
    chain.Add(tick);
    l.tick_chain = chain.entries_;
}

// Looks for the tick itself as well, since a chain may live on after the entry was removed from
// it.
bool TimerMgr::IsTicked() {
    auto chain = lists().tick_chain.lock();
    return chain != nullptr && std::find(chain->begin(), chain->end(),
                                         TimeCallback(&TimerMgr::FixUpdate)) != chain->end();
}

bool TimerMgr::Rearm(const std::function<bool(const Timer&)>& same, float delay, bool repeat,
                     bool restart) {
    Lists& l = lists();
    for (auto* list : {&l.timer_list, &l.add_list}) {
        for (const TimerPtr& timer : *list) {
            if (timer->Enable() && same(*timer)) {
                timer->SetRepeat(repeat);
                if (restart) {
                    timer->SetDelay(delay);
                } else {
                    timer->ResetDelay(delay);
                }
                return true;
            }
        }
    }
    return false;
}

void TimerMgr::StartTimer(const TimerCallBack& callback, float delay, bool repeat, bool reset) {
    if (callback.IsEmpty()) {
        engine::log::Error("TimerMgr: StartTimer with an empty callback ignored");
        return;
    }
    auto same = [&](const Timer& timer) { return timer.CallBack() == callback; };
    // The flag is inverted: reset = true keeps the time already elapsed, false begins the wait
    // anew.
    if (!Rearm(same, delay, repeat, !reset)) {
        lists().add_list.push_back(std::make_shared<Timer>(callback, delay, repeat));
    }
}

void TimerMgr::StartTimer(const TimerCallBack1& callback, float delay, bool repeat,
                          engine::SceneObject* arg) {
    if (callback.IsEmpty()) {
        engine::log::Error("TimerMgr: StartTimer with an empty callback ignored");
        return;
    }
    auto same = [&](const Timer& timer) {
        return timer.CallBackArgNum() == 1 && timer.CallBack1() == callback;
    };
    if (!Rearm(same, delay, repeat, true)) {
        lists().add_list.push_back(std::make_shared<Timer>(callback, delay, repeat, arg));
    }
}

void TimerMgr::StopTimer(const TimerCallBack1& callback) {
    Lists& l = lists();
    for (const TimerPtr& timer : l.timer_list) {
        // Timers whose owner is gone are queued for removal along the way, whatever their
        // callback. StopTimer(timer) only touches remove_list, so this loop's iterators stay
        // valid.
        if (!timer->IsAlive() ||
            (timer->Enable() && timer->CallBackArgNum() == 1 && timer->CallBack1() == callback)) {
            StopTimer(timer);
        }
    }
    for (const TimerPtr& timer : l.add_list) {
        // Disabling is enough for a waiting timer, because FixUpdate drops disabled entries of
        // add_list.
        if (timer->Enable() && timer->CallBackArgNum() == 1 && timer->CallBack1() == callback) {
            timer->SetEnable(false);
        }
    }
}

void TimerMgr::StopTimer(const TimerCallBack& callback) {
    Lists& l = lists();
    for (const TimerPtr& timer : l.timer_list) {
        if (!timer->IsAlive() || (timer->Enable() && timer->CallBack() == callback)) {
            StopTimer(timer);
        }
    }
    for (const TimerPtr& timer : l.add_list) {
        if (timer->Enable() && timer->CallBack() == callback) {
            timer->SetEnable(false);
        }
    }
}

// Counts a timer that still waits in add_list, and a paused one, as armed.
bool TimerMgr::IsArmed(const TimerCallBack& callback) {
    const Lists& l = lists();
    auto armed = [&](const TimerPtr& timer) {
        return timer->Enable() && timer->CallBackArgNum() == 0 && timer->IsAlive() &&
               timer->CallBack() == callback;
    };
    return std::any_of(l.timer_list.begin(), l.timer_list.end(), armed) ||
           std::any_of(l.add_list.begin(), l.add_list.end(), armed);
}

void TimerMgr::StopAllTimerByTarget(const void* target) {
    // Free functions have a null owner, so without this check a null target would stop all their
    // timers.
    if (target == nullptr) {
        return;
    }
    Lists& l = lists();
    for (const TimerPtr& timer : l.timer_list) {
        if (timer->Enable() && timer->Owner() == target) {
            StopTimer(timer);
        }
    }
    for (const TimerPtr& timer : l.add_list) {
        if (timer->Enable() && timer->Owner() == target) {
            timer->SetEnable(false);
        }
    }
}

// Changes a running timer but never creates one. Time already elapsed counts towards the new
// delay.
void TimerMgr::ResetTimer(const TimerCallBack& callback, float delay, bool repeat) {
    if (callback.IsEmpty()) {
        return;
    }
    for (const TimerPtr& timer : lists().timer_list) {
        if (timer->Enable() && timer->CallBack() == callback) {
            timer->ResetDelay(delay);
            timer->SetRepeat(repeat);
            return;
        }
    }
}

// A paused timer stays armed and keeps its elapsed time, since FixUpdate passes over it until it
// is resumed.
void TimerMgr::StartOrPauseTimer(const TimerCallBack& callback, bool state) {
    Lists& l = lists();
    for (auto* list : {&l.timer_list, &l.add_list}) {
        for (const TimerPtr& timer : *list) {
            if (timer->Enable() && timer->CallBack() == callback) {
                timer->SetPause(state);
            }
        }
    }
    l.test = callback;
}

void TimerMgr::StopTimer(const TimerPtr& timer) {
    if (timer == nullptr) {
        return;
    }
    // Takes effect at once, so a timer stopped by an earlier callback of the same tick does not
    // fire; leaving the list waits for the next tick.
    timer->SetEnable(false);
    auto& removes = lists().remove_list;
    if (std::find(removes.begin(), removes.end(), timer) == removes.end()) {
        removes.push_back(timer);
    }
}

void TimerMgr::FixUpdate(float time) {
    Lists& l = lists();
    for (const TimerPtr& timer : l.remove_list) {
        auto it = std::find(l.timer_list.begin(), l.timer_list.end(), timer);
        if (it != l.timer_list.end()) {
            l.timer_list.erase(it);
        }
    }
    l.remove_list.clear();
    // Merged before the loop, so a timer started between ticks has this whole step counted, while
    // one started by a callback first advances in the next tick.
    for (TimerPtr& timer : l.add_list) {
        if (timer->Enable()) {
            l.timer_list.push_back(std::move(timer));
        }
    }
    l.add_list.clear();
    // Callbacks only re-arm timers or queue starts and stops, so the list keeps its shape;
    // the index loop and the copied pointer make that independent of it anyway.
    for (size_t i = 0; i < l.timer_list.size(); ++i) {
        TimerPtr timer = l.timer_list[i];
        // Single-shot timers leave this way: one that fires in a tick is queued in the next and
        // erased in the one after, unless it was armed again.
        if (!timer->Enable()) {
            StopTimer(timer);
        } else if (!timer->Pause()) {
            // Caught per timer so the rest of the list still runs. The timer has already restarted
            // or disarmed itself, so a single shot that throws is not tried again.
            try {
                timer->Update(time);
            } catch (const std::exception& e) {
                LogGuardedFailure("TimerMgr", e.what());
            } catch (...) {
                LogGuardedFailure("TimerMgr", nullptr);
            }
        }
    }
}

}  // namespace core
