#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/events/callback.h"
#include "core/framework/mono_singleton.h"

namespace core {

// Ids of the per-frame timers; one timer per id at a time.
enum class QxTimerID : int32_t {
    E_DELAY_SKIP_THIS_TURN = 0,
    E_UNKOWN_1 = 1,
    E_UNKOWN_2 = 2,
    E_STOP_ACTIVEEFFECT = 3,
    E_CHECK_IF_TURN_END = 4,
    E_LOAD_MAP_FINISHED = 5,
    E_RELEASE_UNUSED_MEM = 6,
    E_UNKOWN_3 = 7,
    E_ANIMATION_FINISH = 8,
    E_PUNCH_LEFT_FINISH = 9,
    E_PUNCH_RIGHT_FINISH = 10,
    E_PUNCH_HURT_FINISH = 11,
    E_DELAY_HURT = 12,
    E_FATALITY_FINISH = 13,
    E_BOSS_ATTACK = 14,
};

// The per-frame timer table, keyed by QxTimerID and advanced by the scaled frame time in the
// manager's frame update; made at start-up. A timer fires once its elapsed time reaches its
// delay. An exception from a callback is written to the engine log and the other timers of
// that frame still run. Main thread only.
class QxTimerMgr : public MonoSingleton<QxTimerMgr> {
  public:
    static constexpr std::string_view kTypeName = "QxTimerMgr";

    // Replaces the timer of `timerID` with one that calls `callBack` after `delay` seconds (and
    // every `delay` seconds while `repeate`). Makes the manager when there is none; does nothing
    // when it cannot be made or the callback is empty.
    static void StartTimer(QxTimerID timerID, float delay, const Callback<>& callBack,
                           bool repeate);
    // Removes the timer of `timerId`; nothing when there is none.
    static void StopTimer(QxTimerID timerId);

    struct QxTimerCntx {
        QxTimerID timerID;
        float delay = 0;
        float elapsed = 0;
        bool repeate = false;
        Callback<> callBack;
        bool removed = false;  // taken out during a frame's pass: not called any more
    };

  private:
    void Update() override;
    void RemoveFirst(QxTimerID timerID);

    std::vector<std::shared_ptr<QxTimerCntx>> m_timerList;
};

}  // namespace core
