#include "display/visibility.h"

#include <algorithm>
#include <cmath>

namespace display {
namespace {

// The outline may fall this many pixels inside the round one.
constexpr float kOutlineError = 0.5f;
// The steps a curved shape is built with, fewest first.
constexpr int kSegmentSteps[] = {6, 8, 12, 16, 24};

}  // namespace

float BoundingRadius(PrimitiveShape shape) {
    switch (shape) {
        case PrimitiveShape::Box:
            return 0.8660254f;  // half the cube's diagonal
        case PrimitiveShape::Sphere:
            return 0.5f;
        case PrimitiveShape::Capsule:
            return 1.0f;
        case PrimitiveShape::Cylinder:
            return 1.118034f;  // from the centre to a cap's rim
        case PrimitiveShape::Plane:
        case PrimitiveShape::Quad:
            return 0.7071068f;
    }
    return 1.0f;
}

float LargestStretch(const glm::mat3& m) {
    // The square root of the largest row sum of |m^T m| bounds its largest eigenvalue from
    // above (Gershgorin), and is that eigenvalue when the columns are orthogonal.
    float largest = 0;
    for (int i = 0; i < 3; ++i) {
        float row = 0;
        for (int j = 0; j < 3; ++j) {
            row += std::abs(glm::dot(m[i], m[j]));
        }
        largest = std::max(largest, row);
    }
    return std::sqrt(largest);
}

bool IsClosed(PrimitiveShape shape) {
    return shape != PrimitiveShape::Plane && shape != PrimitiveShape::Quad;
}

bool IsFlatFaced(PrimitiveShape shape) {
    return shape == PrimitiveShape::Box || shape == PrimitiveShape::Plane ||
           shape == PrimitiveShape::Quad;
}

Frustum::Frustum(const glm::mat4& m) {
    // Rows of the matrix: a point is inside while w +/- x, y, z are not negative.
    glm::vec4 row[4];
    for (int i = 0; i < 4; ++i) {
        row[i] = {m[0][i], m[1][i], m[2][i], m[3][i]};
    }
    for (int axis = 0; axis < 3; ++axis) {
        planes_[2 * axis] = row[3] + row[axis];
        planes_[2 * axis + 1] = row[3] - row[axis];
    }
    for (glm::vec4& p : planes_) {
        float length = glm::length(glm::vec3(p));
        if (length > 0) {
            p /= length;
        }
    }
}

bool Frustum::MaySee(glm::vec3 centre, float radius) const {
    for (const glm::vec4& p : planes_) {
        if (glm::dot(glm::vec3(p), centre) + p.w < -radius) {
            return false;
        }
    }
    return true;
}

int DetailSegments(PrimitiveShape shape, float pixel_radius, int most) {
    if (!IsClosed(shape) || shape == PrimitiveShape::Box) {
        return most;
    }
    for (int steps : kSegmentSteps) {
        if (steps >= most) {
            break;
        }
        // A polygon of `steps` sides falls short of its circle by r (1 - cos(pi / steps)).
        float shortfall = pixel_radius * (1 - std::cos(3.14159265f / static_cast<float>(steps)));
        if (shortfall <= kOutlineError) {
            return steps;
        }
    }
    return most;
}

}  // namespace display
