/*
 * Interpolates Target between the local position read at BeginPlay and an absolute end point, not
 * an offset, over Speed seconds; the handle is checked again on each playing Update in case the
 * target goes away.
 */
#include "core/anim/animation_simple_move.h"

#include "engine/scene.h"
#include "engine/transform.h"

namespace core {

void AnimationSimpleMove::BeginPlay() {
    engine::SceneObject* target = Target.Get();
    if (target == nullptr || Speed == 0) {
        return;
    }
    m_begin = target->transform().local_position();
    m_target = {XDis, YDis, ZDis};
    m_passTime = 0;
    m_isPlaying = true;
}

void AnimationSimpleMove::Update() {
    if (!m_isPlaying) {
        return;
    }
    engine::SceneObject* target = Target.Get();
    if (target == nullptr || Speed == 0) {
        m_isPlaying = false;
        return;
    }
    m_passTime += static_cast<float>(scene().clock().delta_time);
    target->transform().SetLocalPosition(m_begin + (m_target - m_begin) * (m_passTime / Speed));
    // The step above can overshoot: Speed 1 and m_passTime 1.02 give 1.02 of the way, so the exact
    // end is set here.
    if (m_passTime > Speed) {
        target->transform().SetLocalPosition(m_target);
        m_isPlaying = false;
    }
}

}  // namespace core
