#pragma once

#include <array>

#include <glm/glm.hpp>

#include "display/primitive_mesh.h"

namespace display {

// How far a shape's points lie from its local origin at most (see PrimitiveShape for sizes).
float BoundingRadius(PrimitiveShape shape);

// The most `m` lengthens any vector: its largest scale when its axes stay square to each other
// (rotations and scales), more than that but never too little when they do not (a shear).
float LargestStretch(const glm::mat3& m);

// True when the shape's outside is all the eye can see of it, so its back faces may be skipped.
bool IsClosed(PrimitiveShape shape);

// True when every face of the shape is flat and its vertices carry the face's normal.
bool IsFlatFaced(PrimitiveShape shape);

// The six planes of what a view-projection (OpenGL clip space, -w..w on every axis) shows.
class Frustum {
  public:
    explicit Frustum(const glm::mat4& view_projection);
    // False only when the sphere lies wholly outside one plane, so it cannot be seen.
    bool MaySee(glm::vec3 centre, float radius) const;

  private:
    std::array<glm::vec4, 6> planes_{};  // xyz a unit normal pointing in, w the offset
};

// The steps around a curved shape (sphere, capsule, cylinder) whose outline, `pixel_radius`
// pixels on the screen, lies within a fraction of a pixel of the round one: fewer for small
// or far shapes, never more than `most`. Flat shapes have no steps to choose (`most`).
int DetailSegments(PrimitiveShape shape, float pixel_radius, int most);

}  // namespace display
