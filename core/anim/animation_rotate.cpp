/*
 * Turns an object by interpolating Euler angles in degrees from orgRotate to targetRotate. Awake
 * saves the starting angles and amounts and starts the first turn; Update then refreshes the
 * target from RotateX, RotateY and RotateZ before each step. The current angles are kept in
 * angles_ rather than read back, since a quaternion does not give back unique Euler angles.
 */
#include "core/anim/animation_rotate.h"

#include "engine/scene.h"
#include "engine/transform.h"

namespace core {

void AnimationRotate::Awake() {
    m_oriEulerAngle = glm::degrees(glm::eulerAngles(transform().local_rotation()));
    angles_ = m_oriEulerAngle;
    m_oriRotate = Rotation();
    BeginPlay();
}

void AnimationRotate::SetAngles(const glm::vec3& degrees) {
    angles_ = degrees;
    transform().SetLocalRotation(glm::quat(glm::radians(degrees)));
}

void AnimationRotate::SetRotationValue(const glm::vec3& r) {
    RotateX = r.x;
    RotateY = r.y;
    RotateZ = r.z;
}

void AnimationRotate::BeginPlay() {
    SetAngles(m_oriEulerAngle);
    // Restores the amounts saved on waking, because RevertPlay and the return leg of PingPong
    // leave them negated.
    SetRotationValue(m_oriRotate);
    orgRotate = angles_;
    targetRotate = orgRotate + Rotation();
    rotateState = true;
    SetEnabled(true);
}

void AnimationRotate::RevertPlay() {
    SetAngles(m_oriEulerAngle + m_oriRotate);
    // Negated because Update recomputes the target as orgRotate plus the amounts: from woken 0 and
    // amount 90, it starts at 90 and heads for 90 - 90 = 0.
    SetRotationValue(-m_oriRotate);
    orgRotate = angles_;
    targetRotate = m_oriEulerAngle;
    rotateState = true;
    SetEnabled(true);
}

void AnimationRotate::Stop() {
    SetAngles(m_oriEulerAngle);
    SetEnabled(false);
}

void AnimationRotate::SetRotation() {
    if (Rotation() != tempRotate) {
        timeCount = 0;
    }
    tempRotate = Rotation();
    targetRotate = orgRotate + Rotation();
}

void AnimationRotate::Update() {
    SetRotation();
    if (angles_ == targetRotate) {
        return;
    }
    // The last 0.1 s is one jump, so a speed of 0.1 or less turns at once without dividing.
    if (timeCount < speed - 0.1f) {
        SetAngles(orgRotate + (targetRotate - orgRotate) * (timeCount / speed));
        timeCount += static_cast<float>(scene().clock().delta_time);
        return;
    }
    SetAngles(targetRotate);
    switch (animStype) {
        case Style::Once:
            break;
        case Style::Loop:
            SetAngles(orgRotate);
            timeCount = 0;
            break;
        case Style::PingPong:
            timeCount = 0;
            if (rotateState) {
                orgRotate = targetRotate;
                SetRotationValue(-Rotation());
                rotateState = false;
            } else {
                Stop();
            }
            break;
    }
}

}  // namespace core
