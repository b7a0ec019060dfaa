#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace display {

// The shapes the screen draws meshes as. Every one is centred on its object's origin and
// scaled by its transform:
//  - Box: a cube of side 1;
//  - Sphere: diameter 1;
//  - Capsule: 2 high end to end along y, radius 0.5 (the default capsule collider);
//  - Cylinder: 2 high along y, radius 0.5;
//  - Plane: a 1 x 1 square in the xz plane facing +y;
//  - Quad: a 1 x 1 square in the xy plane facing -z (towards a camera looking along +z).
enum class PrimitiveShape { Box, Sphere, Capsule, Cylinder, Plane, Quad };

// The shape a mesh resource path stands for, from its last path part without case
// ("Meshes/Box", "cube", "Track/PlaneWide" are a box, a box and a plane); nothing for a mesh
// that names no shape. The first shape word found wins, in the order box/cube, capsule,
// sphere, cylinder, plane, quad.
std::optional<PrimitiveShape> ShapeOfMesh(std::string_view mesh_path);

// Triangles of one shape: positions and unit normals per vertex, three indices per triangle,
// counter-clockwise seen from outside. Plain data.
struct MeshData {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<uint32_t> indices;
};

// The triangles of `shape` in its local space (see PrimitiveShape for sizes). Curved shapes
// use `segments` steps around (at least 3).
MeshData BuildPrimitive(PrimitiveShape shape, int segments = 24);

}  // namespace display
