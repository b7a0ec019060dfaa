/*
 * Finds sprites and atlases by name, giving nullptr for an unknown one; a sprite lookup does not
 * go on to `replacement`.
 */
#include "engine/ui/atlas.h"

namespace engine::ui {

const AtlasSprite* Atlas::Find(std::string_view sprite_name) const {
    auto it = sprites.find(sprite_name);
    return it != sprites.end() ? &it->second : nullptr;
}

std::shared_ptr<Atlas> Atlas::Clone() const {
    auto copy = std::make_shared<Atlas>(*this);
    copy->replacement = nullptr;
    return copy;
}

AtlasLibrary& AtlasLibrary::Global() {
    static AtlasLibrary library;
    return library;
}

void AtlasLibrary::Add(std::shared_ptr<Atlas> atlas) {
    if (atlas != nullptr) {
        // Copied before the atlas is moved. The entry keeps this key even if the atlas is renamed
        // later.
        std::string key = atlas->name;
        atlases_[key] = std::move(atlas);
    }
}

std::shared_ptr<Atlas> AtlasLibrary::Find(std::string_view name) const {
    auto it = atlases_.find(name);
    return it != atlases_.end() ? it->second : nullptr;
}

}  // namespace engine::ui
