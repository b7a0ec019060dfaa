/*
 * Turns a world frame and a UI frame into one picture with OpenGL 3.3. Draw clears the target,
 * draws the meshes in instanced runs, then collects world text, particles and UI items as textured
 * quads in one vertex list and draws them in the order they were added. Both stages share the
 * texture caches, which are stamped with the draw counter, and the two projection matrices, which
 * must be set before the quads are drawn. Capture sends the same drawing through an off-window
 * framebuffer and reads it back. Construction, drawing and destruction all call OpenGL, so its
 * context has to be current.
 */
#include "display/gl_renderer.h"

// Must come before the GL headers: glext.h declares the prototypes of the newer functions, such as
// glCreateShader, only when this is defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "display/visibility.h"
#include "engine/log.h"
#include "engine/texture.h"

namespace display {
namespace {

// Textures unused for this many draws are let go.
constexpr uint64_t kKeepUnusedDraws = 600;
// World text is drawn from glyphs of this many pixels per line height.
constexpr int kWorldTextPixels = 64;
// The vertex attributes a mesh instance's data fills (see kMeshVertex).
constexpr GLuint kFirstInstanceLocation = 2;
// One past the last location. Two mat4 take 4 locations each, the mat3 takes 3, colour and rim 1
// each: 13 in all, locations 2 to 14.
constexpr GLuint kEndInstanceLocation = 15;
// The mesh shaders' kinds, as bits.
constexpr int kTextured = 1;
// Combines with kTextured, so 3 is a textured mesh with a rim.
constexpr int kRim = 2;
// Alone: a plain flat-faced mesh, lit once a vertex (see kMeshVertex).
constexpr int kFlat = 4;
// The kinds index mesh_programs_ directly: 0 to 3 are the combinations of the two bits and 4 is
// kFlat. kFlat must not be combined with a bit, since 4 | 1 would already be past the end.
constexpr int kMeshKinds = 5;
// Steps around a curved shape drawn large (smaller ones get fewer, see DetailSegments).
constexpr int kMostSegments = 24;

// Each mesh drawn is an instance: its matrices and colours come with it (see MeshInstance).
// Built in kinds, with and without TEXTURED and RIM: a plain mesh samples no texture and a mesh
// without a rim colour works out no rim, which would add nothing to its colour. FLAT, for a
// plain mesh of flat faces (every vertex of a face has the face's normal, so the normal does not
// change across it), lights each vertex instead of each pixel, with the same sum.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in mat4 a_mvp;
layout(location = 6) in mat4 a_model;
layout(location = 10) in mat3 a_normal_matrix;
layout(location = 13) in vec4 a_colour;
layout(location = 14) in vec3 a_rim;
out vec3 v_normal;
flat out vec4 v_colour;
#ifdef RIM
out vec3 v_world;
flat out vec3 v_rim;
#endif
#ifdef TEXTURED
out vec2 v_uv;
#endif
uniform vec3 u_light;
void main() {
    v_normal = a_normal_matrix * a_normal;
    v_colour = a_colour;
#ifdef FLAT
    float lit = max(dot(normalize(v_normal), u_light), 0.0);
    v_colour = vec4(a_colour.rgb * (0.55 + 0.45 * lit), a_colour.a);
#endif
#ifdef RIM
    v_world = vec3(a_model * vec4(a_position, 1.0));
    v_rim = a_rim;
#endif
#ifdef TEXTURED
    // The texture wraps once around the shape's y axis, bottom to top over two units.
    v_uv = vec2(atan(a_position.z, a_position.x) / 6.2831853 + 0.5, a_position.y * 0.5 + 0.5);
#endif
    gl_Position = a_mvp * vec4(a_position, 1.0);
}
)";

// The light scales the colour from 0.55, on faces turned away from it, up to 1.0 where the normal
// points straight at it. The normal is normalized again here because interpolation between
// vertices shortens it. Alpha passes through unlit, so light and rim do not change how see-through
// a mesh is.
const char* const kMeshFragment = R"(
in vec3 v_normal;
flat in vec4 v_colour;
#ifdef RIM
in vec3 v_world;
flat in vec3 v_rim;
uniform vec3 u_eye;
#endif
#ifdef TEXTURED
in vec2 v_uv;
uniform sampler2D u_texture;
#endif
uniform vec3 u_light;
out vec4 o_colour;
void main() {
#ifdef FLAT
    o_colour = v_colour;
    return;
#endif
    vec3 n = normalize(v_normal);
    float lit = max(dot(n, u_light), 0.0);
#ifdef TEXTURED
    vec4 base = texture(u_texture, v_uv) * v_colour;
#else
    vec4 base = v_colour;
#endif
    vec3 shaded = base.rgb * (0.55 + 0.45 * lit);
#ifdef RIM
    // The rim: the material's rim colour strongest where the surface turns away from the eye.
    float facing = abs(dot(n, normalize(u_eye - v_world)));
    shaded += v_rim * pow(1.0 - facing, 2.0);
#endif
    o_colour = vec4(shaded, base.a);
}
)";

// Colour and gray are flat because AddQuad gives all vertices of a quad the same values. Keeping
// them in the vertices rather than in uniforms lets quads of different colours share one draw
// call.
const char* const kQuadVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_colour;
layout(location = 3) in float a_gray;
uniform mat4 u_mvp;
out vec2 v_uv;
flat out vec4 v_colour;
flat out float v_gray;
void main() {
    v_uv = a_uv;
    v_colour = a_colour;
    v_gray = a_gray;
    gl_Position = u_mvp * vec4(a_position, 1.0);
}
)";

