#pragma once

#include <string_view>

#include "core/timers/timer_mgr.h"
#include "engine/handle.h"

namespace engine {
class Animator;
class SceneObject;
}  // namespace engine

namespace play {

// The wrapper of a character model's animator: plays a named state, optionally cross-faded,
// and calls a finish callback on TimerMgr after (2 - speed) x the clip's length. Each play
// cancels the finish of the play before. Plain object owned by its character; main thread only.
class CharacterAnimator {
  public:
    // Normalised cross-fade length of every cross-faded play.
    static constexpr float kCrossFade = 0.05f;

    // Takes the animator of the first direct child of `target` that has one; keeps the one it
    // had when none has (or `target` is null).
    void Init(const engine::SceneObject* target);

    // Both play `stateName` through PlayAnimator; whether it loops is the clip's business.
    void PlayAnimatorLoop(std::string_view stateName, const core::TimerCallBack& callback = {},
                          bool isCrossFade = false, float speed = 1.0f);
    void PlayAnimatorOnce(std::string_view stateName, const core::TimerCallBack& callback = {},
                          bool isCrossFade = false, float speed = 1.0f);
    // Without an animator nothing happens (and `callback` never comes). Otherwise plays the
    // state at `speed` clamped to 0..2, cancels the pending finish callback, and with a
    // callback arms a TimerMgr timer of (2 - speed) x GetAnimationLength(stateName) seconds
    // for it (a clip that is not found gives the next tick). `isLoop` has no effect.
    void PlayAnimator(std::string_view stateName, bool isLoop, const core::TimerCallBack& callback,
                      float speed, bool isCrossFade);

    // The length of the controller's first clip named `stateName`; 0 when none or no animator.
    float GetAnimationLength(std::string_view stateName) const;
    // Calls the pending finish callback, if any, and forgets it.
    void OnFinishCallback();

    // The animator, or nullptr when there is none (or it is gone).
    engine::Animator* animator() const { return m_animator.Get(); }
    // The animator's object: its name is the model name of the attack timing rows. nullptr
    // without an animator.
    engine::SceneObject* Modle() const;
    const core::TimerCallBack& PendingCallback() const { return m_callback; }

  private:
    engine::Handle<engine::Animator> m_animator;
    core::TimerCallBack m_callback;
};

}  // namespace play
