/*
 * Keeps one timer per id and fires due timers from the frame update. Starts and stops change
 * m_timerList at once, while Update walks a copy that shares the entries, so the removed flag
 * tells a running pass about them.
 */
#include "core/timers/qx_timer_mgr.h"

#include <algorithm>

#include "core/timers/guarded_call.h"
#include "engine/clock.h"
#include "engine/log.h"

namespace core {

void QxTimerMgr::StartTimer(QxTimerID timerID, float delay, const Callback<>& callBack,
                            bool repeate) {
    if (callBack.IsEmpty()) {
        engine::log::Error("QxTimerMgr: StartTimer with an empty callback ignored");
        return;
    }
    QxTimerMgr* mgr = GetInstance(nullptr);
    if (mgr == nullptr) {
        return;
    }
    mgr->RemoveFirst(timerID);
    auto entry = std::make_shared<QxTimerCntx>();
    entry->timerID = timerID;
    entry->delay = delay;
    entry->repeate = repeate;
    entry->callBack = callBack;
    mgr->m_timerList.push_back(std::move(entry));
}

void QxTimerMgr::StopTimer(QxTimerID timerId) {
    if (QxTimerMgr* mgr = GetInstance(nullptr)) {
        mgr->RemoveFirst(timerId);
    }
}

void QxTimerMgr::RemoveFirst(QxTimerID timerID) {
    auto it = std::find_if(m_timerList.begin(), m_timerList.end(),
                           [&](const auto& e) { return e->timerID == timerID; });
    if (it != m_timerList.end()) {
        (*it)->removed = true;
        m_timerList.erase(it);
    }
}

void QxTimerMgr::Update() {
    const double delta = scene().clock().delta_time;
    // A copy: callbacks may start and stop timers.
    std::vector<std::shared_ptr<QxTimerCntx>> pass = m_timerList;
    for (const auto& entry : pass) {
        if (entry->removed) {
            continue;
        }
        if (!entry->callBack.IsAlive()) {
            entry->removed = true;  // its owner is gone
            continue;
        }
        entry->elapsed += static_cast<float>(delta);
        // The epsilon lets a sum that rounding left just short of the delay still fire.
        if (entry->elapsed + engine::kTimeEpsilon < entry->delay) {
            continue;
        }
        // The overshoot is dropped: with a delay of 0.5 and frames of 0.2 s, a repeating timer
        // fires every 0.6 s.
        entry->elapsed = 0;
        if (!entry->repeate) {
            // Flagged before the call, so a callback that starts its own id again adds a fresh
            // entry, which the erase below keeps.
            entry->removed = true;
        }
        CallGuarded("QxTimerMgr", entry->callBack);
    }
    std::erase_if(m_timerList, [](const auto& e) { return e->removed; });
}

}  // namespace core