// Built with TEXTURED for quads of a texture; a plain fill samples none (white would change
// nothing).
const char* const kQuadFragment = R"(
in vec2 v_uv;
flat in vec4 v_colour;
flat in float v_gray;
out vec4 o_colour;
#ifdef TEXTURED
uniform sampler2D u_texture;
#endif
void main() {
#ifdef TEXTURED
    vec4 c = texture(u_texture, v_uv) * v_colour;
#else
    vec4 c = v_colour;
#endif
    if (v_gray > 0.5) {
        float y = dot(c.rgb, vec3(0.299, 0.587, 0.114));
        c.rgb = vec3(y);
    }
    o_colour = c;
}
)";

// Compiles `source` after the version line and `defines`.
GLuint Compile(GLenum kind, const char* source, const std::string& defines, std::string* why) {
    // Returns the shader's name, or 0 with the compiler's log in `why`; a shader that failed is
    // already deleted then.
    GLuint shader = glCreateShader(kind);
    // GLSL wants the version line ahead of everything else, and the defines have to precede the
    // source whose #ifdef lines test them.
    const std::string text = "#version 330 core\n" + defines + source;
    const char* lines = text.c_str();
    glShaderSource(shader, 1, &lines, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        // Holds at most 1023 characters of log and a terminator; a longer log is cut. Zero-filled,
        // so it reads as an empty string if GL writes nothing.
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        *why = std::string("shader does not compile: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Builds both stages with the same defines, so that the outputs of the vertex shader match the
// inputs of the fragment shader. Returns 0 with the reason in `why` on failure, leaving no GL
// objects behind.
GLuint Link(const char* vertex, const char* fragment, const std::string& defines,
            std::string* why) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, defines, why);
    GLuint fs = vs != 0 ? Compile(GL_FRAGMENT_SHADER, fragment, defines, why) : 0;
    // Covers a failure of either stage. If the vertex shader failed, vs is 0, which glDeleteShader
    // ignores.
    if (fs == 0) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // The shaders are still attached, so this only marks them: GL frees them together with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == 0) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        *why = std::string("shaders do not link: ") + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// A soft round spot: the particles' sprite.
Image DiscImage(int size) {
    // Pure white, so the quad's colour alone gives the tint; just the alpha varies.
    Image image(size, size);
    float r = static_cast<float>(size) / 2;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Distance from the pixel's centre to the image's centre, as a share of the radius: 0
            // in the middle, 1 at the rim, above 1 in the corners, where the clamp below makes the
            // alpha 0. The square root keeps the spot fuller towards its edge: at d = 0.75, a is
            // 0.25, its root 0.5, and the alpha 128 instead of 64.
            float d =
                std::hypot(static_cast<float>(x) + 0.5f - r, static_cast<float>(y) + 0.5f - r) / r;
            float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            image.Set(x, y, {255, 255, 255, static_cast<uint8_t>(std::lround(255 * std::sqrt(a)))});
        }
    }
    return image;
}

// Points from the surface towards the light, in world space. The shaders use its dot product with
// the normal as a cosine, so it has to have length 1.
glm::vec3 LightDirection() {
    return glm::normalize(glm::vec3(0.35f, 1.0f, -0.55f));
}

}  // namespace

std::unique_ptr<GlRenderer> GlRenderer::Create(std::unique_ptr<TextRaster> text, ImageSource images,
                                               std::string* why) {
    // The renderer is handed out only after Init succeeds, so callers never hold a half-built one.
    // Init writes its reason to a local string, which is why `why` may be null here but not there.
    std::unique_ptr<GlRenderer> renderer(new GlRenderer(std::move(text), std::move(images)));
    std::string reason;
    if (!renderer->Init(&reason)) {
        if (why != nullptr) {
            *why = reason;
        }
        return nullptr;
    }
    return renderer;
}

// Makes the programs, the buffers and the two built-in textures. It stops at the first failure,
// returning false with the reason in `why`.
bool GlRenderer::Init(std::string* why) {
    // Index 0 is the plain program and 1 the textured one; DrawQuads picks by the same numbers.
    for (int textured = 0; textured < 2; ++textured) {
        Program& p = quad_programs_[textured];
        p.id = Link(kQuadVertex, kQuadFragment, textured != 0 ? "#define TEXTURED\n" : "", why);
        if (p.id == 0) {
            return false;
        }
        p.mvp = glGetUniformLocation(p.id, "u_mvp");
    }
    for (int kind = 0; kind < kMeshKinds; ++kind) {
        Program& p = mesh_programs_[kind];
        std::string defines = std::string((kind & kTextured) != 0 ? "#define TEXTURED\n" : "") +
                              ((kind & kRim) != 0 ? "#define RIM\n" : "") +
                              (kind == kFlat ? "#define FLAT\n" : "");
        p.id = Link(kMeshVertex, kMeshFragment, defines, why);
        if (p.id == 0) {
            return false;
        }
        // A kind whose program does not use a uniform gets location -1 here. glUniform calls
        // ignore -1, so DrawWorld can set light and eye on every program without asking which kind
        // it is.
        p.light = glGetUniformLocation(p.id, "u_light");
        p.eye = glGetUniformLocation(p.id, "u_eye");
    }
    glGenBuffers(1, &instance_buffer_);
    glGenVertexArrays(1, &quad_vao_);
    glGenBuffers(1, &quad_buffer_);
    // The vertex array remembers the buffer bound at each glVertexAttribPointer call. The layout
    // is therefore set once here, and DrawQuads just refills the same buffer with new data.
    glBindVertexArray(quad_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, quad_buffer_);
    auto attribute = [](GLuint index, GLint size, size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                              reinterpret_cast<void*>(offset));
    };
    attribute(0, 3, offsetof(QuadVertex, position));
    attribute(1, 2, offsetof(QuadVertex, uv));
    attribute(2, 4, offsetof(QuadVertex, colour));
    attribute(3, 1, offsetof(QuadVertex, gray));
    glBindVertexArray(0);
    // Stands for "no texture" in quad runs: DrawQuads compares a run's texture with this one's id
    // and takes the plain program when they match.
    Image white(1, 1);
    white.Set(0, 0, {255, 255, 255, 255});
    white_ = MakeTexture(white);
    disc_ = MakeTexture(DiscImage(32));
    // GL keeps an error flag until it is read, so one check at the end covers the object and
    // texture calls above.
    GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        *why = "OpenGL error " + std::to_string(error) + " while setting up";
        return false;
    }
    return true;
}

