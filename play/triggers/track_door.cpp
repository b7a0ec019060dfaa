/*
 * Swings the two wings of a door with tweens and lets a switch end the swinging. SetRotate serves
 * both cases: StartAction asks for the endless swing, RelatedHandle for a single turn, and each
 * call replaces the tweens held in the two members.
 */
#include "play/triggers/track_door.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/scene_object.h"
#include "engine/tween/tweens.h"
#include "platform/sdk/qx_sdk_mgr.h"

namespace play {

namespace {

engine::TweenHandle SwingWing(engine::SceneObject* wing, engine::TweenHandle& running,
                              float seconds, bool isLoop) {
    // Killed before the null test, so a new tween never competes with the old one for the same
    // wing.
    running.Kill();
    if (wing == nullptr) {
        return {};
    }
    const glm::vec3 euler = glm::degrees(glm::eulerAngles(wing->transform().local_rotation()));
    // Only z is replaced: angles of (0, 30, 10) give a target of (0, 30, -90).
    const glm::quat to =
        glm::quat(glm::radians(glm::vec3(euler.x, euler.y, QxTriggerOpenDoor::kOpenAngle)));
    engine::TweenHandle tween = engine::tween::LocalRotate(*wing, to, seconds);
    tween.SetEase(engine::Ease::Linear);
    if (isLoop) {
        tween.SetLoops(-1, engine::LoopType::Yoyo);
    }
    return tween;
}

}  // namespace

void QxTriggerOpenDoor::SetRotate(bool isLoop) {
    m_leftTweener = SwingWing(LeftDoor.Get(), m_leftTweener, RotateSpeed, isLoop);
    m_rightTweener = SwingWing(RightDoor.Get(), m_rightTweener, RotateSpeed, isLoop);
}

void QxTriggerOpenDoor::RelatedHandle() {
    m_isOpen = true;
    SetRotate(false);
}

void QxTriggerSwitch::Trigger() {
    if (platform::QxSdkMgr* sdk = platform::QxSdkMgr::Instance()) {
        sdk->Shake(platform::ShakeType::Long);
    }
    if (QxTriggerBase* related = RelatedTrigger.Get()) {
        related->RelatedHandle();
    }
}

}  // namespace play
