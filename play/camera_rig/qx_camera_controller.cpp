/*
 * Indexes the level's virtual cameras by kind on waking, then switches views by moving priorities:
 * the chosen camera is raised and the one before it lowered by the same amount. ChangeView depends
 * on m_currVirtualCamera naming the one camera this controller has raised. Components are held
 * through handles and looked up at each use, so most operations do nothing when their component is
 * absent.
 */
#include "play/camera_rig/qx_camera_controller.h"

#include <string>

#include "engine/camera/camera.h"
#include "engine/camera/impulse_source.h"
#include "engine/camera/target_group.h"
#include "engine/camera/virtual_camera.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/scene_object.h"

namespace play {

void QxCameraController::OnAwake() {
    m_impulseSource = engine::HandleOf(object().GetComponent<engine::ImpulseSource>());
    m_virtualCameraDict.clear();
    // The search starts at the children, so a camera on the controller's own object is not
    // indexed.
    for (engine::SceneObject* child : object().children()) {
        for (engine::VirtualCamera* camera :
             child->GetComponentsInChildren<engine::VirtualCamera>()) {
            AddCamera(*camera);
        }
    }
    engine::CameraBrain* brain = CameraBrain.Get();
    m_mainCamera = engine::HandleOf(
        brain != nullptr ? brain->object().GetComponent<engine::Camera>() : nullptr);
}

void QxCameraController::AddCamera(engine::VirtualCamera& camera) {
    const std::string& name = camera.object().name();
    // The object's name is the key: a camera on an object named "Run" is stored under
    // GameCameraType::Run.
    std::optional<GameCameraType> type = core::QxStringUtils::StringToEnum<GameCameraType>(name);
    if (!type) {
        engine::log::Error("QxCameraController: virtual camera '" + name +
                           "' is named after no camera kind");
        return;
    }
    // The first camera found for a kind is kept; a later one is logged and never replaces it.
    if (!m_virtualCameraDict.try_emplace(*type, engine::HandleOf(&camera)).second) {
        engine::log::Error("QxCameraController: a second virtual camera named '" + name +
                           "' is left out");
    }
}

void QxCameraController::ChangeView(GameCameraType cameraType, engine::SceneObject* target) {
    if (engine::VirtualCamera* current = m_currVirtualCamera.Get()) {
        // Lowered by the same step it was raised by, so no base priority needs storing: 10 becomes
        // 110 and then 10 again. Choosing the same kind twice lowers before raising, so it stays
        // at 110 instead of reaching 210.
        current->priority -= kRaise;
    }
    // The lowered camera is no longer raised: a later change must not lower it again.
    m_currVirtualCamera = {};
    engine::VirtualCamera* camera = GetVirtualCamera(cameraType);
    if (camera == nullptr) {
        return;
    }
    // FinishTrack keeps the follow and look-at targets it already has, as does any kind when the
    // target is null.
    if (cameraType != GameCameraType::FinishTrack && target != nullptr) {
        camera->SetFollow(target);
        camera->SetLookAt(target);
    }
    camera->priority += kRaise;
    m_currVirtualCamera = engine::HandleOf(camera);
}

void QxCameraController::ChangeCameraUpdate(engine::CameraUpdateMode mode) {
    if (engine::CameraBrain* brain = CameraBrain.Get()) {
        brain->update_mode = mode;
    }
}

engine::VirtualCamera* QxCameraController::GetVirtualCamera(GameCameraType cameraType) const {
    auto it = m_virtualCameraDict.find(cameraType);
    // A kind that was not indexed and a camera whose handle no longer resolves both give null.
    return it != m_virtualCameraDict.end() ? it->second.Get() : nullptr;
}

engine::VirtualCamera* QxCameraController::GetVirtualCamera(std::string_view cameraType) const {
    std::optional<GameCameraType> type =
        core::QxStringUtils::StringToEnum<GameCameraType>(cameraType);
    if (!type) {
        engine::log::Error("QxCameraController: '" + std::string(cameraType) +
                           "' is no camera kind");
        return nullptr;
    }
    return GetVirtualCamera(*type);
}

void QxCameraController::AimAtGroup(GameCameraType cameraType,
                                    std::initializer_list<engine::SceneObject*> members) {
    engine::TargetGroup* group = TargetGroup.Get();
    engine::VirtualCamera* camera = GetVirtualCamera(cameraType);
    // Both are checked before the group is touched, so a missing camera leaves its members as they
    // were.
    if (group == nullptr || camera == nullptr) {
        return;
    }
    group->ClearMembers();
    for (engine::SceneObject* member : members) {
        group->AddMember(member);
    }
    // Placed for its new members before the camera is aimed at it, so the camera does not start
    // from the old group's position.
    group->UpdatePosition();
    camera->SetFollow(&group->object());
    camera->SetLookAt(&group->object());
}

void QxCameraController::SetTargetGroupRotate(const glm::quat& rotate) {
    if (engine::TargetGroup* group = TargetGroup.Get()) {
        group->transform().SetRotation(rotate);
    }
}

void QxCameraController::ResetTargetGroupRotate() {
    if (engine::TargetGroup* group = TargetGroup.Get()) {
        // glm takes w first, so this is the identity rotation.
        group->transform().SetRotation(glm::quat(1, 0, 0, 0));
    }
}

void QxCameraController::ShakeCamera() {
    if (engine::ImpulseSource* impulse = m_impulseSource.Get()) {
        impulse->GenerateImpulse();
    }
}

}  // namespace play