// The context the objects were made in must still be current here. Cached entries for images that
// could not be loaded hold no texture and are skipped.
GlRenderer::~GlRenderer() {
    auto drop = [](const Texture& t) { glDeleteTextures(1, &t.id); };
    drop(white_);
    drop(disc_);
    for (auto& [key, t] : texts_) {
        drop(t);
    }
    for (auto& [path, t] : images_cache_) {
        if (t) {
            drop(*t);
        }
    }
    for (auto& [source, d] : decoded_) {
        if (d.texture) {
            drop(*d.texture);
        }
    }
    for (auto& [shape, mesh] : meshes_) {
        glDeleteBuffers(3, mesh.buffers);
        glDeleteVertexArrays(1, &mesh.vao);
    }
    glDeleteBuffers(1, &quad_buffer_);
    glDeleteBuffers(1, &instance_buffer_);
    glDeleteVertexArrays(1, &quad_vao_);
    for (const Program& p : mesh_programs_) {
        glDeleteProgram(p.id);
    }
    for (const Program& p : quad_programs_) {
        glDeleteProgram(p.id);
    }
}

// Uploads the image and returns its handle; the caller owns the GL texture and has to delete it.
// The new texture is left bound on the active unit, so drawing code must bind its own afterwards.
GlRenderer::Texture GlRenderer::MakeTexture(const Image& image) {
    Texture t;
    t.width = image.width;
    t.height = image.height;
    t.used = draws_;
    // Rows go up from the bottom, so texture space has y up like the UI.
    std::vector<uint8_t> rows(image.rgba.size());
    // Bytes in a row, at four per pixel. With a height of 3, upload row 0 is image row 2, row 1
    // stays row 1, and row 2 is image row 0.
    size_t row = static_cast<size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y) {
        std::copy_n(&image.rgba[static_cast<size_t>(image.height - 1 - y) * row], row,
                    &rows[static_cast<size_t>(y) * row]);
    }
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    // The rows are packed without padding between them.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, rows.data());
    // The default minifying filter wants mipmaps. None are made here, so without this the texture
    // would be incomplete and could not be sampled properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Keeps linear filtering at the border from mixing in the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

// Builds a shape's buffers the first time it is asked for at this number of steps, then reuses
// them until the renderer is destroyed. DrawWorld keeps pointers to the returned meshes while
// asking for more, so the container must not move its elements.
const GlRenderer::Mesh& GlRenderer::MeshOf(PrimitiveShape shape, int segments) {
    auto it = meshes_.find({shape, segments});
    if (it != meshes_.end()) {
        return it->second;
    }
    MeshData data = BuildPrimitive(shape, segments);
    Mesh mesh;
    mesh.index_count = static_cast<int>(data.indices.size());
    glGenVertexArrays(1, &mesh.vao);
    glGenBuffers(3, mesh.buffers);
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.buffers[0]);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.positions.size() * sizeof(glm::vec3)),
                 data.positions.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.buffers[1]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.normals.size() * sizeof(glm::vec3)),
                 data.normals.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    // The index buffer's binding is part of the vertex array's state, so it has to be bound while
    // the array is, and stay bound until the array is released.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.buffers[2]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    // A divisor of 1 steps these attributes once per instance instead of once per vertex. Their
    // pointers are not set yet: PointInstances must do that before each draw.
    for (GLuint location = kFirstInstanceLocation; location < kEndInstanceLocation; ++location) {
        glEnableVertexAttribArray(location);
        glVertexAttribDivisor(location, 1);
    }
    glBindVertexArray(0);
    return meshes_.emplace(std::pair(shape, segments), mesh).first->second;
}

// The key holds everything that shapes the pixels, and no colour: that comes from the quad, so one
// texture serves text in different colours. Returns null when there is no text raster or it gives
// no image. Such a failure is not remembered, so the next call tries again.
const GlRenderer::Texture* GlRenderer::TextTexture(const std::string& text, int pixel_size,
                                                   int wrap_width) {
    auto key = std::make_tuple(text, pixel_size, wrap_width);
    auto it = texts_.find(key);
    if (it == texts_.end()) {
        std::optional<Image> image =
            text_ ? text_->Render(text, pixel_size, wrap_width) : std::nullopt;
        if (!image) {
            return nullptr;
        }
        it = texts_.emplace(std::move(key), MakeTexture(*image)).first;
    }
    // Stamped on hits as well as on new entries; DropUnused measures age from this.
    it->second.used = draws_;
    return &it->second;
}

