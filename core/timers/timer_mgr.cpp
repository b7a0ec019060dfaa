#include "core/timers/timer_mgr.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/timers/guarded_call.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/scene_object.h"

namespace core {
namespace {

double FlooredDelay(float delay) {
    return std::isnan(delay) || delay <= 0 ? TimerMgr::kMinDelay : delay;
}

}  // namespace

TimerMgr::Lists& TimerMgr::lists() {
    static Lists l;
    return l;
}

void TimerMgr::Init(FixedStepChain& chain) {
    const TimeCallback tick(&TimerMgr::FixUpdate);
    Lists& l = lists();
    if (auto previous = l.tick_chain.lock()) {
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

bool TimerMgr::IsTicked() {
    auto chain = lists().tick_chain.lock();
    return chain != nullptr && std::find(chain->begin(), chain->end(),
                                         TimeCallback(&TimerMgr::FixUpdate)) != chain->end();
}

TimerMgr::Timer* TimerMgr::Arm(const std::function<bool(const Timer&)>& same, float delay,
                               bool repeat, bool restart) {
    Lists& l = lists();
    for (auto* list : {&l.timer_list, &l.add_list}) {
        for (const TimerPtr& timer : *list) {
            if (timer->enable && same(*timer)) {
                timer->repeat = repeat;
                if (restart) {
                    timer->elapsed = 0;
                }
                timer->interval = FlooredDelay(delay);
                return nullptr;
            }
        }
    }
    auto timer = std::make_shared<Timer>();
    timer->interval = FlooredDelay(delay);
    timer->repeat = repeat;
    l.add_list.push_back(timer);
    return timer.get();
}

void TimerMgr::StartTimer(const TimerCallBack& callback, float delay, bool repeat, bool reset) {
    if (callback.IsEmpty()) {
        engine::log::Error("TimerMgr: StartTimer with an empty callback ignored");
        return;
    }
    auto same = [&](const Timer& timer) { return timer.callback == callback; };
    if (Timer* made = Arm(same, delay, repeat, !reset)) {
        made->callback = callback;
    }
}

void TimerMgr::StartTimer(const TimerCallBack1& callback, float delay, bool repeat,
                          engine::SceneObject* arg) {
    if (callback.IsEmpty()) {
        engine::log::Error("TimerMgr: StartTimer with an empty callback ignored");
        return;
    }
    auto same = [&](const Timer& timer) {
        return timer.arg_num == 1 && timer.callback1 == callback;
    };
    if (Timer* made = Arm(same, delay, repeat, true)) {
        made->callback1 = callback;
        made->arg_num = 1;
        if (arg != nullptr) {
            made->arg1 = arg->handle();
        }
    }
}

void TimerMgr::StopTimer(const TimerCallBack1& callback) {
    Lists& l = lists();
    for (const TimerPtr& timer : l.timer_list) {
        if (!IsAlive(*timer) ||
            (timer->enable && timer->arg_num == 1 && timer->callback1 == callback)) {
            Stop(timer);
        }
    }
    for (const TimerPtr& timer : l.add_list) {
        if (timer->enable && timer->arg_num == 1 && timer->callback1 == callback) {
            timer->enable = false;
        }
    }
}

bool TimerMgr::IsAlive(const Timer& timer) {
    return timer.arg_num == 1 ? timer.callback1.IsAlive() : timer.callback.IsAlive();
}

const void* TimerMgr::OwnerOf(const Timer& timer) {
    return timer.arg_num == 1 ? timer.callback1.owner() : timer.callback.owner();
}

void TimerMgr::StopTimer(const TimerCallBack& callback) {
    Lists& l = lists();
    for (const TimerPtr& timer : l.timer_list) {
        if (!IsAlive(*timer) || (timer->enable && timer->callback == callback)) {
            Stop(timer);
        }
    }
    for (const TimerPtr& timer : l.add_list) {
        if (timer->enable && timer->callback == callback) {
            timer->enable = false;
        }
    }
}

bool TimerMgr::IsArmed(const TimerCallBack& callback) {
    const Lists& l = lists();
    auto armed = [&](const TimerPtr& timer) {
        return timer->enable && timer->arg_num == 0 && timer->callback.IsAlive() &&
               timer->callback == callback;
    };
    return std::any_of(l.timer_list.begin(), l.timer_list.end(), armed) ||
           std::any_of(l.add_list.begin(), l.add_list.end(), armed);
}

void TimerMgr::StopAllTimerByTarget(const void* target) {
    if (target == nullptr) {
        return;
    }
    Lists& l = lists();
    for (const TimerPtr& timer : l.timer_list) {
        if (timer->enable && OwnerOf(*timer) == target) {
            Stop(timer);
        }
    }
    for (const TimerPtr& timer : l.add_list) {
        if (timer->enable && OwnerOf(*timer) == target) {
            timer->enable = false;
        }
    }
}

void TimerMgr::ResetTimer(const TimerCallBack& callback, float delay, bool repeat) {
    if (callback.IsEmpty()) {
        return;
    }
    for (const TimerPtr& timer : lists().timer_list) {
        if (timer->enable && timer->callback == callback) {
            timer->interval = FlooredDelay(delay);
            timer->repeat = repeat;
            return;
        }
    }
}

void TimerMgr::StartOrPauseTimer(const TimerCallBack& callback, bool state) {
    Lists& l = lists();
    for (auto* list : {&l.timer_list, &l.add_list}) {
        for (const TimerPtr& timer : *list) {
            if (timer->enable && timer->callback == callback) {
                timer->pause = state;
            }
        }
    }
    l.test = callback;
}

void TimerMgr::Stop(const TimerPtr& timer) {
    timer->enable = false;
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
    for (TimerPtr& timer : l.add_list) {
        if (timer->enable) {
            l.timer_list.push_back(std::move(timer));
        }
    }
    l.add_list.clear();
    // Callbacks only re-arm timers or queue starts and stops, so the list keeps its shape;
    // the index loop and the copied pointer make that independent of it anyway.
    for (size_t i = 0; i < l.timer_list.size(); ++i) {
        TimerPtr timer = l.timer_list[i];
        if (!timer->enable) {
            Stop(timer);
        } else if (!timer->pause) {
            Advance(*timer, time);
        }
    }
}

void TimerMgr::Advance(Timer& timer, float time) {
    if (!IsAlive(timer)) {
        timer.enable = false;  // its owner is gone: never fires, dropped by the next ticks
        return;
    }
    timer.elapsed += time;
    if (!timer.enable || timer.elapsed <= timer.interval + engine::kTimeEpsilon) {
        return;
    }
    if (timer.repeat) {
        timer.elapsed = 0;
    } else {
        timer.enable = false;
    }
    if (timer.arg_num == 1) {
        CallGuarded("TimerMgr", timer.callback1, timer.arg1.Get());
    } else {
        CallGuarded("TimerMgr", timer.callback);
    }
}

}  // namespace core
