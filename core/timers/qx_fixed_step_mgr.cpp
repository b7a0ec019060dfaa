/*
 * Links the engine's fixed step to TimerMgr: waking registers the tick, each step runs it.
 */
#include "core/timers/qx_fixed_step_mgr.h"

#include "core/timers/timer_mgr.h"
#include "engine/scene.h"

namespace core {

void QxFixedStepMgr::Awake() {
    TimerMgr::Init(m_fixedCallback);
}

void QxFixedStepMgr::FixedUpdate() {
    m_fixedCallback.Run(static_cast<float>(scene().clock().fixed_delta_time));
}

}  // namespace core
