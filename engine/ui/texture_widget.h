#pragma once

#include <memory>
#include <string>

#include "engine/texture.h"
#include "engine/ui/atlas.h"
#include "engine/ui/widget.h"

namespace engine::ui {

// A widget showing a whole texture (not an atlas sprite), named by its texture path, with an
// optional material and the part of the texture shown. Main thread only.
class TextureWidget : public Widget {
  public:
    std::string texture;
    // A texture made at run time (from a file); shown instead of `texture` when set.
    std::shared_ptr<const Texture> main_texture;
    std::shared_ptr<Material> material;
    // The part of the texture shown, in texture space: (x, y, width, height).
    glm::vec4 uv_rect{0, 0, 1, 1};
};

}  // namespace engine::ui
