#pragma once

#include <memory>
#include <string>

#include "engine/texture.h"
#include "engine/ui/atlas.h"
#include "engine/ui/widget.h"

namespace engine::ui {

// A widget showing a whole texture (not an atlas sprite): the texture loaded into it, or else
// the one named by its texture path, with an optional material and the part of the texture
// shown. Main thread only.
class TextureWidget : public Widget {
  public:
    std::string texture;
    // A texture made at run time (from a file); shown instead of `texture` when set.
    std::shared_ptr<const Texture> main_texture;
    std::shared_ptr<Material> material;
    // The part of the texture shown, in texture space: (x, y, width, height).
    glm::vec4 uv_rect{0, 0, 1, 1};

    // The texture shown in place of the path's, shared with whoever else holds it; null when
    // none was set.
    const std::shared_ptr<const Texture>& main_texture() const { return main_texture_; }
    // Shows `loaded` (null: back to the path's texture) and marks the widget changed.
    void SetMainTexture(std::shared_ptr<const Texture> loaded) {
        main_texture_ = std::move(loaded);
        MarkChanged();
    }

  private:
    std::shared_ptr<const Texture> main_texture_;
};

}  // namespace engine::ui
