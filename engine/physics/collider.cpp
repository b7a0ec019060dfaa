#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene_object.h"

namespace engine {

RigidBody* Collider::attached_rigid_body() const {
    RigidBody* body = object().GetComponentInParent<RigidBody>();
    return body != nullptr && body->IsActiveAndEnabled() ? body : nullptr;
}

int Collider::layer() const {
    return object().layer();
}

void Collider::OnEnable() {
    world_ = PhysicsWorld::Of(scene());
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

physics::WorldShape BoxCollider::WorldShape() const {
    physics::WorldShape s;
    s.kind = physics::WorldShape::Kind::Box;
    s.a = s.b = transform().TransformPoint(center);
    s.rotation = transform().Rotation();
    s.half_extents = glm::abs(size * transform().LossyScale()) * 0.5f;
    return s;
}

physics::WorldShape SphereCollider::WorldShape() const {
    const glm::vec3 scale = glm::abs(transform().LossyScale());
    physics::WorldShape s;
    s.kind = physics::WorldShape::Kind::Sphere;
    s.a = s.b = transform().TransformPoint(center);
    s.radius = std::abs(radius) * std::max({scale.x, scale.y, scale.z});
    return s;
}

physics::WorldShape CapsuleCollider::WorldShape() const {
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