// An item either carries an encoded image of its own or names one by path. Null means there is
// nothing to draw for it.
const GlRenderer::Texture* GlRenderer::ImageTexture(const UiItem& item) {
    std::optional<Texture>* entry = nullptr;
    if (item.texture != nullptr) {
        // Keyed by the object's address, not by its content: equal images in two objects are
        // decoded twice.
        auto it = decoded_.find(item.texture.get());
        if (it == decoded_.end()) {
            std::string why;
            std::optional<Image> image = DecodeImage(item.texture->encoded, &why);
            if (!image) {
                engine::log::Warning("screen: an atlas texture does not decode: " + why);
            }
            // A failed decode is stored too, with no texture, so the decoding and the warning are
            // not repeated while the entry lives.
            it = decoded_
                     .emplace(
                         item.texture.get(),
                         Decoded{item.texture,
                                 image ? std::optional<Texture>(MakeTexture(*image)) : std::nullopt,
                                 draws_})
                     .first;
        }
        // The entry has a stamp of its own because a failed one has no texture to carry it.
        // DropUnused goes by this stamp.
        it->second.used = draws_;
        entry = &it->second.texture;
    } else {
        return PathTexture(item.image);
    }
    if (!*entry) {
        return nullptr;
    }
    (*entry)->used = draws_;
    return &**entry;
}

// Serves both mesh textures and UI images. A path without an image is cached as empty, so it is
// looked up and warned about once. DropUnused leaves this cache alone: its textures stay until the
// renderer is destroyed.
const GlRenderer::Texture* GlRenderer::PathTexture(const std::string& path) {
    auto it = images_cache_.find(path);
    if (it == images_cache_.end()) {
        std::optional<Image> image = images_ ? images_(path) : std::nullopt;
        if (!image) {
            engine::log::Warning("screen: no image for the texture \"" + path + "\"");
        }
        it = images_cache_
                 .emplace(path, image ? std::optional<Texture>(MakeTexture(*image)) : std::nullopt)
                 .first;
    }
    if (!it->second) {
        return nullptr;
    }
    it->second->used = draws_;
    return &*it->second;
}

// Runs at the end of Draw, because quad and mesh runs hold bare texture ids that must stay valid
// until they are drawn. A texture last used in draw 100 is kept through draw 700 (700 - 100 = 600)
// and goes in draw 701.
void GlRenderer::DropUnused() {
    std::erase_if(texts_, [&](const auto& entry) {
        if (draws_ - entry.second.used <= kKeepUnusedDraws) {
            return false;
        }
        glDeleteTextures(1, &entry.second.id);
        return true;
    });
    std::erase_if(decoded_, [&](const auto& entry) {
        if (draws_ - entry.second.used <= kKeepUnusedDraws) {
            return false;
        }
        if (entry.second.texture) {
            glDeleteTextures(1, &entry.second.texture->id);
        }
        return true;
    });
}

// Aims the bound vertex array's instance attributes at the run starting at instance `first`.
// OpenGL 3.3's instanced draw takes no first instance, so the pointers move instead. The mesh's
// vertex array and instance_buffer_ must both be bound.
void GlRenderer::PointInstances(int first) {
    static_assert(sizeof(MeshInstance) == 48 * sizeof(float), "instances are packed floats");
    // Each column of a matrix is an attribute of its own.
    struct Part {
        GLint size;
        size_t offset;
    };
    // In location order, starting at kFirstInstanceLocation: entry 8, for example, is location 10,
    // the first column of the normal matrix. A mat4 column is 16 bytes and a mat3 column 12.
    static const Part kParts[kEndInstanceLocation - kFirstInstanceLocation] = {
        {4, offsetof(MeshInstance, mvp)},
        {4, offsetof(MeshInstance, mvp) + 16},
        {4, offsetof(MeshInstance, mvp) + 32},
        {4, offsetof(MeshInstance, mvp) + 48},
        {4, offsetof(MeshInstance, model)},
        {4, offsetof(MeshInstance, model) + 16},
        {4, offsetof(MeshInstance, model) + 32},
        {4, offsetof(MeshInstance, model) + 48},
        {3, offsetof(MeshInstance, normal_matrix)},
        {3, offsetof(MeshInstance, normal_matrix) + 12},
        {3, offsetof(MeshInstance, normal_matrix) + 24},
        {4, offsetof(MeshInstance, colour)},
        {3, offsetof(MeshInstance, rim)},
    };
    // An instance is 48 floats, or 192 bytes, so a run with first = 3 starts at byte 576.
    size_t base = static_cast<size_t>(first) * sizeof(MeshInstance);
    for (GLuint i = 0; i < kEndInstanceLocation - kFirstInstanceLocation; ++i) {
        glVertexAttribPointer(kFirstInstanceLocation + i, kParts[i].size, GL_FLOAT, GL_FALSE,
                              sizeof(MeshInstance),
                              reinterpret_cast<void*>(base + kParts[i].offset));
    }
}

void GlRenderer::CountDraw(int triangles) {
    ++counts_.draws;
    counts_.triangles += triangles;
}

