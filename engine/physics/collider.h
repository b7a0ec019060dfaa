#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/physics/shapes.h"

namespace engine {

class PhysicsWorld;
class RigidBody;
class SceneObject;

// The base of the collision shapes. A collider takes part in contacts and raycasts while it is
// active and enabled; its layer is its object's layer. A trigger reports contacts and is never
// hit by raycasts. Switched off (SetEnabled(false)) it drops its contacts without exit events
// and reports none until switched on again, which starts it afresh where it is then (no sweep
// from where it was). Main thread only.
class Collider : public Component {
  public:
    bool is_trigger = false;
    glm::vec3 center{0.0f};  // shape centre in the object's local space

    // The shape where the object is now. Kept, with its bounds, until the transform or a field
    // of the shape changes.
    const physics::WorldShape& WorldShape() const;
    // Corners of the axis-aligned box around WorldShape().
    void WorldBounds(glm::vec3& low, glm::vec3& high) const;
    // The rigid body this collider moves with (on its object or the nearest ancestor), or
    // nullptr. Valid for the current call only.
    RigidBody* attached_rigid_body() const;
    int layer() const;

  protected:
    // What the shape is made from besides the transform and `center`, as bits to compare.
    using ShapeFields = std::array<float, 3>;

  private:
    void OnEnable() final;
    void OnDisable() final;
    virtual physics::WorldShape ComputeWorldShape() const = 0;
    virtual ShapeFields Fields() const = 0;
    // Brings the kept shape up to date.
    void KeepShape() const;

    struct KeptShape {
        uint64_t transform_version = 0;  // 0: nothing kept
        glm::vec3 center{0.0f};          // `center` and the fields it was made from
        ShapeFields fields{};
        physics::WorldShape shape;
        glm::vec3 low{0.0f}, high{0.0f};
    };
    mutable KeptShape kept_;
    // The kept shape and bounds, brought up to date.
    const KeptShape& Kept() const {
        KeepShape();
        return kept_;
    }
    mutable RigidBody* body_ = nullptr;  // the nearest rigid body up the hierarchy
    mutable uint64_t body_version_ = 0;  // the scene's hierarchy version it was found at
    mutable bool body_found_ = false;

    friend class PhysicsWorld;
    friend void MarkPlaced(SceneObject& object);
    std::shared_ptr<PhysicsWorld> world_;
    uint64_t id_ = 0;              // registration order in the world; 0 while not registered
    size_t pass_slot_ = 0;         // its place in the running contact pass
    glm::vec3 last_center_{0.0f};  // shape centre at the end of the last contact pass
    bool has_last_center_ = false;
    bool placed_ = false;  // placed since the last contact pass (see placement.h)
};

// An oriented box: `size` along the object's own axes, scaled with it.
class BoxCollider : public Collider {
  public:
    glm::vec3 size{1.0f};

  private:
    physics::WorldShape ComputeWorldShape() const override;
    ShapeFields Fields() const override;
};

// A sphere; its radius grows with the largest axis of the object's scale.
class SphereCollider : public Collider {
  public:
    float radius = 0.5f;

  private:
    physics::WorldShape ComputeWorldShape() const override;
    ShapeFields Fields() const override;
};

// Which local axis a capsule runs along.
enum class CapsuleAxis { X = 0, Y = 1, Z = 2 };

// A capsule: `height` end to end (caps included) along `direction`, `radius` around it.
class CapsuleCollider : public Collider {
  public:
    float radius = 0.5f;
    float height = 2.0f;
    CapsuleAxis direction = CapsuleAxis::Y;

  private:
    physics::WorldShape ComputeWorldShape() const override;
    ShapeFields Fields() const override;
};

// Switches every collider of `object` (and, with `include_children`, of its whole hierarchy,
// inactive parts included) on or off: for objects that stay in the scene but must take no part
// in contacts for a while, such as an item carried along by a body.
void SetCollidersEnabled(SceneObject& object, bool enabled, bool include_children = true);

}  // namespace engine
