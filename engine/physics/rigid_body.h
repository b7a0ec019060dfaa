#pragma once

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "engine/component.h"

namespace engine {

class PhysicsWorld;

// How AddForce changes the velocity.
enum class ForceMode {
    Force,          // mass-scaled, spread over the next fixed step
    Acceleration,   // not mass-scaled, spread over the next fixed step
    Impulse,        // mass-scaled, at once
    VelocityChange  // not mass-scaled, at once
};

// Axes a rigid body may not move or turn along (bit flags, combine with |).
enum class BodyConstraint : uint32_t {
    None = 0,
    FreezePositionX = 1,
    FreezePositionY = 2,
    FreezePositionZ = 4,
    FreezeRotationX = 8,
    FreezeRotationY = 16,
    FreezeRotationZ = 32,
    FreezePosition = 7,
    FreezeRotation = 56,
    FreezeAll = 63,
};
constexpr BodyConstraint operator|(BodyConstraint a, BodyConstraint b) {
    return static_cast<BodyConstraint>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasConstraint(BodyConstraint set, BodyConstraint flag) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) != 0;
}

// A body the physics world moves after each fixed step: gravity and forces change its
// velocity, drag slows it, the velocity moves its object (frozen axes excepted). A kinematic
// body is not moved by the world; code places it. The colliders on its object and below move
// with it and deliver their contacts to its object. Main thread only.
class RigidBody : public Component {
  public:
    glm::vec3 velocity{0.0f};
    bool use_gravity = true;
    bool is_kinematic = false;
    float mass = 1.0f;  // values <= 0 count as 1
    float drag = 0.0f;
    float angular_drag = 0.05f;  // kept for the settings; bodies are not turned
    BodyConstraint constraints = BodyConstraint::None;

    // The body's world position (its object's).
    glm::vec3 position() const;
    // Moves the body at once; the move is swept for contacts in the next fixed step (use it
    // for movement along the way).
    void SetPosition(const glm::vec3& world);
    // Places the body at once without a sweep (see placement.h): a reset or a revive. The
    // velocity is kept.
    void Teleport(const glm::vec3& world);
    // Adds a force or velocity change (see ForceMode). Ignored for a kinematic body.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);

  private:
    void OnEnable() final;
    void OnDisable() final;
    // Advances the body by one step of `dt` seconds under `gravity`.
    void Integrate(float dt, const glm::vec3& gravity);

    friend class PhysicsWorld;
    std::shared_ptr<PhysicsWorld> world_;
    glm::vec3 pending_acceleration_{0.0f};
};

}  // namespace engine
