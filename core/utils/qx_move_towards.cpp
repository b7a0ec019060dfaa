#include "core/utils/qx_move_towards.h"

#include "engine/scene.h"
#include "engine/templates/component_registry.h"

void QxMoveTowards::MoveToTarget(const glm::vec3& target, float speed,
                                 std::function<void()> callback) {
    SetEnabled(true);
    m_targetPos = target;
    m_speed = speed;
    m_callback = std::move(callback);
}

QxMoveTowards* QxMoveTowards::Create(engine::SceneObject* object, const glm::vec3& target,
                                     float speed, std::function<void()> callback) {
    if (object == nullptr) {
        return nullptr;
    }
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
    position = distance <= step || distance == 0.0f ? m_targetPos : position + offset / distance * step;
    transform().SetPosition(position);
    // Arrived within the engine's usual vector tolerance.
    if (glm::length(m_targetPos - transform().Position()) < 1e-5f) {
        SetEnabled(false);
        if (m_callback) {
            auto callback = m_callback;  // the callback may start a new move
            callback();
        }
    }
}
