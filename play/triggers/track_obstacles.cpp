/*
 * Moves the obstacles in two ways: endless yoyo tweens, set up once in StartAction, and small
 * turns added through SpinAboutY on each frame or fixed step while m_isPause is false. The sliding
 * obstacle uses both, so its tween drives position while OnUpdate drives rotation.
 */
#include "play/triggers/track_obstacles.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/tween/tweens.h"

namespace play {

void SpinAboutY(engine::Transform& transform, float degrees) {
    // Multiplying on the right applies the turn in the object's own axes, so a tilted obstacle
    // spins about its tilted y.
    transform.SetLocalRotation(transform.local_rotation() *
                               glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)));
}

void QxTriggerObstacleMove::OnAwake() {
    m_baseX = transform().local_position().x;
    m_targetX = MoveX;
}

void QxTriggerObstacleMove::StartAction() {
    glm::vec3 to = transform().local_position();
    // y and z keep their current values, so the slide changes x alone.
    to.x = m_targetX;
    engine::tween::LocalMove(object(), to, MoveSpeed)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetEase(engine::Ease::Linear);
}

void QxTriggerObstacleMove::OnUpdate() {
    if (!m_isPause) {
        SpinAboutY(transform(), static_cast<float>(scene().clock().delta_time) * RotateSpeed);
    }
}

void QxTriggerObstacleRotate::FixedUpdate() {
    if (!m_isPause) {
        SpinAboutY(transform(), RotateSpeed * static_cast<float>(scene().clock().fixed_delta_time));
    }
}

void TriggerObstacleRotateArea::StartAction() {
    const glm::vec3 euler = glm::degrees(glm::eulerAngles(transform().local_rotation()));
    const glm::quat to =
        glm::quat(glm::radians(glm::vec3(euler.x, euler.y, static_cast<float>(RotateTarget))));
    engine::tween::LocalRotate(object(), to, RotateSpeed)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetEase(engine::Ease::Linear);
}

}  // namespace play
