/*
 * Gives a trigger its common life: it listens for GAME_START to leave its pause, and it can fly to
 * a target and report its arrival. DoFly records target, offset and callback; FlyStep, run by
 * Update ahead of OnUpdate, shrinks the offset frame by frame.
 */
#include "play/triggers/qx_trigger_base.h"

#include <glm/glm.hpp>

#include "core/events/messenger.h"
#include "engine/physics/collider.h"
#include "engine/scene.h"
#include "engine/scene_object.h"

namespace play {

using core::Messenger;
using core::QxMacro;

// OnAwake comes first, so its setup is done before a game start can reach this object.
void QxTriggerBase::Awake() {
    OnAwake();
    Messenger::AddListener<QxMacro::GAME_START>(this, &QxTriggerBase::OnGameStart);
}

void QxTriggerBase::Update() {
    FlyStep();
    OnUpdate();
}

void QxTriggerBase::OnDestroy() {
    DestroyObj();
}

void QxTriggerBase::DestroyObj() {
    Messenger::RemoveListener<QxMacro::GAME_START>(this, &QxTriggerBase::OnGameStart);
}

void QxTriggerBase::OnGameStart() {
    if (m_isPause) {
        // Cleared before StartAction, so a repeated GAME_START does not start an unpaused trigger
        // again.
        m_isPause = false;
        StartAction();
    }
}

void QxTriggerBase::DoFly(FlyCallback callback, engine::SceneObject* target) {
    if (target == nullptr) {
        return;
    }
    m_isFly = true;
    m_finishFlyBcak = std::move(callback);
    // Kept as a handle, so FlyStep can tell when the target is gone.
    m_flyTarget = target->handle();
    m_flyOffset = transform().Position() - target->transform().Position();
    engine::SetCollidersEnabled(object(), false);
}

void QxTriggerBase::FlyStep() {
    if (!m_isFly) {
        return;
    }
    engine::SceneObject* target = m_flyTarget.Get();
    if (target == nullptr) {
        return;
    }
    // The offset decays as a child's local position would, so the item keeps up with the
    // running player.
    const glm::vec3 goal = target->transform().Position();
    const float factor = static_cast<float>(scene().clock().delta_time) * kFlyFactor;
    // With a factor of 0.25 an offset of 4 becomes 3, then 2.25. The clamp makes a long frame end
    // on the target: a factor of 1.5 would flip the offset to its far side.
    m_flyOffset *= 1.0f - glm::clamp(factor, 0.0f, 1.0f);
    transform().SetPosition(goal + m_flyOffset);
    if (glm::distance(transform().Position(), goal) < kFlyArrival) {
        m_finishFlyBcak(this);
    }
}

void QxTriggerBase::DestroyTri() {
    scene().Destroy(&object());
}

}  // namespace play
