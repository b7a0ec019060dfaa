#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

namespace engine {

// The id of a material property name: the same name gives the same id for the life of the
// process. Main thread only.
int PropertyToId(std::string_view name);

// A material as state: a shader name, and colour, float and texture properties by name
// (textures are resource paths). Headless nothing is drawn; the windowed front end reads
// this. Copyable: a renderer's own material is a copy of the shared one. Main thread only.
class Material {
  public:
    static constexpr const char* kMainTexture = "_MainTex";
    static constexpr const char* kMainColor = "_Color";

    Material() = default;
    explicit Material(std::string shader) : shader_(std::move(shader)) {}

    const std::string& shader() const { return shader_; }
    void SetShader(std::string shader) { shader_ = std::move(shader); }

    void SetColor(std::string_view name, const glm::vec4& colour);
    void SetColor(int id, const glm::vec4& colour);
    // The colour, or opaque white when it was never set.
    glm::vec4 GetColor(std::string_view name) const;
    glm::vec4 GetColor(int id) const;
    void SetFloat(std::string_view name, float value);
    void SetFloat(int id, float value);
    // The value, or 0 when it was never set.
    float GetFloat(std::string_view name) const;
    float GetFloat(int id) const;
    void SetTexture(std::string_view name, std::string resource_path);
    // The texture's resource path, or "" when none is set.
    const std::string& GetTexture(std::string_view name) const;
    // A texture's placement: offset and scale in texture space (defaults (0, 0) and (1, 1)).
    void SetTextureOffset(std::string_view name, const glm::vec2& offset);
    glm::vec2 GetTextureOffset(std::string_view name) const;
    void SetTextureScale(std::string_view name, const glm::vec2& scale);
    glm::vec2 GetTextureScale(std::string_view name) const;
    // True when a property of that name was set, of any kind.
    bool HasProperty(std::string_view name) const;

    // The main texture and colour.
    void SetMainTexture(std::string resource_path) {
        SetTexture(kMainTexture, std::move(resource_path));
    }
    const std::string& main_texture() const { return GetTexture(kMainTexture); }
    glm::vec4 color() const { return GetColor(kMainColor); }
    void SetMainColor(const glm::vec4& colour) { SetColor(kMainColor, colour); }

  private:
    std::string shader_;
    std::map<int, glm::vec4> colours_;
    std::map<int, float> floats_;
    std::map<int, std::string> textures_;
    std::map<int, glm::vec2> texture_offsets_;
    std::map<int, glm::vec2> texture_scales_;
};

}  // namespace engine
