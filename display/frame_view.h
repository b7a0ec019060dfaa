#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "display/primitive_mesh.h"

namespace engine {
class Scene;
struct Texture;
}  // namespace engine

namespace display {

// What one frame shows, read from the scene and nothing else: the 3D view (meshes, world
// text, particles) and the UI on top. Building it changes nothing in the scene, so a run
// with a screen is the same run as without. Plain data, the screen's only input.

// A perspective camera: world to eye (the engine's axes: +z forward, y up, x right) and eye
// to clip.
struct CameraView {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 position{0.0f};
    glm::vec3 right{1, 0, 0};  // world directions of the screen's right and up
    glm::vec3 up{0, 1, 0};
};

// A shape in the material's colour (its main colour times its base colour), wrapped in its
// main texture (a resource path; none: plain) and lit at its outline in its rim colour.
struct MeshItem {
    PrimitiveShape shape = PrimitiveShape::Box;
    glm::mat4 model{1.0f};
    glm::vec4 colour{1.0f};
    std::string texture;
    glm::vec3 rim{0.0f};
};

// Text standing in the world: centred on the origin of `model`'s xy plane, reading along its
// +x, one line `line_height` world units high before `model`'s scale.
struct WorldTextItem {
    std::string text;
    glm::mat4 model{1.0f};
    float line_height = 1;
    glm::vec4 colour{1.0f};
};

// A round sprite facing the camera.
struct ParticleItem {
    glm::vec3 position{0.0f};
    float size = 0.1f;  // world units across
    glm::vec4 colour{1.0f};
};

struct WorldFrame {
    std::optional<CameraView> camera;  // nothing: no 3D camera, so no 3D view
    std::vector<MeshItem> meshes;
    std::vector<WorldTextItem> texts;
    std::vector<ParticleItem> particles;
};

// Fill: a plain quad; Image: a texture part; Text: a label; Disc: a round spot (a UI burst).
enum class UiItemKind { Fill, Image, Text, Disc };

// One drawn widget, in UI world units (x right, y up). Drawn in list order.
struct UiItem {
    UiItemKind kind = UiItemKind::Fill;
    // Corners: bottom-left, bottom-right, top-right, top-left.
    std::array<glm::vec2, 4> corners{};
    glm::vec4 colour{1.0f};  // alpha includes every panel's alpha
    // Image: the texture (an atlas's), else the texture's resource path, and the part shown
    // (x, y, width, height in texture space, y up from the bottom).
    std::shared_ptr<const engine::Texture> texture;
    std::string image;
    glm::vec4 uv{0, 0, 1, 1};
    bool gray = false;  // drawn in shades of gray (a sprite's gray atlas)
    // Text: what is written, centred on the corners' middle, lines wrapped at `wrap_width`
    // (0: only at line breaks); font_size is the line height's scale in UI units.
    std::string text;
    float font_size = 0;
    float wrap_width = 0;
    // Text: copies drawn first in `effect_colour`, each moved by one offset in UI units (a
    // shadow is one copy, an outline four or eight).
    std::vector<glm::vec2> effect_offsets;
    glm::vec4 effect_colour{0, 0, 0, 1};
    // The clipping panels' common region (min x, min y, max x, max y); nothing when unclipped.
    std::optional<glm::vec4> clip;
};

struct UiFrame {
    // The part of the UI world the UI camera shows (min x, min y, max x, max y); nothing when
    // the scene has no UI camera (then there is no UI to draw).
    std::optional<glm::vec4> view_rect;
    // The UI camera's screen in pixels (its width and height).
    glm::vec2 screen_size{720, 1280};
    std::vector<UiItem> items;
};

// World units of a world text's line per unit of its font size.
inline constexpr float kWorldTextLinePerFontSize = 0.25f;
// Particles drawn for one playing particle system.
inline constexpr int kParticlesPerSystem = 8;
// How far a character's stand-in capsule (two units high, centred) is lifted so that it stands on
// its origin, the feet of the model it replaces.
inline constexpr float kStandInLift = 1.0f;

// The 3D view of `scene` through its first active camera (engine::Camera: its pose, field of
// view and screen shape); no camera, no 3D view. Objects in the UI's hierarchy (under a UI
// camera's root) are left to the UI.
WorldFrame BuildWorldFrame(const engine::Scene& scene);
// The UI of `scene`: every active, enabled sprite, label and texture widget, ordered by their
// panel's depth, then their own depth, then hierarchy order. A sprite whose atlas has a texture
// holding the sprite shows that part of it; other sprites are rectangles of their colour.
UiFrame BuildUiFrame(const engine::Scene& scene);

}  // namespace display
