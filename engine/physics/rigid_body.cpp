/*
 * Keeps a body in its scene's physics world while it is enabled, and advances its velocity and
 * position one step at a time. AddForce changes the velocity at once or collects acceleration that
 * the next Integrate spends, so forces added between two steps sum up. The position lives in the
 * object's transform alone: SetPosition and Integrate write it there, while Teleport goes through
 * Place.
 */
#include "engine/physics/rigid_body.h"

#include "engine/physics/physics_world.h"
#include "engine/physics/placement.h"
#include "engine/scene_object.h"
#include "engine/transform.h"

namespace engine {

glm::vec3 RigidBody::position() const {
    return transform().Position();
}

void RigidBody::SetPosition(const glm::vec3& world) {
    transform().SetPosition(world);
}

void RigidBody::Teleport(const glm::vec3& world) {
    Place(object(), world);
}

void RigidBody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (is_kinematic) {
        return;
    }
    const float m = mass > 0 ? mass : 1.0f;
    switch (mode) {
        case ForceMode::Force:
            pending_acceleration_ += force / m;
            break;
        case ForceMode::Acceleration:
            pending_acceleration_ += force;
            break;
        case ForceMode::Impulse:
            velocity += force / m;
            break;
        case ForceMode::VelocityChange:
            velocity += force;
            break;
    }
}

void RigidBody::Integrate(float dt, const glm::vec3& gravity) {
    const glm::vec3 acceleration = pending_acceleration_ + (use_gravity ? gravity : glm::vec3(0));
    // Cleared before the kinematic check, so acceleration left from before a body turned kinematic
    // is not released when it turns back.
    pending_acceleration_ = glm::vec3(0.0f);
    if (is_kinematic) {
        return;
    }
    velocity += acceleration * dt;
    if (drag > 0) {
        // Dividing keeps the factor between 0 and 1 for positive drag and dt, so drag cannot
        // reverse the motion: drag 2 with dt 0.5 halves the velocity.
        velocity *= 1.0f / (1.0f + drag * dt);
    }
    const BodyConstraint frozen[3] = {BodyConstraint::FreezePositionX,
                                      BodyConstraint::FreezePositionY,
                                      BodyConstraint::FreezePositionZ};
    for (int i = 0; i < 3; ++i) {
        if (HasConstraint(constraints, frozen[i])) {
            velocity[i] = 0;
        }
    }
    if (velocity != glm::vec3(0.0f)) {
        transform().SetPosition(transform().Position() + velocity * dt);
    }
}

void RigidBody::OnEnable() {
    world_ = PhysicsWorld::Of(scene());
    if (world_) {
        world_->Add(*this);
    }
}

void RigidBody::OnDisable() {
    if (world_) {
        world_->Remove(*this);
        world_.reset();
    }
}

}  // namespace engine
