/*
 * Counts time for one callback and fires it from Update; m_callBackArgNum decides which of the two
 * callback shapes is checked and called.
 */
#include "core/timers/timer.h"

#include <cmath>
#include <utility>

#include "engine/clock.h"
#include "engine/scene_object.h"

namespace core {

double Timer::FlooredDelay(float delay) {
    // NaN needs its own test because it compares false with 0.
    return std::isnan(delay) || delay <= 0 ? kMinDelay : delay;
}

Timer::Timer(TimerCallBack callback, float interval, bool repeat)
    : m_callback(std::move(callback)), m_interval(FlooredDelay(interval)), m_repeat(repeat) {}

Timer::Timer(TimerCallBack1 callback, float interval, bool repeat, engine::SceneObject* arg)
    : m_callback1(std::move(callback)),
      m_callBackArgNum(1),
      m_interval(FlooredDelay(interval)),
      m_repeat(repeat) {
    if (arg != nullptr) {
        arg1 = arg->handle();
    }
}

void Timer::SetDelay(float delay) {
    m_elapsed = 0;
    ResetDelay(delay);
}

// Keeps m_elapsed: with 0.3 s elapsed, a new delay of 0.5 fires after about 0.2 s more.
void Timer::ResetDelay(float delay) {
    m_interval = FlooredDelay(delay);
    m_enable = true;
}

bool Timer::IsAlive() const {
    return m_callBackArgNum == 1 ? m_callback1.IsAlive() : m_callback.IsAlive();
}

const void* Timer::Owner() const {
    return m_callBackArgNum == 1 ? m_callback1.owner() : m_callback.owner();
}

void Timer::Update(float time) {
    if (!IsAlive()) {
        m_enable = false;  // its owner is gone: never fires
        return;
    }
    m_elapsed += time;
    // Reaching the interval is not enough, it must be passed: at steps of 0.02 s, an interval of
    // 0.1 fires on the sixth step, not the fifth.
    if (!m_enable || m_elapsed <= m_interval + engine::kTimeEpsilon) {
        return;
    }
    if (m_repeat) {
        m_elapsed = 0;
    } else {
        m_enable = false;
    }
    if (m_callBackArgNum == 1) {
        m_callback1(arg1.Get());
    } else {
        m_callback();
    }
}

}  // namespace core
