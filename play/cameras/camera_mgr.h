#pragma once

#include <array>

#include <glm/glm.hpp>

#include "core/events/callback.h"
#include "core/framework/singleton_mono_mgr.h"
#include "engine/handle.h"
#include "engine/routine.h"

namespace engine {
class Camera;
class SceneObject;
}  // namespace engine

namespace play {

class QxCharacterBase;

// An older orbit-follow camera: it keeps its camera at an offset behind and above a character,
// returns to its normal view over a while, can be turned by a drag, and pushes itself out of
// walls and floors. No path of the game gives it a target, so at most its wake and after-frame
// hooks run. A manager of the scene shape. Main thread only.
class CameraMgr : public core::SingletonMonoMgr<CameraMgr> {
  public:
    // Seconds of a return to the normal view.
    float ResetDuring = 1.3f;
    // The range of the camera's back offset (most distant, nearest).
    glm::vec2 LimitOffZ{-36.0f, -18.0f};
    // Pitch in degrees, height factor, distance factor, field of view in degrees.
    glm::vec4 NormalView{15.0f, 0.6f, 3.0f, 45.0f};

    static constexpr float m_xSpeed = 0.15f;
    static constexpr float m_ySpeed = -0.15f;
    static constexpr float m_zSpeed = 5.0f;
    static constexpr float m_filedAccSpeed = 20.0f;
    static constexpr float m_initFiledViewSpeed = 25.0f;

    engine::Handle<engine::Camera> m_camera;
    engine::Handle<QxCharacterBase> m_lookCharacterTarget;
    glm::vec3 m_normalPos{0.0f};
    glm::vec3 m_normalAngle{0.0f};
    glm::vec3 m_curOffPos{0.0f};
    glm::vec3 m_curAngle{0.0f};
    bool m_reseting = false;
    bool m_pause = false;
    float m_elapse = 0;
    float m_filedViewSpeed = m_initFiledViewSpeed;
    float m_baseRotate = 0;

    engine::Camera* Camera() const;

    // Follows `target` from now on (unpaused) with the normal view; ignored for the current
    // target or none.
    void SetLookTarget(QxCharacterBase* target);
    // Clip planes and field of view of the normal view; with a target, the normal offset and
    // pitch (with `reset` also the yaw) become current.
    void ChangeCameraView(bool reset);
    // Turns the view by a drag: yaw by xAngle x 0.15, pitch by yAngle x -0.15 (unless the drag
    // is more sideways than upwards) kept within -15..45 degrees.
    void RotateCamera(float xAngle, float yAngle);
    // Starts a return to the normal view behind `target` the shorter way round.
    void Recover(const core::Callback<>& callback, bool isZoomView, QxCharacterBase* target);
    // With a target: recomputes the normal view and starts a return to it.
    void Reset();
    // Pulls the camera in front of what stands between it and the target's head.
    void CheckCameraBlock();
    // Lifts the camera when the lower edge of its near plane is in the floor.
    void CheckCameraFloor();
    // The corners at `distance` in front of the camera: upper left, upper right, lower left,
    // lower right. All zero without a camera.
    std::array<glm::vec3, 4> GetCorners(float distance) const;
    // Moves the back offset by offz x 5, within LimitOffZ when `isClamp`.
    void ChangeView(float offz, bool isClamp);
    // As ChangeView, only while returning.
    void ChangeViewZoff(float offz, bool isClamp);
    void SetCameraZMax() { m_curOffPos.z = LimitOffZ.x; }
    float CameraZDis() const { return m_curOffPos.z; }
    // Narrows the field of view for 2.5 s of unscaled time, slowing down.
    void ChangeCameraFiledView();
    void SetEnable(bool enable);
    void OpenCamera();
    void CloseCamera();
    void SetLookAtNull(bool pause) { m_pause = pause; }

  protected:
    void OnAwake() override;

  private:
    void LateUpdate() override;
    // The normal offset and angles for the current target (zero without one).
    void ComputeNormalView();
    // Rotation from the current angles, position from the target and the current offset.
    void Place();
    engine::Routine FieldViewRoutine();
};

}  // namespace play
