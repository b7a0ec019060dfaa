#pragma once

#include "core/events/callback.h"
#include "engine/handle.h"

namespace engine {
class SceneObject;
}  // namespace engine

namespace core {

// The callback of a timer.
using TimerCallBack = Callback<>;
// The callback of a timer that hands on a scene object given when it was started.
using TimerCallBack1 = Callback<engine::SceneObject*>;

// One pending or running timer. Both shapes of callback are the engine's owner-aware callback:
// a timer whose owner is destroyed never fires again. TimerMgr keeps the game's timers; a Timer
// can also be advanced on its own with Update.
class Timer {
  public:
    // Delays of 0 or less (or NaN) are raised to this many seconds.
    static constexpr float kMinDelay = 0.001f;
    static double FlooredDelay(float delay);

    // Armed, with nothing elapsed yet.
    Timer(TimerCallBack callback, float interval, bool repeat);
    // The same for a callback that is called with `arg` (nullptr once that object is gone).
    Timer(TimerCallBack1 callback, float interval, bool repeat, engine::SceneObject* arg);

    bool Pause() const { return m_pause; }
    void SetPause(bool pause) { m_pause = pause; }
    // 0 when CallBack is the one called, 1 when CallBack1 is.
    int CallBackArgNum() const { return m_callBackArgNum; }
    const TimerCallBack& CallBack() const { return m_callback; }
    const TimerCallBack1& CallBack1() const { return m_callback1; }
    void SetRepeat(bool repeat) { m_repeat = repeat; }
    bool Enable() const { return m_enable; }
    void SetEnable(bool enable) { m_enable = enable; }

    // Waits `delay` seconds from now and arms the timer.
    void SetDelay(float delay);
    // Waits `delay` seconds in all, counting the time already elapsed, and arms the timer.
    void ResetDelay(float delay);

    // False once the owner of the callback in use is destroyed.
    bool IsAlive() const;
    // The object the callback in use is bound to; nullptr for a free function.
    const void* Owner() const;

    // Adds `time` seconds; fires when the elapsed time exceeds the interval, after restarting
    // (repeating) or disarming (single shot) itself, so the callback may re-arm it. A timer
    // whose owner is gone is disarmed instead and never fires. An exception from the callback
    // passes to the caller.
    void Update(float time);

  private:
    TimerCallBack m_callback;    // when m_callBackArgNum is 0
    TimerCallBack1 m_callback1;  // when m_callBackArgNum is 1, with arg1
    engine::Handle<engine::SceneObject> arg1;
    int m_callBackArgNum = 0;
    double m_elapsed = 0;
    double m_interval = kMinDelay;
    bool m_repeat = false;
    bool m_enable = true;
    bool m_pause = false;
};

}  // namespace core
