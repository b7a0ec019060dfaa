/*
 * Moves an object in a straight line, one step per Update, until the target is within reach of the
 * step. Create finds or adds the component, and MoveToTarget stores the move and enables it.
 */
#include "core/utils/qx_move_towards.h"

#include "engine/scene.h"
#include "engine/templates/component_registry.h"

namespace core {

void QxMoveTowards::MoveToTarget(const glm::vec3& target, float speed,
                                 engine::Callback<> callback) {
    SetEnabled(true);
    m_targetPos = target;
    m_speed = speed;
    m_callback = std::move(callback);
}

QxMoveTowards* QxMoveTowards::Create(engine::SceneObject* object, const glm::vec3& target,
                                     float speed, engine::Callback<> callback) {
    if (object == nullptr) {
        return nullptr;
    }
    // A mover already present is reused: a move still under way gets the new target and speed, and
    // its old callback is dropped uncalled.
    QxMoveTowards* mover = object->GetComponent<QxMoveTowards>();
    if (mover == nullptr) {
        mover = object->AddComponent<QxMoveTowards>();
    }
    if (mover != nullptr) {
        mover->MoveToTarget(target, speed, std::move(callback));
    }
    return mover;
}

void QxMoveTowards::Register(engine::ComponentRegistry& registry) {
    registry.Register<QxMoveTowards>("QxMoveTowards")
        .Field("m_targetPos", &QxMoveTowards::m_targetPos)
        .Field("m_speed", &QxMoveTowards::m_speed);
}

void QxMoveTowards::Update() {
    glm::vec3 position = transform().Position();
    glm::vec3 offset = m_targetPos - position;
    float distance = glm::length(offset);
    float step = m_speed * static_cast<float>(scene().clock().delta_time);
    // Arrival counts within the usual vector tolerance, and then lands exactly on the target.
    bool arrives = distance <= step + 1e-5f;
    // At distance 10, speed 4 and a delta of 0.5 the step is 2. With a speed of 0 or more, a zero
    // distance counts as arrival, which avoids dividing by it.
    transform().SetPosition(arrives ? m_targetPos : position + offset / distance * step);
    if (arrives) {
        // Disabled before the callback runs; the other way round would switch off a move the
        // callback has just started.
        SetEnabled(false);
        m_callback();  // may start a new move
    }
}

}  // namespace core