void GlRenderer::AddQuad(const std::array<glm::vec3, 4>& corners, const glm::vec4& uv,
                         const glm::vec4& colour, const Texture& texture, bool gray, bool world,
                         const glm::ivec4& scissor) {
    float u0 = uv.x, v0 = uv.y, u1 = uv.x + uv.z, v1 = uv.y + uv.w;
    const glm::vec2 uvs[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    float shade = gray ? 1.0f : 0.0f;
    int first = static_cast<int>(quad_vertices_.size());
    // The two triangles a fan of the four corners makes.
    for (int corner : {0, 1, 2, 0, 2, 3}) {
        quad_vertices_.push_back({corners[corner], uvs[corner], colour, shade});
    }
    // Joins only the run just before, since reaching further back would change what is painted
    // over what. Two fills, a text and another fill with one scissor make three runs, of 12, 6 and
    // 6 vertices.
    if (!quad_runs_.empty()) {
        QuadRun& last = quad_runs_.back();
        if (last.texture == texture.id && last.world == world && last.scissor == scissor) {
            last.count += 6;
            return;
        }
    }
    quad_runs_.push_back({texture.id, scissor, world, first, 6});
}

// Draws the collected runs in order. World runs use the matrix DrawWorld stored and UI runs the
// one AddUiQuads stored, so those must have run earlier in the same frame.
void GlRenderer::DrawQuads(const Viewport& viewport) {
    if (quad_runs_.empty()) {
        return;
    }
    glBindVertexArray(quad_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, quad_buffer_);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(quad_vertices_.size() * sizeof(QuadVertex)),
                 quad_vertices_.data(), GL_STREAM_DRAW);
    std::optional<bool> world;
    // The matrix each program was last given: the world's (true) or the UI's.
    std::optional<bool> given[2];
    const Program* program = nullptr;
    for (const QuadRun& run : quad_runs_) {
        // An empty `world` also counts as different, so the first run sets the depth state
        // whichever kind it is.
        if (world != run.world) {
            world = run.world;
            if (run.world) {
                glEnable(GL_DEPTH_TEST);
                // World quads are hidden behind meshes but write no depth themselves, otherwise
                // the clear margin of one would cut away others drawn after it.
                glDepthMask(GL_FALSE);
            } else {
                glDisable(GL_DEPTH_TEST);
            }
        }
        int textured = run.texture != white_.id ? 1 : 0;
        if (program != &quad_programs_[textured]) {
            program = &quad_programs_[textured];
            glUseProgram(program->id);
        }
        if (given[textured] != run.world) {
            given[textured] = run.world;
            glUniformMatrix4fv(program->mvp, 1, GL_FALSE,
                               glm::value_ptr(run.world ? world_projection_ : ui_projection_));
        }
        glScissor(run.scissor.x, run.scissor.y, run.scissor.z, run.scissor.w);
        if (textured != 0) {
            glBindTexture(GL_TEXTURE_2D, run.texture);
        }
        glDrawArrays(GL_TRIANGLES, run.first, run.count);
        CountDraw(run.count / 3);
    }
    glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
    // glClear obeys the depth mask, so leaving it off would keep the next frame from clearing its
    // depth.
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
}

