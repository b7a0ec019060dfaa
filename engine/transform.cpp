/*
 * Keeps a local position, rotation and scale, and derives the world values from them only when
 * asked. Setters change the local values and call Invalidate, which marks the whole subtree out of
 * date; readers call Refresh, which brings the parents up to date first and then caches the
 * result. World setters convert through the parent into local values, so the local values remain
 * the only source.
 */
#include "engine/transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene_object.h"

namespace engine {
namespace {

// Division that leaves a component unchanged where the divisor is zero (no NaN from a
// collapsed parent).
glm::vec3 SafeDivide(const glm::vec3& a, const glm::vec3& b) {
    glm::vec3 out = a;
    for (int i = 0; i < 3; ++i) {
        if (b[i] != 0.0f) {
            out[i] = a[i] / b[i];
        }
    }
    return out;
}

}  // namespace

const Transform* Transform::ParentTransform() const {
    const SceneObject* parent = owner_.parent();
    return parent != nullptr ? &parent->transform() : nullptr;
}

// Stores a unit quaternion; one of length zero becomes the identity instead of dividing by zero.
void Transform::SetLocalRotation(const glm::quat& r) {
    float len = glm::length(r);
    local_rotation_ = len > 0.0f ? r / len : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    Invalidate();
}

// The early return relies on a rule Refresh keeps: a transform becomes valid only after its
// parent, so none below an out-of-date one is valid. Code that changes a local value must call
// this, or readers keep getting the old cache.
void Transform::Invalidate() {
    if (!world_valid_) {
        return;  // everything below is out of date already
    }
    world_valid_ = false;
    inverse_valid_ = false;
    for (SceneObject* child : owner_.children()) {
        child->transform().Invalidate();
    }
}

void Transform::Refresh() const {
    if (world_valid_) {
        return;
    }
    if (const Transform* parent = ParentTransform()) {
        parent->Refresh();
        // The parent stands on the left, so a point passes through the local matrix first.
        local_to_world_ = parent->local_to_world_ * LocalMatrix();
        world_rotation_ = parent->world_rotation_ * local_rotation_;
        // Multiplied per axis, without regard to rotation: a parent scale of 2 and a local scale
        // of 3 give 6.
        lossy_scale_ = parent->lossy_scale_ * local_scale_;
    } else {
        local_to_world_ = LocalMatrix();
        world_rotation_ = local_rotation_;
        lossy_scale_ = local_scale_;
    }
    world_valid_ = true;
    ++world_version_;
}

// A point is scaled first, then rotated, then moved: with scale 2, no rotation and position (5, 0,
// 0), the point (1, 0, 0) becomes (7, 0, 0).
glm::mat4 Transform::LocalMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), local_position_);
    m *= glm::mat4_cast(local_rotation_);
    return glm::scale(m, local_scale_);
}

glm::mat4 Transform::LocalToWorldMatrix() const {
    Refresh();
    return local_to_world_;
}

glm::mat4 Transform::WorldToLocalMatrix() const {
    Refresh();
    // The inverse has its own flag, so it is computed only when asked for and at most once per
    // change.
    if (!inverse_valid_) {
        world_to_local_ = glm::inverse(local_to_world_);
        inverse_valid_ = true;
    }
    return world_to_local_;
}

// Needs only the parent's matrix, so this transform's own cache is not refreshed.
glm::vec3 Transform::Position() const {
    const Transform* parent = ParentTransform();
    return parent != nullptr ? parent->TransformPoint(local_position_) : local_position_;
}

glm::quat Transform::Rotation() const {
    Refresh();
    return world_rotation_;
}

glm::vec3 Transform::LossyScale() const {
    Refresh();
    return lossy_scale_;
}

void Transform::SetPosition(const glm::vec3& world) {
    const Transform* parent = ParentTransform();
    local_position_ = parent != nullptr ? parent->InverseTransformPoint(world) : world;
    Invalidate();
}

void Transform::SetRotation(const glm::quat& world) {
    const Transform* parent = ParentTransform();
    // World rotation is parent times local, so the parent's inverse goes on the left to get the
    // local one back.
    SetLocalRotation(parent != nullptr ? glm::inverse(parent->Rotation()) * world : world);
}

void Transform::SetWorldPose(const Pose& pose) {
    SetPosition(pose.position);
    SetRotation(pose.rotation);
    const Transform* parent = ParentTransform();
    // A pose scale of 6 under a parent scale of 2 gives a local 3; on an axis where the parent's
    // scale is 0, the pose's value is stored unchanged.
    local_scale_ = parent != nullptr ? SafeDivide(pose.scale, parent->LossyScale()) : pose.scale;
    Invalidate();
}

void Transform::ResetLocal() {
    local_position_ = glm::vec3(0.0f);
    local_rotation_ = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    local_scale_ = glm::vec3(1.0f);
    Invalidate();
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    // The fourth component of 1 makes the translation apply, as it should for a point but not for
    // a direction.
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(WorldToLocalMatrix() * glm::vec4(world, 1.0f));
}

}  // namespace engine
