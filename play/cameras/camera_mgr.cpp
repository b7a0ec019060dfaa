/*
 * Holds a camera at an offset from a followed character, with the offset turned by the camera's
 * own angles. The state is two pairs, the current offset and angles and the normal ones: views,
 * drags and zooms write the current pair, and a return blends it towards the normal pair. Place
 * turns the current pair into a transform, after each frame through LateUpdate and at once after a
 * drag. SetLookTarget has to come first, because LateUpdate does nothing without a target. The
 * block and floor checks move the transform itself, so the next Place overrides what they did.
 */
#include "play/cameras/camera_mgr.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/camera/camera.h"
#include "engine/physics/physics_world.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "play/characters/qx_character_base.h"

namespace play {
namespace {

constexpr uint32_t kBlockMask = 1;  // layer 0

// An angle in degrees brought into -180..180.
float Wrap(float degrees) {
    // fmod keeps the sign and leaves less than a full turn, so one correction is enough: 550
    // becomes 190 and then -170.
    float a = std::fmod(degrees, 360.0f);
    if (a > 180.0f) {
        a -= 360.0f;
    } else if (a < -180.0f) {
        a += 360.0f;
    }
    return a;
}

float Yaw(const engine::Transform& t) {
    return glm::degrees(glm::eulerAngles(t.Rotation())).y;
}

// Moves `target` by 360 where that makes the way from `from` shorter than 180.
float Nearer(float target, float from) {
    // From -170 to 170 the difference is 340, so the target becomes -190 and the turn is 20
    // degrees. One step is enough while the two are at most 540 apart.
    if (target - from > 180.0f) {
        return target - 360.0f;
    }
    if (target - from < -180.0f) {
        return target + 360.0f;
    }
    return target;
}

}  // namespace

engine::Camera* CameraMgr::Camera() const {
    return m_camera.Get();
}

void CameraMgr::OnAwake() {
    m_camera = engine::HandleOf(object().GetComponent<engine::Camera>());
    if (engine::Camera* camera = m_camera.Get()) {
        camera->depth = 1;
    }
}

void CameraMgr::LateUpdate() {
    if (m_pause || m_lookCharacterTarget.Get() == nullptr) {
        return;
    }
    if (m_reseting) {
        m_elapse += static_cast<float>(scene().clock().delta_time) * 0.6f;
        const float t = m_elapse / ResetDuring;
        // Blends from the current values, not from a stored start, so a drag or zoom during the
        // return is carried into the next step.
        m_curOffPos = glm::mix(m_curOffPos, m_normalPos, t);
        m_curAngle = glm::mix(m_curAngle, m_normalAngle, t);
        // With ResetDuring at 1.3 the return ends once m_elapse passes 0.3, which at the factor
        // 0.6 is about half a second of clock time. The last blend is kept as it is, without a
        // jump to the normal values.
        if (ResetDuring - m_elapse < 1.0f) {
            m_elapse = 0;
            m_reseting = false;
        }
    }
    Place();
}

void CameraMgr::Place() {
    const glm::quat rotation(glm::radians(m_curAngle));
    transform().SetRotation(rotation);
    if (const QxCharacterBase* target = m_lookCharacterTarget.Get()) {
        // The offset is in the camera's own frame: a negative z lies behind the view direction, so
        // turning the angles orbits the camera around the target.
        transform().SetPosition(rotation * m_curOffPos + target->transform().Position());
    }
}

void CameraMgr::SetLookTarget(QxCharacterBase* target) {
    // Leaving here for the current target also leaves m_pause alone, so naming the same target
    // again does not end a pause.
    if (target == nullptr || target == m_lookCharacterTarget.Get()) {
        return;
    }
    m_pause = false;
    m_lookCharacterTarget = engine::HandleOf(target);
    // Only a starting point: ChangeCameraView sets offset and rotation but no position, so the
    // offset takes effect with the next Place.
    transform().SetPosition(target->transform().Position());
    ChangeCameraView(false);
}

void CameraMgr::ChangeCameraView(bool reset) {
    if (engine::Camera* camera = m_camera.Get()) {
        camera->near_clip = 0.1f;
        camera->far_clip = 600.0f;
        // Must be set before ComputeNormalView, which derives the distance from the camera's
        // present field of view.
        camera->field_of_view = NormalView.w;
    }
    if (m_lookCharacterTarget.Get() == nullptr) {
        return;
    }
    ComputeNormalView();
    m_curOffPos = m_normalPos;
    m_curAngle.x = m_normalAngle.x;
    if (reset) {
        m_curAngle.y = m_normalAngle.y;
    }
    transform().SetRotation(glm::quat(glm::radians(m_curAngle)));
}

void CameraMgr::ComputeNormalView() {
    const QxCharacterBase* target = m_lookCharacterTarget.Get();
    if (target == nullptr) {
        m_normalPos = glm::vec3(0.0f);
        m_normalAngle = glm::vec3(0.0f);
        return;
    }
    const engine::Camera* camera = m_camera.Get();
    const float pitch = glm::radians(NormalView.x);
    const float fov = glm::radians(camera != nullptr ? camera->field_of_view : NormalView.w);
    // The narrower the field of view, the farther back the camera goes. With the default
    // NormalView this is -(0.78 + 8.69 / 0.414), about -21.8, which lies within the default limits
    // of -36 and -18. The clamp needs LimitOffZ.x to be no greater than LimitOffZ.y.
    const float z =
        -(3.0f * std::sin(pitch) + NormalView.z * 3.0f * std::cos(pitch) / std::tan(fov / 2.0f));
    m_normalPos = glm::vec3(0.0f, NormalView.y * 3.0f * std::cos(pitch),
                            std::clamp(z, LimitOffZ.x, LimitOffZ.y));
    m_normalAngle = glm::vec3(NormalView.x, Wrap(Yaw(target->transform())), 0.0f);
}

void CameraMgr::RotateCamera(float xAngle, float yAngle) {
    m_curAngle.y = Wrap(m_curAngle.y + xAngle * m_xSpeed);
    // Wrapped before the clamp below, so that a pitch of 350 counts as -10 instead of being cut to
    // 45.
    m_curAngle.x = Wrap(m_curAngle.x);
    if (!(std::abs(yAngle) < std::abs(xAngle))) {
        m_curAngle.x += yAngle * m_ySpeed;
    }
    m_curAngle.x = std::clamp(m_curAngle.x, -15.0f, 45.0f);
    Place();
}

void CameraMgr::Recover(const core::Callback<>& callback, bool isZoomView,
                        QxCharacterBase* target) {
    (void)callback;
    (void)isZoomView;
    if (target != nullptr) {
        // Only the yaw is taken from the target here; offset and pitch stay those of the last
        // ComputeNormalView.
        m_normalAngle.y = Yaw(target->transform());
    }
    m_curAngle.y = std::fmod(m_curAngle.y, 360.0f);
    // With a current yaw of 350 and a normal yaw of 0 the goal becomes 360, so the blend turns 10
    // degrees instead of 350.
    m_normalAngle.y = Nearer(m_normalAngle.y, m_curAngle.y);
    m_normalAngle.x = Nearer(m_normalAngle.x, m_curAngle.x);
    m_reseting = true;
}

void CameraMgr::Reset() {
    if (m_lookCharacterTarget.Get() == nullptr) {
        return;
    }
    ComputeNormalView();
    m_reseting = true;
}

void CameraMgr::CheckCameraBlock() {
    const QxCharacterBase* target = m_lookCharacterTarget.Get();
    if (target == nullptr) {
        return;
    }
    const glm::vec3 head = target->transform().Position() + glm::vec3(0.0f, 1.6f, 0.0f);
    const glm::vec3 to_camera = transform().Position() - head;
    const float length = glm::length(to_camera);
    // Nothing is left to cast at this length, and the division below is kept away from zero.
    if (length <= 0.4f) {
        return;
    }
    const glm::vec3 direction = to_camera / length;
    if (auto hit = engine::Raycast(scene(), head + direction * 0.4f, direction, length - 0.4f,
                                   kBlockMask)) {
        // Stops short of the hit by a hundredth of the way from head to camera: 0.2 for a camera
        // 20 away.
        transform().SetPosition(hit->point - to_camera * 0.01f);
    }
}

void CameraMgr::CheckCameraFloor() {
    const engine::Camera* camera = m_camera.Get();
    if (camera == nullptr) {
        return;
    }
    const std::array<glm::vec3, 4> corners = GetCorners(camera->near_clip);
    const glm::vec3 left = corners[0] - corners[2];
    const glm::vec3 right = corners[1] - corners[3];
    // Cast upwards along the near plane's left edge; the right edge is tried only when this one
    // hits nothing. The near clip must be above zero, or the edge has no length to normalize.
    auto hit = engine::Raycast(scene(), corners[2], glm::normalize(left), 20.0f, kBlockMask);
    float edge = glm::length(left);
    if (!hit) {
        hit = engine::Raycast(scene(), corners[3], glm::normalize(right), 20.0f, kBlockMask);
        edge = glm::length(right);
    }
    if (hit) {
        // Lifts by the way to the hit plus the edge's height and a margin: a hit at 0.5 with an
        // edge of 0.08 gives 0.78.
        transform().SetPosition(transform().Position() +
                                glm::vec3(0.0f, hit->distance + edge + 0.2f, 0.0f));
    }
}

std::array<glm::vec3, 4> CameraMgr::GetCorners(float distance) const {
    const engine::Camera* camera = m_camera.Get();
    if (camera == nullptr) {
        return {};
    }
    const engine::Transform& t = transform();
    const float half_height = std::tan(glm::radians(camera->field_of_view) / 2.0f) * distance;
    const float half_width = half_height * camera->Aspect();
    const glm::vec3 center = t.Position() + t.Forward() * distance;
    const glm::vec3 up = t.Up() * half_height;
    const glm::vec3 right = t.Right() * half_width;
    // CheckCameraFloor relies on this order: it takes 0 minus 2 and 1 minus 3 as the upright
    // edges.
    return {center - right + up, center + right + up, center - right - up, center + right - up};
}

void CameraMgr::ChangeView(float offz, bool isClamp) {
    m_curOffPos.z += offz * m_zSpeed;
    if (isClamp) {
        m_curOffPos.z = std::clamp(m_curOffPos.z, LimitOffZ.x, LimitOffZ.y);
    }
}

void CameraMgr::ChangeViewZoff(float offz, bool isClamp) {
    if (m_reseting) {
        ChangeView(offz, isClamp);
    }
}

void CameraMgr::ChangeCameraFiledView() {
    StartRoutine(FieldViewRoutine());
}

engine::Routine CameraMgr::FieldViewRoutine() {
    for (double elapsed = 0; elapsed < 2.5;) {
        co_await engine::NextFrame();
        const float dt = static_cast<float>(scene().clock().unscaled_delta_time);
        elapsed += dt;
        // From 25 the speed falls by 20 a second and reaches zero after 1.25 s, so the view
        // narrows by about 15.6 degrees in all and then holds for the rest of the 2.5 s.
        m_filedViewSpeed = std::max(0.0f, m_filedViewSpeed - m_filedAccSpeed * dt);
        if (engine::Camera* camera = m_camera.Get()) {
            camera->field_of_view -= m_filedViewSpeed * dt;
        }
    }
    // Made ready for the next run; the field of view stays narrowed until something such as
    // ChangeCameraView sets it again.
    m_filedViewSpeed = m_initFiledViewSpeed;
}

void CameraMgr::SetEnable(bool enable) {
    if (engine::Camera* camera = m_camera.Get()) {
        camera->SetEnabled(enable);
    }
}

void CameraMgr::OpenCamera() {
    SetEnable(true);
}

void CameraMgr::CloseCamera() {
    SetEnable(false);
}

}  // namespace play