// Draws one frame into the framebuffer now bound: the bars over all of it, and the picture inside
// `viewport`. The counts start again from zero with each call.
void GlRenderer::Draw(const WorldFrame& world, const UiFrame& ui, glm::ivec2 framebuffer,
                      const Viewport& viewport) {
    ++draws_;
    counts_ = {};
    // glClear is limited by the scissor but not by the viewport. It is off here to fill the whole
    // framebuffer with the bar colour, and on again below so that the sky fills just the picture.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, framebuffer.x, framebuffer.y);
    glClearColor(kBarColour.r, kBarColour.g, kBarColour.b, kBarColour.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // With no room for a picture only the bars are left. The draw counter has still moved on, so
    // cached textures age, but none are dropped in this call.
    if (viewport.width <= 0 || viewport.height <= 0) {
        return;
    }
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
    glClearColor(kSkyColour.r, kSkyColour.g, kSkyColour.b, kSkyColour.a);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    // Alpha gets factors of its own so that it adds up as coverage: 0.5 drawn over 1 gives 0.5 + 1
    // * 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The sampler uniforms are never set, so they keep their default of 0 and read from this unit.
    glActiveTexture(GL_TEXTURE0);
    // The meshes go first: they write the depth that world quads are tested against, and DrawWorld
    // sets the matrix those quads use. UI quads are added last and so end up on top.
    DrawWorld(world, viewport);
    quad_vertices_.clear();
    quad_runs_.clear();
    AddWorldQuads(world, viewport);
    AddUiQuads(ui, viewport);
    DrawQuads(viewport);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    DropUnused();
}

// Culls, sorts, groups and draws the meshes. It expects blending on, culling off and
// counter-clockwise fronts, and leaves them so. Without a camera it does nothing.
void GlRenderer::DrawWorld(const WorldFrame& world, const Viewport& viewport) {
    if (!world.camera) {
        return;
    }
    const CameraView& camera = *world.camera;
    glm::mat4 view_projection = camera.projection * camera.view;
    world_projection_ = view_projection;
    const Frustum frustum(view_projection);
    // Pixels on the screen per world unit across, at one unit of depth.
    const float pixels_per_unit = camera.projection[1][1] * static_cast<float>(viewport.height) / 2;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);

    // A visible mesh and how finely it is drawn.
    struct Drawn {
        const MeshItem* item;
        int segments;
    };
    // Opaque meshes first, then the see-through ones from far to near.
    std::vector<Drawn> opaque, clear;
    // The colour's alpha alone decides which list a mesh joins. A mesh with alpha 1 and a partly
    // clear texture counts as opaque: it writes depth, and is blended further down.
    for (const MeshItem& m : world.meshes) {
        glm::vec3 centre(m.model[3]);
        float scale = LargestStretch(glm::mat3(m.model));
        if (!frustum.MaySee(centre, BoundingRadius(m.shape) * scale)) {
            continue;
        }
        // The nearest the round part comes to the eye, along the view.
        float round = 0.5f * scale;
        // For a perspective camera, w is the depth along the view. With a scale of 2, the round
        // part is 1; at w = 11 the depth is 10, and at 1080 pixels per unit the radius is given as
        // 108 pixels.
        float depth = (view_projection * glm::vec4(centre, 1)).w - round;
        int segments = kMostSegments;
        // At zero or below, the shape reaches the eye's plane, where the division has no meaning,
        // so the full number of steps is kept.
        if (depth > 0) {
            segments = DetailSegments(m.shape, round * pixels_per_unit / depth, kMostSegments);
        }
        (m.colour.a < 1 ? clear : opaque).push_back({&m, segments});
    }
    auto distance = [&](const Drawn& d) {
        return glm::length(glm::vec3(d.item->model[3]) - camera.position);
    };
    // Blending needs what lies behind to be there already. The order goes by the meshes' origins,
    // and ties keep the frame's order, so they do not swap between frames.
    std::stable_sort(clear.begin(), clear.end(),
                     [&](const Drawn& a, const Drawn& b) { return distance(a) > distance(b); });
    // Near ones first lets the depth test reject the hidden parts of farther ones before they are
    // shaded.
    std::stable_sort(opaque.begin(), opaque.end(),
                     [&](const Drawn& a, const Drawn& b) { return distance(a) < distance(b); });
    // Runs of instances drawn at once: the opaque meshes that share a shape and its steps, a
    // texture, a shader kind and a winding on the screen, in the order their nearest comes;
    // each see-through one alone.
    mesh_runs_.clear();
    // Runs parallel to mesh_runs_: members[i] holds the instances of run i, so the two must grow
    // together.
    std::vector<std::vector<MeshInstance>> members;
    std::map<std::tuple<const Mesh*, uint32_t, int, bool, GLenum>, size_t> run_of;
    auto add = [&](const Drawn& d, bool opaque_pass) {
        const MeshItem& m = *d.item;
        const Mesh* mesh = &MeshOf(m.shape, d.segments);
        // The inverse transpose keeps normals at right angles to the surface under uneven scaling.
        // Stretched by 2 along x, the slope direction (1, -1, 0) becomes (2, -1, 0) and its normal
        // (1, 1, 0) becomes (0.5, 1, 0), whose dot product is still 0.
        MeshInstance instance{view_projection * m.model, m.model,
                              glm::transpose(glm::inverse(glm::mat3(m.model))), m.colour, m.rim};
        // A texture that cannot be found gives null, and the mesh is drawn in its plain colour.
        const Texture* texture = m.texture.empty() ? nullptr : PathTexture(m.texture);
        uint32_t texture_id = texture != nullptr ? texture->id : 0;
        int kind = (texture != nullptr ? kTextured : 0) | (m.rim != glm::vec3(0) ? kRim : 0);
        if (kind == 0 && IsFlatFaced(m.shape)) {
            kind = kFlat;
        }
        // Only the outside of a solid shape shows; a see-through one shows its far side too.
        bool cull = opaque_pass && IsClosed(m.shape);
        // Triangles are counter-clockwise seen from outside; whether the transform to the
        // screen mirrors decides which way round that looks there.
        GLenum front = glm::determinant(instance.mvp) < 0 ? GL_CCW : GL_CW;
        // Winding matters only when culling, so other meshes use a fixed value here and are not
        // split into separate runs by it.
        auto key = std::make_tuple(mesh, texture_id, kind, cull, cull ? front : GL_CCW);
        auto found = opaque_pass ? run_of.find(key) : run_of.end();
        if (found == run_of.end()) {
            // Has to overwrite. A see-through mesh opens a new run even if its key is known, and a
            // plain insert would keep the old index and put the instance into the earlier run.
            found = run_of.insert_or_assign(key, mesh_runs_.size()).first;
            mesh_runs_.push_back({mesh, texture_id, kind, cull, front, 0, 0});
            members.emplace_back();
        }
        members[found->second].push_back(instance);
    };
    for (const Drawn& d : opaque) {
        add(d, true);
    }
    // The index of the first see-through run, or the number of runs if there is none.
    size_t opaque_runs = mesh_runs_.size();
    run_of.clear();
    for (const Drawn& d : clear) {
        add(d, false);
    }
    // Lays the groups end to end so that each run is one stretch of the buffer: groups of 3, 1 and
    // 2 instances start at 0, 3 and 4.
    mesh_instances_.clear();
    for (size_t i = 0; i < mesh_runs_.size(); ++i) {
        mesh_runs_[i].first = static_cast<int>(mesh_instances_.size());
        mesh_runs_[i].count = static_cast<int>(members[i].size());
        mesh_instances_.insert(mesh_instances_.end(), members[i].begin(), members[i].end());
    }
    // Stays bound through the drawing loop, because PointInstances ties the attributes to whatever
    // buffer is bound. Binding a vertex array does not change this binding.
    glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh_instances_.size() * sizeof(MeshInstance)),
                 mesh_instances_.data(), GL_STREAM_DRAW);
    for (const Program& p : mesh_programs_) {
        glUseProgram(p.id);
        glUniform3fv(p.light, 1, glm::value_ptr(LightDirection()));
        glUniform3fv(p.eye, 1, glm::value_ptr(camera.position));
    }
    // These variables mirror the GL state to skip needless changes, so their starting values must
    // match what is really set on entry. The -1 matches no kind and makes the first run choose its
    // program.
    int program = -1;
    glActiveTexture(GL_TEXTURE0);
    bool culling = false;
    bool blending = true;
    GLenum culled_front = GL_CCW;
    glDepthMask(GL_TRUE);
    for (size_t i = 0; i < mesh_runs_.size(); ++i) {
        const MeshRun& run = mesh_runs_[i];
        // See-through meshes are still hidden by opaque ones but write no depth, so they do not
        // hide one another or the world quads that follow.
        if (i == opaque_runs) {
            glDepthMask(GL_FALSE);
        }
        // An opaque plain mesh's alpha is 1, so blending would only copy its colour.
        bool blend = i >= opaque_runs || (run.kind & kTextured) != 0;
        if (blend != blending) {
            blending = blend;
            (blending ? glEnable : glDisable)(GL_BLEND);
        }
        if (run.cull != culling) {
            culling = run.cull;
            (culling ? glEnable : glDisable)(GL_CULL_FACE);
        }
        // With glm's right-handed perspective matrix, an unmirrored model gives a negative
        // determinant and counter-clockwise fronts. Mirroring the model along one axis turns the
        // sign and asks for clockwise ones; otherwise its near side would be culled and its inside
        // shown.
        if (run.cull && run.front != culled_front) {
            culled_front = run.front;
            glFrontFace(culled_front);
        }
        if (run.kind != program) {
            program = run.kind;
            glUseProgram(mesh_programs_[program].id);
        }
        if ((run.kind & kTextured) != 0) {
            glBindTexture(GL_TEXTURE_2D, run.texture);
        }
        // Must be bound before PointInstances, which writes into the bound vertex array.
        glBindVertexArray(run.mesh->vao);
        PointInstances(run.first);
        glDrawElementsInstanced(GL_TRIANGLES, run.mesh->index_count, GL_UNSIGNED_INT, nullptr,
                                run.count);
        CountDraw(run.mesh->index_count / 3 * run.count);
    }
    // Puts back what DrawQuads and the next DrawWorld count on: quads are drawn blended and
    // without culling, whichever way round they face.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glFrontFace(GL_CCW);
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
}

