/*
 * Finds a model's animator and plays named states on it, pairing a play with at most one finish
 * callback. The loop and once variants both end in PlayAnimator, which sets the speed, starts the
 * state, cancels the old timer and arms a new one. m_callback remembers the armed callback, so
 * that the next play can stop its timer or OnFinishCallback can call it directly.
 */
#include "play/timeline/character_animator.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/scene_object.h"

namespace play {

void CharacterAnimator::Init(const engine::SceneObject* target) {
    if (target == nullptr) {
        return;
    }
    for (const engine::SceneObject* child : target->children()) {
        if (auto* animator = child->GetComponent<engine::Animator>()) {
            m_animator = engine::HandleOf(animator);
            return;
        }
    }
}

void CharacterAnimator::PlayAnimatorLoop(std::string_view stateName,
                                         const core::TimerCallBack& callback, bool isCrossFade,
                                         float speed) {
    PlayAnimator(stateName, false, callback, speed, isCrossFade);
}

void CharacterAnimator::PlayAnimatorOnce(std::string_view stateName,
                                         const core::TimerCallBack& callback, bool isCrossFade,
                                         float speed) {
    PlayAnimator(stateName, false, callback, speed, isCrossFade);
}

void CharacterAnimator::PlayAnimator(std::string_view stateName, bool isLoop,
                                     const core::TimerCallBack& callback, float speed,
                                     bool isCrossFade) {
    (void)isLoop;
    engine::Animator* animator = m_animator.Get();
    if (animator == nullptr) {
        return;
    }
    // Clamped before both uses below, so the timer's delay cannot turn negative: a speed of 3
    // counts as 2 and gives 0 seconds.
    speed = std::clamp(speed, 0.0f, 2.0f);
    // Every play starts the state from its beginning (a replay of the same state included), so
    // no empty-state play is needed to restart it.
    animator->SetSpeed(speed);
    if (isCrossFade) {
        animator->CrossFade(stateName, kCrossFade);
    } else {
        animator->Play(stateName);
    }
    // Done even when this play brings no callback, so that the finish of an interrupted state does
    // not arrive during the new one.
    if (!m_callback.IsEmpty()) {
        core::TimerMgr::StopTimer(m_callback);
        m_callback = {};
    }
    if (!callback.IsEmpty()) {
        m_callback = callback;
        // For a clip of 1.5 s, speed 1 waits 1.5 s, speed 0.5 waits 2.25 s and speed 2 waits 0 s.
        core::TimerMgr::StartTimer(callback, (2.0f - speed) * GetAnimationLength(stateName));
    }
}

float CharacterAnimator::GetAnimationLength(std::string_view stateName) const {
    const engine::Animator* animator = m_animator.Get();
    return animator != nullptr ? animator->ClipLength(stateName) : 0.0f;
}

void CharacterAnimator::OnFinishCallback() {
    // Copied out and cleared before the call: a callback that starts another play stores its own
    // callback in m_callback, and clearing afterwards would wipe that one.
    core::TimerCallBack pending = m_callback;
    m_callback = {};
    pending();
}

engine::SceneObject* CharacterAnimator::Modle() const {
    engine::Animator* animator = m_animator.Get();
    return animator != nullptr ? &animator->object() : nullptr;
}

}  // namespace play
