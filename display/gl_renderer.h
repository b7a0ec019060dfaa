#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "display/frame_view.h"
#include "display/image.h"
#include "display/text_raster.h"
#include "display/viewport.h"

namespace display {

// Finds the image a widget names by its texture path; nothing when there is none.
using ImageSource = std::function<std::optional<Image>(const std::string& path)>;

// Draws frames with OpenGL 3.3: meshes lit by one fixed light, world text and particles as
// textured quads, then the UI on top without depth. Text comes from the TextRaster, images
// from the ImageSource, each turned into a texture once and kept while in use. Meshes the
// camera cannot see are skipped, curved ones get fewer triangles when small on the screen, and
// the quads of a frame go up in one buffer, drawn in runs that share a texture and clip. Needs
// the window's OpenGL context current for its whole life; main thread only; not copyable.
class GlRenderer {
  public:
    // Nothing, with the reason in `why`, when the context lacks what the shaders need.
    static std::unique_ptr<GlRenderer> Create(std::unique_ptr<TextRaster> text, ImageSource images,
                                              std::string* why);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // The colour outside the game's screen and behind an empty 3D view.
    static constexpr glm::vec4 kBarColour{0, 0, 0, 1};
    static constexpr glm::vec4 kSkyColour{0.55f, 0.72f, 0.90f, 1};

    // Draws `world` and then `ui` into the current framebuffer of `framebuffer` pixels, the
    // game's screen in `viewport`.
    void Draw(const WorldFrame& world, const UiFrame& ui, glm::ivec2 framebuffer,
              const Viewport& viewport);
    // Draws as Draw does into an image of `framebuffer` pixels off the window (so what covers
    // the window does not matter) and returns it, rows from the top.
    Image Capture(const WorldFrame& world, const UiFrame& ui, glm::ivec2 framebuffer,
                  const Viewport& viewport);

    // What the last Draw asked OpenGL for.
    struct FrameCounts {
        int draws = 0;
        int triangles = 0;
    };
    const FrameCounts& last_counts() const { return counts_; }

  private:
    struct Texture {
        uint32_t id = 0;
        int width = 0;
        int height = 0;
        uint64_t used = 0;  // the draw that last used it
    };
    struct Mesh {
        uint32_t vao = 0;
        uint32_t buffers[3] = {0, 0, 0};
        int index_count = 0;
    };
    struct Program {
        uint32_t id = 0;
        int mvp = -1;
        int light = -1;
        int eye = -1;
    };

    GlRenderer(std::unique_ptr<TextRaster> text, ImageSource images)
        : text_(std::move(text)), images_(std::move(images)) {}
    bool Init(std::string* why);
    Image ReadPixels(glm::ivec2 framebuffer) const;
    void DrawWorld(const WorldFrame& world, const Viewport& viewport);
    void AddWorldQuads(const WorldFrame& world, const Viewport& viewport);
    void AddUiQuads(const UiFrame& ui, const Viewport& viewport);
    // Queues a quad of the corners (bottom-left, bottom-right, top-right, top-left) for
    // DrawQuads, joining the last run when it shares the texture, the clip and the space.
    void AddQuad(const std::array<glm::vec3, 4>& corners, const glm::vec4& uv,
                 const glm::vec4& colour, const Texture& texture, bool gray, bool world,
                 const glm::ivec4& scissor);
    void DrawQuads(const Viewport& viewport);
    void CountDraw(int triangles);
    // Points the bound mesh's instance attributes at the instance buffer from `first` on.
    void PointInstances(int first);
    const Mesh& MeshOf(PrimitiveShape shape, int segments);
    Texture MakeTexture(const Image& image);
    const Texture* TextTexture(const std::string& text, int pixel_size, int wrap_width);
    const Texture* ImageTexture(const UiItem& item);
    // The image of a resource path as a texture, made once and kept while in use; nothing
    // when there is no such image.
    const Texture* PathTexture(const std::string& path);
    void DropUnused();

    std::unique_ptr<TextRaster> text_;
    ImageSource images_;
    // With and without a texture (1) and a rim (2); plain flat-faced ones (4).
    Program mesh_programs_[5];
    Program quad_programs_[2];  // plain fills, textured quads
    uint32_t quad_vao_ = 0;
    uint32_t quad_buffer_ = 0;
    Texture white_;
    Texture disc_;
    std::map<std::pair<PrimitiveShape, int>, Mesh> meshes_;
    struct QuadVertex {
        glm::vec3 position;
        glm::vec2 uv;
        glm::vec4 colour;
        float gray;
    };
    // A run of quads drawn at once: in the world (depth-tested, through the camera) or the UI.
    struct QuadRun {
        uint32_t texture = 0;
        glm::ivec4 scissor{0};
        bool world = false;
        int first = 0;  // vertices, six a quad
        int count = 0;
    };
    // One drawn mesh: where it goes and how it looks.
    struct MeshInstance {
        glm::mat4 mvp;
        glm::mat4 model;
        glm::mat3 normal_matrix;
        glm::vec4 colour;
        glm::vec3 rim;
    };
    struct MeshRun {
        const Mesh* mesh = nullptr;
        uint32_t texture = 0;
        int kind = 0;        // the mesh program's
        bool cull = false;   // back faces skipped, the front turning `front` on the screen
        uint32_t front = 0;  // GL_CW or GL_CCW
        int first = 0;       // instances
        int count = 0;
    };
    uint32_t instance_buffer_ = 0;
    std::vector<MeshInstance> mesh_instances_;
    std::vector<MeshRun> mesh_runs_;
    std::vector<QuadVertex> quad_vertices_;
    std::vector<QuadRun> quad_runs_;
    glm::mat4 world_projection_{1.0f};
    glm::mat4 ui_projection_{1.0f};
    FrameCounts counts_;
    std::map<std::tuple<std::string, int, int>, Texture> texts_;
    std::map<std::string, std::optional<Texture>, std::less<>> images_cache_;
    // Decoded engine textures (atlases), each kept alive while its entry lives; let go when
    // unused for a while, as text is.
    struct Decoded {
        std::shared_ptr<const engine::Texture> source;
        std::optional<Texture> texture;
        uint64_t used = 0;
    };
    std::map<const engine::Texture*, Decoded> decoded_;
    uint64_t draws_ = 0;
};

}  // namespace display
