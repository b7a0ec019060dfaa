#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "display/primitive_mesh.h"
#include "display/visibility.h"

namespace {

using display::PrimitiveShape;

constexpr PrimitiveShape kShapes[] = {PrimitiveShape::Box,     PrimitiveShape::Sphere,
                                      PrimitiveShape::Capsule, PrimitiveShape::Cylinder,
                                      PrimitiveShape::Plane,   PrimitiveShape::Quad};

std::string NameOf(PrimitiveShape shape) {
    static const char* const kNames[] = {"Box", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"};
    return kNames[static_cast<int>(shape)];
}

// A point rounded so that the copies of one corner made by different faces compare equal.
std::tuple<long, long, long> Key(glm::vec3 p) {
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

// No point of a shape lies outside its bounding radius, so a shape is never skipped while a
// part of it could show; and the radius is not much larger than the shape.
TEST(VisibilityTest, BoundingRadiusHoldsEveryPointOfTheShape) {
    for (PrimitiveShape shape : kShapes) {
        for (int segments : {6, 24}) {
            display::MeshData mesh = display::BuildPrimitive(shape, segments);
            float farthest = 0;
            for (glm::vec3 p : mesh.positions) {
                farthest = std::max(farthest, glm::length(p));
            }
            float radius = display::BoundingRadius(shape);
            EXPECT_LE(farthest, radius + 1e-5f) << NameOf(shape) << " " << segments;
            EXPECT_GE(farthest, radius * 0.99f) << NameOf(shape) << " " << segments;
        }
    }
}

// A shape called closed is wound the same way all over: each edge is walked once each way by
// the two triangles that share it, so with the back faces skipped no face of it is lost and no
// gap opens. Flat shapes have a border and are drawn from both sides.
TEST(VisibilityTest, ClosedShapesHaveEveryEdgeOnceEachWay) {
    for (PrimitiveShape shape : kShapes) {
        for (int segments : {6, 8, 12, 16, 24}) {
            display::MeshData mesh = display::BuildPrimitive(shape, segments);
            std::map<std::pair<std::tuple<long, long, long>, std::tuple<long, long, long>>, int>
                walked;
            for (size_t t = 0; t < mesh.indices.size(); t += 3) {
                for (int k = 0; k < 3; ++k) {
                    glm::vec3 a = mesh.positions[mesh.indices[t + k]];
                    glm::vec3 b = mesh.positions[mesh.indices[t + (k + 1) % 3]];
                    ++walked[{Key(a), Key(b)}];
                }
            }
            bool closed = true;
            for (const auto& [edge, times] : walked) {
                auto back = walked.find({edge.second, edge.first});
                closed = closed && times == 1 && back != walked.end() && back->second == 1;
            }
            EXPECT_EQ(closed, display::IsClosed(shape)) << NameOf(shape) << " " << segments;
        }
    }
}

// A shape called flat-faced carries on every vertex of a triangle the triangle's own normal, so
// lighting it once a vertex gives what lighting each pixel would; a round shape does not.
TEST(VisibilityTest, FlatFacedShapesHaveTheFaceNormalOnEveryVertex) {
    for (PrimitiveShape shape : kShapes) {
        display::MeshData mesh = display::BuildPrimitive(shape, 8);
        bool flat = true;
        for (size_t t = 0; t < mesh.indices.size(); t += 3) {
            glm::vec3 a = mesh.positions[mesh.indices[t]];
            glm::vec3 face = glm::normalize(glm::cross(mesh.positions[mesh.indices[t + 1]] - a,
                                                       mesh.positions[mesh.indices[t + 2]] - a));
            for (int k = 0; k < 3; ++k) {
                flat = flat && glm::length(mesh.normals[mesh.indices[t + k]] - face) < 1e-5f;
            }
        }
        EXPECT_EQ(flat, display::IsFlatFaced(shape)) << NameOf(shape);
    }
}

// No vector grows by more than the stretch, so a bounding sphere scaled by it holds the shape
// under any transform; without a shear it is exactly the largest scale.
TEST(VisibilityTest, LargestStretchBoundsEveryDirection) {
    glm::mat3 turned =
        glm::mat3(glm::rotate(glm::mat4(1.0f), 0.7f, glm::normalize(glm::vec3(1, 2, 3))));
    glm::mat3 scaled = turned * glm::mat3(glm::scale(glm::mat4(1.0f), {0.5f, 3, 1.5f}));
    EXPECT_NEAR(display::LargestStretch(scaled), 3.0f, 1e-4f);
    EXPECT_NEAR(display::LargestStretch(glm::mat3(2.0f)), 2.0f, 1e-5f);
    // A parent scaled along x over a turned child: the axes no longer square.
    glm::mat3 sheared = glm::mat3(glm::scale(glm::mat4(1.0f), {4, 1, 1})) * turned;
    float stretch = display::LargestStretch(sheared);
    float longest = 0;
    for (int i = 0; i < 2000; ++i) {
        float a = static_cast<float>(i) * 0.61803f, b = static_cast<float>(i) * 0.0031416f;
        glm::vec3 v(std::cos(a) * std::sin(b), std::cos(b), std::sin(a) * std::sin(b));
        longest = std::max(longest, glm::length(sheared * v));
    }
    EXPECT_LE(longest, stretch + 1e-4f);
    EXPECT_GT(longest, 3.9f);  // it does reach near 4
    EXPECT_LT(stretch, 4.0f * 1.8f);
}

struct SightCase {
    const char* what;
    glm::vec3 centre;
    float radius;
    bool seen;
};

// A camera at the origin looking along +z (the engine's axes), 60 degrees high, clipping at
// 0.3 and 100.
TEST(VisibilityTest, FrustumSkipsOnlySpheresWhollyOutside) {
    glm::mat4 projection = glm::perspectiveLH_NO(glm::radians(60.0f), 0.5625f, 0.3f, 100.0f);
    display::Frustum frustum(projection);
    float edge = std::tan(glm::radians(30.0f)) * 10;  // the top edge's height 10 ahead
    const SightCase cases[] = {
        {"ahead", {0, 0, 10}, 0.5f, true},
        {"behind the eye", {0, 0, -5}, 0.5f, false},
        {"around the eye", {0, 0, -0.5f}, 1, true},
        {"past the far end", {0, 0, 101}, 0.5f, false},
        {"across the far end", {0, 0, 100.4f}, 0.5f, true},
        {"above the top edge", {0, edge + 0.7f, 10}, 0.5f, false},
        {"across the top edge", {0, edge + 0.3f, 10}, 0.5f, true},
        {"left of the side edge", {-edge * 0.5625f - 0.7f, 0, 10}, 0.5f, false},
        {"across the side edge", {-edge * 0.5625f - 0.3f, 0, 10}, 0.5f, true},
    };
    for (const SightCase& c : cases) {
        EXPECT_EQ(frustum.MaySee(c.centre, c.radius), c.seen) << c.what;
    }
    // Through a view as the camera moved and turned: what lay behind now lies ahead.
    glm::mat4 turned = glm::inverse(glm::translate(glm::mat4(1.0f), {0, 0, 20}) *
                                    glm::rotate(glm::mat4(1.0f), glm::radians(180.0f), {0, 1, 0}));
    display::Frustum back(projection * turned);
    EXPECT_TRUE(back.MaySee({0, 0, 10}, 0.5f));
    EXPECT_FALSE(back.MaySee({0, 0, 30}, 0.5f));
}

// Curved shapes get the fewest steps whose outline stays within half a pixel of the round one,
// down to 6 and never over the most asked for; boxes and flat shapes keep theirs.
TEST(VisibilityTest, DetailFallsWithTheSizeOnTheScreen) {
    for (PrimitiveShape shape :
         {PrimitiveShape::Sphere, PrimitiveShape::Capsule, PrimitiveShape::Cylinder}) {
        int last = 24;
        for (float radius : {400.0f, 40.0f, 20.0f, 10.0f, 5.0f, 2.0f, 0.5f}) {
            int steps = display::DetailSegments(shape, radius, 24);
            EXPECT_LE(steps, last) << NameOf(shape) << " at " << radius << " px";
            EXPECT_GE(steps, 6);
            if (steps < 24) {
                EXPECT_LE(radius * (1 - std::cos(3.14159265f / static_cast<float>(steps))), 0.5f)
                    << NameOf(shape) << " at " << radius << " px";
            }
            last = steps;
        }
        EXPECT_EQ(display::DetailSegments(shape, 400, 24), 24);
        EXPECT_EQ(display::DetailSegments(shape, 0.5f, 24), 6);
        EXPECT_EQ(display::DetailSegments(shape, 10, 24), 12);
        EXPECT_EQ(display::DetailSegments(shape, 400, 12), 12);
        EXPECT_EQ(display::DetailSegments(shape, NAN, 24), 24);
    }
    for (PrimitiveShape shape :
         {PrimitiveShape::Box, PrimitiveShape::Plane, PrimitiveShape::Quad}) {
        EXPECT_EQ(display::DetailSegments(shape, 0.5f, 24), 24) << NameOf(shape);
    }
}

}  // namespace
