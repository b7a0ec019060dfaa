#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/texture.h"

namespace engine::ui {

// What a widget is drawn with: a shader name and the name of its main texture. Plain data.
struct Material {
    std::string name;
    std::string shader;
    std::string main_texture;
};

// One sprite of an atlas: its name, pixel size and place in the atlas texture (pixels from
// the texture's top-left corner).
struct AtlasSprite {
    std::string name;
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
};

// The two kinds of atlas the toolkit knows: a stand-alone asset, and the older kind that lives
// as a component on a scene object. Both offer a sprite material and sprites by name.
enum class AtlasKind { Asset, Component };

// A sprite atlas: a named set of sprites sharing one material, optionally forwarding to a
// replacement atlas. Shared through std::shared_ptr by every widget that draws from it.
// Main thread only.
class Atlas {
  public:
    std::string name;
    AtlasKind kind = AtlasKind::Asset;
    std::shared_ptr<Material> sprite_material;
    // The atlas texture, when it was loaded from an atlas file whose texture exists.
    std::shared_ptr<const Texture> texture;
    std::shared_ptr<Atlas> replacement;
    std::map<std::string, AtlasSprite, std::less<>> sprites;

    // The sprite named `sprite_name`, or nullptr.
    const AtlasSprite* Find(std::string_view sprite_name) const;
    // A copy with the same sprites and material (the material shared) and no replacement.
    std::shared_ptr<Atlas> Clone() const;
};

// The atlases the UI can name, by atlas name. Main thread only.
class AtlasLibrary {
  public:
    static AtlasLibrary& Global();

    // Adds or replaces the atlas under its name.
    void Add(std::shared_ptr<Atlas> atlas);
    // The atlas named `name`, or nullptr.
    std::shared_ptr<Atlas> Find(std::string_view name) const;
    void Clear() { atlases_.clear(); }

  private:
    std::map<std::string, std::shared_ptr<Atlas>, std::less<>> atlases_;
};

}  // namespace engine::ui
