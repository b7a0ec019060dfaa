#pragma once

#include "core/timers/fixed_step_chain.h"
#include "engine/component.h"

namespace core {

// The owner of the game's fixed-step chain while no level manager holds one: placed in the
// first scene, it registers the timers on its chain when it wakes (TimerMgr::Init) and runs the
// chain once per engine fixed step with the fixed-step length. A level manager with a chain of
// its own takes the timers over by calling TimerMgr::Init on its chain, which takes them off
// this one, so they are never ticked twice. Main thread only.
class QxFixedStepMgr : public engine::Component {
  public:
    // Appends `callback` to the chain; an empty callback is ignored.
    void AddFixedCallback(const TimeCallback& callback) { m_fixedCallback.Add(callback); }
    void RemoveFixedCallback(const TimeCallback& callback) { m_fixedCallback.Remove(callback); }
    const FixedStepChain& chain() const { return m_fixedCallback; }

  private:
    void Awake() override;
    void FixedUpdate() override;

    FixedStepChain m_fixedCallback;
};

}  // namespace core
