/*
 * Turns world points into screen pixels and back for a left-handed perspective view, and builds
 * the matrices for drawing. The two point conversions work straight from the object's position and
 * rotation, not from the matrices, so the clip planes do not affect them. Both use the same half
 * extents (depth times the tangent of half the field of view), which must stay alike for one to
 * undo the other.
 */
#include "engine/camera/camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene.h"
#include "engine/transform.h"

namespace engine {
namespace {

// Keeps a point in the camera's own plane from dividing by zero.
constexpr float kMinDepth = 1e-6f;

}  // namespace

Camera* Camera::Main() {
    Scene* scene = Scene::Current();
    if (scene == nullptr) {
        return nullptr;
    }
    for (Camera* camera : scene->FindComponents<Camera>()) {
        if (camera->IsActiveAndEnabled()) {
            return camera;
        }
    }
    return nullptr;
}

float Camera::Aspect() const {
    return screen_height > 0 ? screen_width / screen_height : 1.0f;
}

glm::mat4 Camera::ViewMatrix() const {
    const glm::mat4 pose = glm::translate(glm::mat4(1.0f), transform().Position()) *
                           glm::mat4_cast(transform().Rotation());
    return glm::inverse(pose);
}

glm::mat4 Camera::ProjectionMatrix() const {
    return glm::perspectiveLH_NO(glm::radians(field_of_view), Aspect(), near_clip, far_clip);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec3 local = glm::inverse(transform().Rotation()) * (world - transform().Position());
    // Only the divisor is replaced; the returned z is still the true local.z.
    const float depth = std::abs(local.z) < kMinDepth ? kMinDepth : local.z;
    const float half_height = depth * std::tan(glm::radians(field_of_view) * 0.5f);
    const float half_width = half_height * Aspect();
    return {(local.x / half_width + 1.0f) * 0.5f * screen_width,
            (local.y / half_height + 1.0f) * 0.5f * screen_height, local.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    const float half_height = screen.z * std::tan(glm::radians(field_of_view) * 0.5f);
    const float half_width = half_height * Aspect();
    // Undoes the pixel mapping of WorldToScreenPoint: on a width of 720, x = 540 gives 540 / 720 *
    // 2 - 1 = 0.5, halfway from the centre to the right edge.
    const float nx = screen_width > 0 ? screen.x / screen_width * 2.0f - 1.0f : 0.0f;
    const float ny = screen_height > 0 ? screen.y / screen_height * 2.0f - 1.0f : 0.0f;
    const glm::vec3 local{nx * half_width, ny * half_height, screen.z};
    return transform().Position() + transform().Rotation() * local;
}

}  // namespace engine