// Adds world text and particles in the order the frame lists them, without sorting by distance.
void GlRenderer::AddWorldQuads(const WorldFrame& world, const Viewport& viewport) {
    if (!world.camera) {
        return;
    }
    const CameraView& camera = *world.camera;
    const glm::ivec4 whole(viewport.x, viewport.y, viewport.width, viewport.height);
    for (const WorldTextItem& t : world.texts) {
        const Texture* texture = TextTexture(t.text, kWorldTextPixels, 0);
        if (texture == nullptr) {
            continue;
        }
        // World units per texture pixel. A line height of 0.32 gives 0.005, so a texture 200
        // pixels wide spans 1 unit, half of it on each side of the model's origin.
        float k = t.line_height / static_cast<float>(kWorldTextPixels);
        float hw = static_cast<float>(texture->width) * k / 2;
        float hh = static_cast<float>(texture->height) * k / 2;
        auto at = [&](float x, float y) { return glm::vec3(t.model * glm::vec4(x, y, 0, 1)); };
        AddQuad({at(-hw, -hh), at(hw, -hh), at(hw, hh), at(-hw, hh)}, {0, 0, 1, 1}, t.colour,
                *texture, false, true, whole);
    }
    for (const ParticleItem& p : world.particles) {
        // Spanned by the camera's own axes, the square faces the viewer from wherever it is seen.
        // `size` is its full side, so each axis gets half.
        glm::vec3 r = camera.right * (p.size / 2);
        glm::vec3 u = camera.up * (p.size / 2);
        AddQuad({p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u},
                {0, 0, 1, 1}, p.colour, disc_, false, true, whole);
    }
}

