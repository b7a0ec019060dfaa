/*
 * Turns a collider's fields and its object's transform into a world-space shape with bounds, and
 * signs the collider in and out of the scene's physics world as it is enabled and disabled.
 * Requests for the shape go through KeepShape, which calls the subclass's ComputeWorldShape only
 * when the transform version, the centre or the values from Fields differ from those of the kept
 * copy. A field that affects the shape therefore has to appear in both overrides.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene.h"
#include "engine/scene_object.h"

namespace engine {

RigidBody* Collider::attached_rigid_body() const {
    // Which body is nearest changes only with the hierarchy (a parent, a component added or
    // destroyed); whether it is active is asked each time.
    const uint64_t version = scene().hierarchy_version();
    // A search that found no body is kept too, which is why body_found_ exists beside the pointer.
    if (!body_found_ || body_version_ != version) {
        body_ = object().GetComponentInParent<RigidBody>();
        body_version_ = version;
        body_found_ = true;
    }
    // An inactive or disabled body gives nullptr; the search does not go on to one higher up.
    return body_ != nullptr && body_->IsActiveAndEnabled() ? body_ : nullptr;
}

namespace {

// Bits, not values: a field going from -0 to 0 or staying NaN must be seen as it is.
bool SameBits(const float* a, const float* b) {
    for (int i = 0; i < 3; ++i) {
        if (std::bit_cast<uint32_t>(a[i]) != std::bit_cast<uint32_t>(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

void Collider::KeepShape() const {
    const uint64_t version = transform().world_version();
    const ShapeFields fields = Fields();
    if (kept_.transform_version == version && SameBits(&kept_.center.x, &center.x) &&
        SameBits(kept_.fields.data(), fields.data())) {
        return;
    }
    kept_.shape = ComputeWorldShape();
    kept_.shape.Bounds(kept_.low, kept_.high);
    kept_.center = center;
    kept_.fields = fields;
    kept_.transform_version = version;
}

const physics::WorldShape& Collider::WorldShape() const {
    KeepShape();
    return kept_.shape;
}

void Collider::WorldBounds(glm::vec3& low, glm::vec3& high) const {
    KeepShape();
    low = kept_.low;
    high = kept_.high;
}

int Collider::layer() const {
    return object().layer();
}

void Collider::OnEnable() {
    world_ = PhysicsWorld::Of(scene());
    // While the scene is torn down there is no world; the collider then stays unregistered and
    // OnDisable has nothing to undo.
    if (world_) {
        world_->Add(*this);
    }
}

void Collider::OnDisable() {
    if (world_) {
        world_->Remove(*this);
        world_.reset();
    }
}

void SetCollidersEnabled(SceneObject& object, bool enabled, bool include_children) {
    for (Collider* collider : object.GetComponents<Collider>()) {
        collider->SetEnabled(enabled);
    }
    if (include_children) {
        for (SceneObject* child : object.children()) {
            SetCollidersEnabled(*child, enabled, true);
        }
    }
}

Collider::ShapeFields BoxCollider::Fields() const {
    return {size.x, size.y, size.z};
}

Collider::ShapeFields SphereCollider::Fields() const {
    // Unused slots hold a constant, so they never make the kept shape look stale.
    return {radius, 0.0f, 0.0f};
}

Collider::ShapeFields CapsuleCollider::Fields() const {
    return {radius, height, static_cast<float>(direction)};
}

physics::WorldShape BoxCollider::ComputeWorldShape() const {
    physics::WorldShape s;
    s.kind = physics::WorldShape::Kind::Box;
    s.a = s.b = transform().TransformPoint(center);
    s.rotation = transform().Rotation();
    // The absolute value keeps extents positive under a mirrored scale: size (2, 1, 1) at scale
    // (-3, 1, 1) gives (3, 0.5, 0.5).
    s.half_extents = glm::abs(size * transform().LossyScale()) * 0.5f;
    return s;
}

physics::WorldShape SphereCollider::ComputeWorldShape() const {
    const glm::vec3 scale = glm::abs(transform().LossyScale());
    physics::WorldShape s;
    s.kind = physics::WorldShape::Kind::Sphere;
    s.a = s.b = transform().TransformPoint(center);
    s.radius = std::abs(radius) * std::max({scale.x, scale.y, scale.z});
    return s;
}

physics::WorldShape CapsuleCollider::ComputeWorldShape() const {
    // Keeps the axis a valid index into the vectors below, whatever number the enum holds.
    const int axis = std::clamp(static_cast<int>(direction), 0, 2);
    const glm::vec3 scale = glm::abs(transform().LossyScale());
    float across = 0;
    for (int i = 0; i < 3; ++i) {
        if (i != axis) {
            across = std::max(across, scale[i]);
        }
    }
    physics::WorldShape s;
    s.kind = physics::WorldShape::Kind::Capsule;
    s.radius = std::abs(radius) * across;
    // Half the segment between the cap centres. Height 2 and radius 0.5 at scale 1 leave 1 - 0.5 =
    // 0.5 on each side; height 0.5 would give -0.25, so it becomes 0 and the capsule is a sphere.
    const float half_core = std::max(0.0f, std::abs(height) * scale[axis] * 0.5f - s.radius);
    glm::vec3 local_axis(0.0f);
    local_axis[axis] = 1;
    const glm::vec3 world_axis = transform().Rotation() * local_axis;
    const glm::vec3 c = transform().TransformPoint(center);
    s.a = c - world_axis * half_core;
    s.b = c + world_axis * half_core;
    return s;
}

}  // namespace engine
