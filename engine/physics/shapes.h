#pragma once

#include <optional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::physics {

// A collider's shape placed in the world: a core (a point, a segment or an oriented box)
// grown by a radius. Spheres are a point core, capsules a segment core, boxes a box core with
// radius 0. Plain data.
struct WorldShape {
    enum class Kind { Sphere, Capsule, Box };
    Kind kind = Kind::Sphere;
    glm::vec3 a{0.0f};               // sphere centre / capsule segment start / box centre
    glm::vec3 b{0.0f};               // capsule segment end (equal to `a` otherwise)
    glm::quat rotation{1, 0, 0, 0};  // box orientation
    glm::vec3 half_extents{0.0f};    // box half sizes along its own axes
    float radius = 0;

    glm::vec3 Center() const { return (a + b) * 0.5f; }
    // The same shape moved by `offset`.
    WorldShape Translated(const glm::vec3& offset) const;
    // The smallest full width of the shape (its thinnest direction).
    float Thickness() const;
    // Corners of the axis-aligned box around the shape.
    void Bounds(glm::vec3& low, glm::vec3& high) const;
};

// True when the two shapes touch or overlap.
bool Overlap(const WorldShape& s, const WorldShape& t);

struct RayHit {
    float distance = 0;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
};

// The first point where the ray from `origin` along the unit vector `direction` enters the
// shape within `max_distance`; nothing when it misses or when the origin lies inside.
std::optional<RayHit> RayCast(const WorldShape& shape, const glm::vec3& origin,
                              const glm::vec3& direction, float max_distance);

}  // namespace engine::physics
