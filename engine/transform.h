#pragma once

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class SceneObject;

// Where a scene object is: position, rotation and scale relative to its parent (or the world
// for a root object). Axes: +x right, +y up, +z forward. World values are computed from the
// parent chain when first asked for and kept until this transform, an ancestor or the parent
// changes (the same products in the same order, so the values do not depend on when they are
// asked for). Part of its SceneObject; main thread only.
class Transform {
  public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    // The object this transform belongs to.
    SceneObject& object() const { return owner_; }

    const glm::vec3& local_position() const { return local_position_; }
    const glm::quat& local_rotation() const { return local_rotation_; }
    const glm::vec3& local_scale() const { return local_scale_; }
    void SetLocalPosition(const glm::vec3& p) {
        local_position_ = p;
        Invalidate();
    }
    // The rotation is normalised; a zero quaternion is taken as identity.
    void SetLocalRotation(const glm::quat& r);
    void SetLocalScale(const glm::vec3& s) {
        local_scale_ = s;
        Invalidate();
    }

    glm::vec3 Position() const;
    glm::quat Rotation() const;
    // Product of the scales along the chain (exact without skew, as with uniform scales).
    glm::vec3 LossyScale() const;
    void SetPosition(const glm::vec3& world);
    void SetRotation(const glm::quat& world);

    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }

    glm::mat4 LocalMatrix() const;
    glm::mat4 LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const;

    // Local point/direction to world and back. Directions ignore position and scale.
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const { return Rotation() * local; }
    glm::vec3 InverseTransformDirection(const glm::vec3& world) const {
        return glm::inverse(Rotation()) * world;
    }

    // A world pose, used to keep an object where it is while it changes parent.
    struct Pose {
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
    };
    Pose WorldPose() const { return {Position(), Rotation(), LossyScale()}; }
    // Sets the local values that give `pose` under the current parent (scale through the
    // parent's lossy scale; an axis of zero parent scale keeps the given value).
    void SetWorldPose(const Pose& pose);
    // Local position zero, rotation identity, scale one.
    void ResetLocal();

    // Moves by `delta` in world axes.
    void Translate(const glm::vec3& delta) { SetPosition(Position() + delta); }

    // Forgets the kept world values of this transform and everything below it; called by the
    // owner when its parent changes.
    void Invalidate();

    // A number that changes each time the world values are computed anew (this transform, an
    // ancestor or the parent changed), so values derived from them can be kept until it does.
    uint64_t world_version() const {
        if (!world_valid_) {
            Refresh();
        }
        return world_version_;
    }

  private:
    const Transform* ParentTransform() const;
    // Computes the kept world values (the parent's first) when they are out of date.
    void Refresh() const;

    SceneObject& owner_;
    glm::vec3 local_position_{0.0f};
    glm::quat local_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 local_scale_{1.0f};

    // Kept world values. Invariant: when this transform is out of date, so is every
    // descendant, so invalidation stops at a transform already out of date.
    mutable bool world_valid_ = false;
    mutable uint64_t world_version_ = 0;
    mutable bool inverse_valid_ = false;
    mutable glm::mat4 local_to_world_{1.0f};
    mutable glm::mat4 world_to_local_{1.0f};
    mutable glm::quat world_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 lossy_scale_{1.0f};
};

}  // namespace engine
