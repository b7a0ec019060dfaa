#pragma once

#include <initializer_list>
#include <map>
#include <string_view>

#include <glm/gtc/quaternion.hpp>

#include "core/framework/singleton_mono_mgr.h"
#include "engine/camera/camera_brain.h"
#include "engine/camera/target_group.h"
#include "engine/handle.h"
#include "engine/templates/object_ref.h"
#include "play/camera_rig/game_camera_type.h"

namespace engine {
class Camera;
class ImpulseSource;
class SceneObject;
class VirtualCamera;
}  // namespace engine

namespace play {

// The level's camera switcher: owns the rig's pieces (the brain on the real camera, the target
// group, the impulse source on its own object) and raises the virtual camera of a kind, found
// among its descendants by the kind's name. A manager of the scene shape. Main thread only.
class QxCameraController : public core::SingletonMonoMgr<QxCameraController> {
  public:
    // Amount by which the raised camera stands above its scene priority; the scene's base
    // priorities stay within this of each other.
    static constexpr int kRaise = 100;

    // The camera on the brain's object, or nullptr.
    engine::Camera* MainCamera() const { return m_mainCamera.Get(); }

    // Set on the scene object.
    engine::ObjectRef<engine::CameraBrain> CameraBrain;
    engine::ObjectRef<engine::TargetGroup> TargetGroup;
    // The camera on the brain's object; read by the in-level HUD.
    engine::Handle<engine::Camera> m_mainCamera;
    // Built when the controller wakes.
    std::map<GameCameraType, engine::Handle<engine::VirtualCamera>> m_virtualCameraDict;
    // The camera raised last; empty at first and after a kind without a camera.
    engine::Handle<engine::VirtualCamera> m_currVirtualCamera;
    engine::Handle<engine::ImpulseSource> m_impulseSource;

    // Lowers the current camera back to its scene priority and raises the camera of
    // `cameraType` by kRaise, first aiming its follow and look-at at `target` (unless the kind
    // is FinishTrack or `target` is null). A kind without a camera raises none.
    void ChangeView(GameCameraType cameraType, engine::SceneObject* target);
    // The brain's update mode (the fixed step or after the frame); nothing without a brain.
    void ChangeCameraUpdate(engine::CameraUpdateMode mode);
    // The camera of the kind, or nullptr.
    engine::VirtualCamera* GetVirtualCamera(GameCameraType cameraType) const;
    // The camera of the kind named `cameraType`; nullptr, with an engine-log error, for a name
    // that is no kind.
    engine::VirtualCamera* GetVirtualCamera(std::string_view cameraType) const;
    // Makes the target group hold exactly `members` (nulls skipped) and aims the camera of
    // `cameraType` at it (follow and look-at), for views that frame several objects, such as
    // the fight at the end of the track. Nothing without a target group or such a camera.
    void AimAtGroup(GameCameraType cameraType, std::initializer_list<engine::SceneObject*> members);
    // The world rotation of the target group; nothing without one.
    void SetTargetGroupRotate(const glm::quat& rotate);
    void ResetTargetGroupRotate();
    // Fires the impulse source once; nothing without one.
    void ShakeCamera();

  protected:
    void OnAwake() override;

  private:
    void AddCamera(engine::VirtualCamera& camera);
};

}  // namespace play
