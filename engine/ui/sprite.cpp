/*
 * Finds a named sprite in an atlas and keeps the result until the name or atlas changes, adjusting
 * the name by variant suffix and language code on the way. Awake settles the variant, the size and
 * then the language name. Gray mode swaps just the material for one from a shared gray atlas, and
 * ResetOriginAtlas undoes it by setting the remembered atlas again. The hooks into the program
 * come from one environment that the sprites share.
 */
#include "engine/ui/sprite.h"

#include <string>

#include "engine/scene_object.h"

namespace engine::ui {

namespace {

std::string Call(const std::function<std::string()>& fn) {
    return fn ? fn() : std::string();
}

bool ContainsText(const std::string& text) {
    return text.find("_Text_") != std::string::npos;
}

}  // namespace

SpriteEnvironment& Sprite::Environment() {
    static SpriteEnvironment environment;
    return environment;
}

void Sprite::SetAtlas(std::shared_ptr<Atlas> atlas) {
    atlas_ = std::move(atlas);
    material_ = atlas_ != nullptr ? atlas_->sprite_material : nullptr;
    DropSpriteData();
}

bool Sprite::VariantMode() const {
    const auto& env = Environment();
    return env.game_running && env.variant_mode && env.variant_mode();
}

void Sprite::DropSpriteData() {
    sprite_data_ = nullptr;
    sprite_set_ = false;
    MarkChanged();
}

const AtlasSprite* Sprite::GetAtlasSprite() {
    // The flag, not the pointer, tells whether the lookup was done, so a name the atlas lacks is
    // not searched for again on each call.
    if (!sprite_set_) {
        sprite_data_ = atlas_ != nullptr ? atlas_->Find(sprite_name_) : nullptr;
        sprite_set_ = true;
    }
    return sprite_data_;
}

void Sprite::MakePixelPerfect() {
    if (const AtlasSprite* s = GetAtlasSprite()) {
        width = static_cast<float>(s->width);
        height = static_cast<float>(s->height);
        MarkChanged();
    }
}

void Sprite::SetSpriteName(std::string_view name) {
    if (name.empty()) {
        if (!sprite_name_.empty()) {
            sprite_name_.clear();
            DropSpriteData();
        }
        return;
    }
    if (name == sprite_name_) {
        return;
    }
    if (!VariantMode()) {
        sprite_name_ = name;
        DropSpriteData();
        return;
    }
    std::string chosen(name);
    std::string suffix = Call(Environment().variant_suffix);
    // With suffix "_b", "icon" becomes "icon_b" if the atlas holds that sprite and otherwise stays
    // "icon".
    if (!suffix.empty() && atlas_ != nullptr && atlas_->Find(chosen + suffix) != nullptr) {
        chosen += suffix;
    }
    sprite_name_ = chosen;
    // MakePixelPerfect reads the cached sprite, so the cache is marked stale first; otherwise the
    // widget could take the old sprite's size.
    sprite_set_ = false;
    if (m_isAutoSnap || (atlas_ != nullptr && atlas_->sprite_material &&
                         ContainsText(atlas_->sprite_material->name))) {
        MakePixelPerfect();
    }
    DropSpriteData();
}

void Sprite::Awake() {
    if (m_orginAtlas == nullptr) {
        m_orginAtlas = atlas_;
    }
    if (VariantMode()) {
        std::string suffix = Call(Environment().variant_suffix);
        if (!suffix.empty() && atlas_ != nullptr && atlas_->kind == AtlasKind::Component &&
            atlas_->Find(sprite_name_ + suffix) != nullptr) {
            sprite_name_ += suffix;
            sprite_set_ = false;
        }
    }
    if (m_isAutoSnap ||
        (atlas_ != nullptr && atlas_->kind == AtlasKind::Component && ContainsText(atlas_->name))) {
        MakePixelPerfect();
    }
    std::string code = Call(Environment().language_code);
    if (m_isMultiingual && !code.empty()) {
        // A sprite "menu" with code "en" asks for "menu_en".
        SetSpriteName(sprite_name_ + "_" + code);
    }
}

void Sprite::SetGray() {
    const auto& env = Environment();
    if (m_grayAtlas == nullptr && atlas_ != nullptr && atlas_->kind == AtlasKind::Asset) {
        std::string gray_name = atlas_->name + "_gray";
        m_grayAtlas = env.find_gray_atlas ? env.find_gray_atlas(gray_name) : nullptr;
        if (m_orginAtlas == nullptr) {
            m_orginAtlas = atlas_;
        }
        if (m_grayAtlas == nullptr) {
            auto gray = atlas_->Clone();
            gray->name = gray_name;
            // The gray shader goes on a new material that borrows the texture, which leaves the
            // original atlas's material as it was.
            auto material = std::make_shared<Material>();
            material->name = gray_name;
            material->shader = env.gray_shader;
            if (atlas_->sprite_material != nullptr) {
                material->main_texture = atlas_->sprite_material->main_texture;
            }
            gray->sprite_material = std::move(material);
            if (env.add_gray_atlas) {
                // Must come before the move below, which leaves `gray` null.
                env.add_gray_atlas(gray);
            }
            m_grayAtlas = std::move(gray);
        }
    }
    if (m_grayAtlas != nullptr) {
        // atlas_ stays the original, so sprite names and cached data still resolve there.
        material_ = m_grayAtlas->sprite_material;
        MarkChanged();
    }
}

void Sprite::ResetOriginAtlas() {
    if (m_orginAtlas != nullptr) {
        SetAtlas(m_orginAtlas);
    }
}

}  // namespace engine::ui
