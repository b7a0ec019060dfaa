/*
 * Checks how mesh names map to primitive shapes and what geometry is built for each shape. A table
 * of names goes through ShapeOfMesh, while a parameterised suite builds each shape and compares
 * its extents, normals and triangle winding with the ShapeCase it was given. A last test pins the
 * direction of the two flat shapes, because the suite judges their winding only against the mesh's
 * own normals.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "display/primitive_mesh.h"

namespace {

using display::PrimitiveShape;

struct NameCase {
    std::string mesh;
    // Empty when the name should give no primitive.
    std::optional<PrimitiveShape> shape;
};

TEST(ShapeOfMeshTest, TakesTheShapeWordOfTheLastPathPart) {
    const NameCase cases[] = {
        {"Meshes/Box", PrimitiveShape::Box},
        {"cube", PrimitiveShape::Box},
        {"Track/RoadCUBE_02", PrimitiveShape::Box},
        {"Meshes/Capsule", PrimitiveShape::Capsule},
        {"Props/Sphere", PrimitiveShape::Sphere},
        {"Cylinder", PrimitiveShape::Cylinder},
        {"Track/PlaneWide", PrimitiveShape::Plane},
        {"Ui/Quad", PrimitiveShape::Quad},
        {"Boxes/Coin", std::nullopt},  // only the last part counts
        {"Meshes/Coin", std::nullopt},
        {"", std::nullopt},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(display::ShapeOfMesh(c.mesh), c.shape) << c.mesh;
    }
}

struct ShapeCase {
    PrimitiveShape shape;
    glm::vec3 low;
    glm::vec3 high;
};

// Names the suite's cases, so each result must be unique and hold only letters, digits or
// underscores. The enum value is the index, so the array must follow the enum's order and cover
// every shape used.
std::string ShapeName(PrimitiveShape shape) {
    static const char* const kNames[] = {"Box", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"};
    return kNames[static_cast<int>(shape)];
}

class PrimitiveTest : public ::testing::TestWithParam<ShapeCase> {};

// Each shape has its documented size, unit normals, and every triangle faces away from the
// centre (flat shapes: along their normal), so lighting and depth see its outside.
TEST_P(PrimitiveTest, HasItsSizeAndFacesOutwards) {
    const ShapeCase& c = GetParam();
    display::MeshData mesh = display::BuildPrimitive(c.shape, 16);
    // With no indices the triangle loop below would check nothing and pass.
    ASSERT_FALSE(mesh.indices.empty());
    ASSERT_EQ(mesh.positions.size(), mesh.normals.size());
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    // Starts inside out, so the first vertex replaces both corners.
    glm::vec3 low(1e9f), high(-1e9f);
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        low = glm::min(low, mesh.positions[i]);
        high = glm::max(high, mesh.positions[i]);
        EXPECT_NEAR(glm::length(mesh.normals[i]), 1.0f, 1e-4f);
    }
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(low[axis], c.low[axis], 1e-4f) << "axis " << axis;
        EXPECT_NEAR(high[axis], c.high[axis], 1e-4f) << "axis " << axis;
    }
    for (size_t t = 0; t < mesh.indices.size(); t += 3) {
        ASSERT_LT(mesh.indices[t + 2], mesh.positions.size());
        glm::vec3 a = mesh.positions[mesh.indices[t]];
        glm::vec3 b = mesh.positions[mesh.indices[t + 1]];
        glm::vec3 d = mesh.positions[mesh.indices[t + 2]];
        // Follows the winding: a (0,0,0), b (0,0,1), d (1,0,0) gives (0,1,0), facing up. Its
        // length is twice the triangle's area.
        glm::vec3 face = glm::cross(b - a, d - a);
        ASSERT_GT(glm::length(face), 0.0f) << "triangle " << t / 3 << " has no area";
        // The solids are convex and centred on the origin, so a triangle's centroid also points
        // outwards.
        glm::vec3 away = (a + b + d) / 3.0f;
        // A flat shape's centroids lie in its own plane through the origin, so their dot product
        // with the face would be 0.
        if (c.low.y == c.high.y || c.low.z == c.high.z) {
            away = mesh.normals[mesh.indices[t]];
        }
        EXPECT_GT(glm::dot(face, away), 0.0f) << "triangle " << t / 3 << " faces inwards";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PrimitiveTest,
    ::testing::Values(ShapeCase{PrimitiveShape::Box, glm::vec3(-0.5f), glm::vec3(0.5f)},
                      ShapeCase{PrimitiveShape::Sphere, glm::vec3(-0.5f), glm::vec3(0.5f)},
                      ShapeCase{PrimitiveShape::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                      ShapeCase{PrimitiveShape::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                      ShapeCase{PrimitiveShape::Plane, {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}},
                      ShapeCase{PrimitiveShape::Quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}}),
    [](const auto& info) { return ShapeName(info.param.shape); });

TEST(PrimitiveFacingTest, PlaneFacesUpAndQuadFacesTheCameraBehindIt) {
    for (auto [shape, normal] : {std::pair{PrimitiveShape::Plane, glm::vec3(0, 1, 0)},
                                 std::pair{PrimitiveShape::Quad, glm::vec3(0, 0, -1)}}) {
        display::MeshData mesh = display::BuildPrimitive(shape);
        for (glm::vec3 n : mesh.normals) {
            EXPECT_EQ(n, normal);
        }
    }
}

}  // namespace
