/*
 * Registers the three collider types and RigidBody by name, together with the fields the registry
 * is to know. The name strings are separate from the C++ identifiers, so renaming a member here
 * does not rename its field.
 */
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/register_components.h"
#include "engine/templates/component_registry.h"

namespace engine {
namespace {

// Registers T with the fields shared by all colliders and returns the registration, so that the
// caller can chain the fields of its own shape.
template <class T>
ComponentRegistry::Registration<T> RegisterCollider(ComponentRegistry& registry, const char* name) {
    auto registration = registry.Register<T>(name);
    // The members are declared in Collider, so even &T::center would be a pointer to a member of
    // Collider, not of T.
    registration.template Field<bool>("is_trigger", &Collider::is_trigger)
        .template Field<glm::vec3>("center", &Collider::center);
    return registration;
}

}  // namespace

void RegisterPhysicsComponents(ComponentRegistry& registry) {
    RegisterCollider<BoxCollider>(registry, "BoxCollider").Field("size", &BoxCollider::size);
    RegisterCollider<SphereCollider>(registry, "SphereCollider")
        .Field("radius", &SphereCollider::radius);
    RegisterCollider<CapsuleCollider>(registry, "CapsuleCollider")
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
    registry.Register<RigidBody>("RigidBody")
        .Field("velocity", &RigidBody::velocity)
        .Field("use_gravity", &RigidBody::use_gravity)
        .Field("is_kinematic", &RigidBody::is_kinematic)
        .Field("mass", &RigidBody::mass)
        .Field("drag", &RigidBody::drag)
        .Field("angular_drag", &RigidBody::angular_drag)
        .Field("constraints", &RigidBody::constraints);
}

}  // namespace engine