// Turns UI items into quads in list order, so later items cover earlier ones. With no view
// rectangle it adds nothing.
void GlRenderer::AddUiQuads(const UiFrame& ui, const Viewport& viewport) {
    if (!ui.view_rect) {
        return;
    }
    // Holds left, bottom, right and top, in UI units.
    const glm::vec4 view = *ui.view_rect;
    float view_w = view.z - view.x, view_h = view.w - view.y;
    // Written as a negated test so that NaN is turned away along with zero and negative sizes.
    if (!(view_w > 0) || !(view_h > 0)) {
        return;
    }
    ui_projection_ = glm::ortho(view.x, view.z, view.y, view.w, -1.0f, 1.0f);
    // Taken from the height and used for widths too, so text keeps its proportions. A 1080 pixel
    // viewport showing 10 units gives 108.
    float pixels_per_unit = static_cast<float>(viewport.height) / view_h;
    for (const UiItem& item : ui.items) {
        int sx = viewport.x, sy = viewport.y, sw = viewport.width, sh = viewport.height;
        // glScissor takes framebuffer pixels, so the clip is mapped from UI units and cut to the
        // viewport. For a view from -8 to 8 on a 1600 pixel viewport at x = 0, a clip edge at -4
        // lands on pixel 400. Both count y upwards, so no flip is needed.
        if (item.clip) {
            auto to_x = [&](float x) {
                return static_cast<float>(viewport.x) +
                       (x - view.x) / view_w * static_cast<float>(viewport.width);
            };
            auto to_y = [&](float y) {
                return static_cast<float>(viewport.y) +
                       (y - view.y) / view_h * static_cast<float>(viewport.height);
            };
            int x0 = std::max(viewport.x, static_cast<int>(std::lround(to_x(item.clip->x))));
            int y0 = std::max(viewport.y, static_cast<int>(std::lround(to_y(item.clip->y))));
            int x1 = std::min(viewport.x + viewport.width,
                              static_cast<int>(std::lround(to_x(item.clip->z))));
            int y1 = std::min(viewport.y + viewport.height,
                              static_cast<int>(std::lround(to_y(item.clip->w))));
            // Nothing of the item can show. Skipping it also keeps negative sizes from reaching
            // glScissor, which rejects them.
            if (x1 <= x0 || y1 <= y0) {
                continue;
            }
            sx = x0, sy = y0, sw = x1 - x0, sh = y1 - y0;
        }
        const glm::ivec4 scissor(sx, sy, sw, sh);
        auto flat = [](glm::vec2 p) { return glm::vec3(p, 0); };
        std::array<glm::vec3, 4> corners = {flat(item.corners[0]), flat(item.corners[1]),
                                            flat(item.corners[2]), flat(item.corners[3])};
        switch (item.kind) {
            case UiItemKind::Fill:
                AddQuad(corners, {0, 0, 1, 1}, item.colour, white_, item.gray, false, scissor);
                break;
            case UiItemKind::Disc:
                AddQuad(corners, {0, 0, 1, 1}, item.colour, disc_, false, false, scissor);
                break;
            case UiItemKind::Image:
                if (const Texture* texture = ImageTexture(item)) {
                    AddQuad(corners, item.uv, item.colour, *texture, item.gray, false, scissor);
                }
                break;
            case UiItemKind::Text: {
                // Rendered at its size on the screen, so it is not stretched: 0.5 units at 108
                // pixels per unit is 54 pixels. A new viewport height can therefore ask for new
                // textures, and the old ones age out.
                int size = static_cast<int>(std::lround(item.font_size * pixels_per_unit));
                // Rounded up and one more, so rounding cannot make the wrap narrower than asked:
                // 3.2 units at 108 is 345.6, which becomes 347. Zero stands for no wrap width.
                int wrap = item.wrap_width > 0
                               ? static_cast<int>(std::ceil(item.wrap_width * pixels_per_unit)) + 1
                               : 0;
                const Texture* texture = TextTexture(item.text, size, wrap);
                if (texture == nullptr) {
                    break;
                }
                // The corners give text its middle only. The quad is upright and takes its size
                // from the texture, whatever the item's own width, height or turn.
                glm::vec2 centre = (item.corners[0] + item.corners[2]) * 0.5f;
                float hw = static_cast<float>(texture->width) / pixels_per_unit / 2;
                float hh = static_cast<float>(texture->height) / pixels_per_unit / 2;
                auto text_at = [&](glm::vec2 c, const glm::vec4& colour) {
                    AddQuad({glm::vec3(c.x - hw, c.y - hh, 0),
                             {c.x + hw, c.y - hh, 0},
                             {c.x + hw, c.y + hh, 0},
                             {c.x - hw, c.y + hh, 0}},
                            {0, 0, 1, 1}, colour, *texture, false, false, scissor);
                };
                // The effect copies go first, to lie beneath the text itself. They share its
                // texture and scissor, so they all join one run.
                for (glm::vec2 offset : item.effect_offsets) {
                    text_at(centre + offset, item.effect_colour);
                }
                text_at(centre, item.colour);
                break;
            }
        }
    }
}

// Draws the frame into a temporary framebuffer and returns the pixels, or an empty image if the
// size is not positive or the framebuffer cannot be used. It goes through Draw, so it advances the
// draw counter and replaces the counts like a frame on the window.
Image GlRenderer::Capture(const WorldFrame& world, const UiFrame& ui, glm::ivec2 framebuffer,
                          const Viewport& viewport) {
    if (framebuffer.x <= 0 || framebuffer.y <= 0) {
        return {};
    }
    GLuint fbo = 0, colour = 0, depth = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, framebuffer.x, framebuffer.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    // The new framebuffer has no depth of its own, and without this the meshes would not hide one
    // another.
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, framebuffer.x, framebuffer.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    Image image;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        Draw(world, ui, framebuffer, viewport);
        // Must come before the window's framebuffer is bound again, as it reads from whichever one
        // is bound.
        image = ReadPixels(framebuffer);
    } else {
        engine::log::Error("screen: cannot draw off the window for a capture");
    }
    // Binds the window's framebuffer, not whichever one was bound before the call.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(1, &depth);
    glDeleteRenderbuffers(1, &colour);
    glDeleteFramebuffers(1, &fbo);
    return image;
}

// Reads the bound framebuffer. GL hands over the bottom row first and Image keeps the top row
// first, so the rows are turned over, the reverse of what MakeTexture does.
Image GlRenderer::ReadPixels(glm::ivec2 framebuffer) const {
    Image image(framebuffer.x, framebuffer.y);
    if (image.empty()) {
        return image;
    }
    std::vector<uint8_t> rows(image.rgba.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, framebuffer.x, framebuffer.y, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    size_t row = static_cast<size_t>(framebuffer.x) * 4;
    for (int y = 0; y < framebuffer.y; ++y) {
        std::copy_n(&rows[static_cast<size_t>(framebuffer.y - 1 - y) * row], row,
                    &image.rgba[static_cast<size_t>(y) * row]);
    }
    // Alpha is the fourth byte of each pixel, so the loop visits bytes 3, 7, 11 and so on.
    for (size_t i = 3; i < image.rgba.size(); i += 4) {
        image.rgba[i] = 255;  // the screen is opaque, whatever the blending left in alpha
    }
    return image;
}

}  // namespace display
