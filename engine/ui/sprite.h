#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/atlas.h"
#include "engine/ui/widget.h"

namespace engine::ui {

// What the sprite widget asks of the program around it; every member may be left empty.
// Set once at start-up, main thread only.
struct SpriteEnvironment {
    // True while sprite names take the variant suffix (e.g. a review build).
    std::function<bool()> variant_mode;
    // The variant suffix appended to sprite names in variant mode.
    std::function<std::string()> variant_suffix;
    // The language code of multilingual sprites ("" for none).
    std::function<std::string()> language_code;
    // The shared store of gray atlas copies: lookup by atlas name, and adding a new copy.
    std::function<std::shared_ptr<Atlas>(std::string_view)> find_gray_atlas;
    std::function<void(std::shared_ptr<Atlas>)> add_gray_atlas;
    // The shader of gray atlas copies.
    std::string gray_shader = "UI/Transparent Gray";
    // False in tools that edit templates rather than run the game.
    bool game_running = true;
};

// A widget showing one sprite of an atlas. Besides the sprite name it can snap to the sprite's
// pixel size, pick a language variant of its sprite, and show itself gray from a shared gray
// copy of its atlas (SetGray / ResetOriginAtlas). Main thread only.
class Sprite : public Widget {
  public:
    static SpriteEnvironment& Environment();

    // Snap to the sprite's pixel size (see Awake and SetSpriteName).
    bool m_isAutoSnap = false;
    // The sprite has language variants named "<name>_<code>".
    bool m_isMultiingual = false;
    // The atlas before gray mode, and the gray copy in use once made.
    std::shared_ptr<Atlas> m_orginAtlas;
    std::shared_ptr<Atlas> m_grayAtlas;

    const std::shared_ptr<Atlas>& atlas() const { return atlas_; }
    // Sets the atlas and takes its sprite material.
    void SetAtlas(std::shared_ptr<Atlas> atlas);
    const std::shared_ptr<Material>& material() const { return material_; }

    const std::string& spriteName() const { return sprite_name_; }
    // Changes the sprite; the same name again changes nothing. In variant mode the name with
    // the variant suffix is used when the atlas holds it.
    void SetSpriteName(std::string_view name);
    // The current sprite of the atlas, or nullptr when the atlas has none of that name.
    const AtlasSprite* GetAtlasSprite();
    // Takes the sprite's pixel size; nothing when there is no sprite.
    void MakePixelPerfect();

    // Draws from the gray copy of an asset-kind atlas ("<atlas>_gray"), made once and shared.
    void SetGray();
    // Goes back to the atlas remembered before gray mode; nothing when none is remembered.
    void ResetOriginAtlas();

  private:
    void Awake() override;
    bool VariantMode() const;
    void DropSpriteData();

    std::shared_ptr<Atlas> atlas_;
    std::shared_ptr<Material> material_;
    std::string sprite_name_;
    const AtlasSprite* sprite_data_ = nullptr;
    bool sprite_set_ = false;
};

}  // namespace engine::ui
