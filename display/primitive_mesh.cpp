/*
 * Picks a simple shape from a mesh's path and builds its triangles around the origin. Flat shapes
 * are made of unit squares; round ones turn a profile, a list of rings from top to bottom, around
 * the y axis, and the cylinder gets a disc at each end. The helpers append to one MeshData, so
 * indices count from the vertices already there. Vertices must go in before the triangles that use
 * them, since winding is settled from the stored positions and normals.
 */
#include "display/primitive_mesh.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>
#include <utility>

namespace display {
namespace {

constexpr float kPi = 3.14159265358979f;

std::string LowerLastPart(std::string_view path) {
    size_t slash = path.find_last_of("/\\");
    std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    std::string lower(last);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// `normal` may have any length above 0, as it is normalised here; a zero one has no direction to
// keep. The index returned is what AddTriangle takes.
uint32_t AddVertex(MeshData& mesh, glm::vec3 position, glm::vec3 normal) {
    mesh.positions.push_back(position);
    mesh.normals.push_back(glm::normalize(normal));
    return static_cast<uint32_t>(mesh.positions.size() - 1);
}

// Adds a triangle wound counter-clockwise seen from the side its vertex normals face.
// Triangles of no area (at the poles of a lathe) are dropped.
void AddTriangle(MeshData& mesh, uint32_t a, uint32_t b, uint32_t c) {
    const auto& p = mesh.positions;
    glm::vec3 face = glm::cross(p[b] - p[a], p[c] - p[a]);
    // The cross product is twice the triangle's area long, so this drops areas below about 5e-8.
    if (glm::dot(face, face) < 1e-14f) {
        return;
    }
    // Callers may give the corners in either order: when the face points against the sum of the
    // normals, swapping two corners turns it round. The normals must therefore be right before
    // this call.
    glm::vec3 facing = mesh.normals[a] + mesh.normals[b] + mesh.normals[c];
    if (glm::dot(face, facing) < 0) {
        std::swap(b, c);
    }
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// A flat square of side 1 centred on `centre`, facing `normal`, spanned by `u` and `v`.
void AddSquare(MeshData& mesh, glm::vec3 centre, glm::vec3 normal, glm::vec3 u, glm::vec3 v) {
    uint32_t first = AddVertex(mesh, centre - 0.5f * u - 0.5f * v, normal);
    AddVertex(mesh, centre + 0.5f * u - 0.5f * v, normal);
    AddVertex(mesh, centre + 0.5f * u + 0.5f * v, normal);
    AddVertex(mesh, centre - 0.5f * u + 0.5f * v, normal);
    AddTriangle(mesh, first, first + 1, first + 2);
    AddTriangle(mesh, first, first + 2, first + 3);
}

// One point of a lathe profile: height, distance from the y axis, and the normal's height and
// outward parts.
struct ProfilePoint {
    float y;
    float radius;
    float normal_y;
    float normal_out;
};

// Turns a profile (top to bottom) around the y axis.
void AddLathe(MeshData& mesh, const std::vector<ProfilePoint>& profile, int segments) {
    uint32_t first = static_cast<uint32_t>(mesh.positions.size());
    for (const ProfilePoint& p : profile) {
        // Each ring has segments + 1 vertices, the last one lying on the first again. That way
        // `lower + 1` and `upper + 1` below need no wrap-around: with 24 segments a ring is 25
        // vertices, and vertex j of ring i is first + i * 25 + j.
        for (int j = 0; j <= segments; ++j) {
            float angle = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
            glm::vec3 out(std::cos(angle), 0, -std::sin(angle));
            AddVertex(mesh, out * p.radius + glm::vec3(0, p.y, 0),
                      out * p.normal_out + glm::vec3(0, p.normal_y, 0));
        }
    }
    uint32_t ring = static_cast<uint32_t>(segments + 1);
    for (uint32_t i = 0; i + 1 < profile.size(); ++i) {
        for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) {
            uint32_t upper = first + i * ring + j;
            uint32_t lower = upper + ring;
            // Each cell between two rings is split into two triangles. Where one ring is a pole,
            // two of the cell's corners coincide, so one triangle has no area and AddTriangle
            // leaves it out.
            AddTriangle(mesh, upper, lower, lower + 1);
            AddTriangle(mesh, upper, lower + 1, upper + 1);
        }
    }
}

// A hemisphere's profile from its pole to its equator (`up` true: the top one).
void AddHemisphereProfile(std::vector<ProfilePoint>& profile, float centre_y, float radius, bool up,
                          int steps) {
    for (int i = 0; i <= steps; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(steps);
        // The angle is measured down from +y, so both halves run downwards: the top one from pole
        // to equator (0 to 90 degrees), the bottom one from equator to pole (90 to 180). Two
        // halves can thus be joined into one profile without reversing either.
        float polar = up ? t * kPi / 2 : kPi / 2 + t * kPi / 2;
        float ny = std::cos(polar);
        float nr = std::sin(polar);
        profile.push_back({centre_y + radius * ny, radius * nr, ny, nr});
    }
}

// A fan around a centre vertex, facing up for a `normal_y` of 1 and down for -1. It has its own
// rim vertices, so a cylinder's cap is shaded flat and its edge stays sharp.
void AddDisc(MeshData& mesh, float y, float radius, float normal_y, int segments) {
    glm::vec3 normal(0, normal_y, 0);
    uint32_t centre = AddVertex(mesh, {0, y, 0}, normal);
    for (int j = 0; j <= segments; ++j) {
        float angle = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
        AddVertex(mesh, {radius * std::cos(angle), y, -radius * std::sin(angle)}, normal);
    }
    for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) {
        AddTriangle(mesh, centre, centre + 1 + j, centre + 2 + j);
    }
}

}  // namespace

std::optional<PrimitiveShape> ShapeOfMesh(std::string_view mesh_path) {
    static constexpr std::array<std::pair<const char*, PrimitiveShape>, 7> kWords = {{
        {"box", PrimitiveShape::Box},
        {"cube", PrimitiveShape::Box},
        {"capsule", PrimitiveShape::Capsule},
        {"sphere", PrimitiveShape::Sphere},
        {"cylinder", PrimitiveShape::Cylinder},
        {"plane", PrimitiveShape::Plane},
        {"quad", PrimitiveShape::Quad},
    }};
    std::string name = LowerLastPart(mesh_path);
    // The table's order decides, not the place in the name: "SphereBox" is a box. A path that ends
    // in a slash leaves an empty name, which matches nothing.
    for (const auto& [word, shape] : kWords) {
        if (name.find(word) != std::string::npos) {
            return shape;
        }
    }
    return std::nullopt;
}

MeshData BuildPrimitive(PrimitiveShape shape, int segments) {
    segments = std::max(segments, 3);
    const glm::vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    MeshData mesh;
    switch (shape) {
        case PrimitiveShape::Box:
            for (glm::vec3 n : {x, -x, y, -y, z, -z}) {
                // `u` must not be parallel to the normal, or the cross product would vanish; faces
                // along y therefore take x instead of y. For n = x this gives u = y and v = z.
                glm::vec3 u = std::abs(n.y) > 0.5f ? x : y;
                AddSquare(mesh, 0.5f * n, n, u, glm::cross(n, u));
            }
            break;
        case PrimitiveShape::Plane:
            AddSquare(mesh, {0, 0, 0}, y, z, x);
            break;
        case PrimitiveShape::Quad:
            AddSquare(mesh, {0, 0, 0}, -z, y, x);
            break;
        case PrimitiveShape::Sphere: {
            std::vector<ProfilePoint> profile;
            // 24 segments give 7 steps a half, so 8 rings each and 15 once the shared equator is
            // dropped. At 3 segments there is still one step, which leaves a pole, an equator and
            // a pole.
            AddHemisphereProfile(profile, 0, 0.5f, true, segments / 4 + 1);
            profile.pop_back();  // the equator is the lower half's first ring
            AddHemisphereProfile(profile, 0, 0.5f, false, segments / 4 + 1);
            AddLathe(mesh, profile, segments);
            break;
        }
        case PrimitiveShape::Capsule: {
            std::vector<ProfilePoint> profile;
            AddHemisphereProfile(profile, 0.5f, 0.5f, true, segments / 4 + 1);
            // Both equators stay this time: they lie at y = 0.5 and y = -0.5, and the band between
            // them is the capsule's straight side.
            AddHemisphereProfile(profile, -0.5f, 0.5f, false, segments / 4 + 1);
            AddLathe(mesh, profile, segments);
            break;
        }
        case PrimitiveShape::Cylinder:
            AddLathe(mesh, {{1, 0.5f, 0, 1}, {-1, 0.5f, 0, 1}}, segments);
            AddDisc(mesh, 1, 0.5f, 1, segments);
            AddDisc(mesh, -1, 0.5f, -1, segments);
            break;
    }
    return mesh;
}

}  // namespace display
