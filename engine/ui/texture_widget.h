#pragma once

#include <memory>
#include <string>

#include "engine/ui/atlas.h"
#include "engine/ui/widget.h"

namespace engine::ui {

// A widget showing a whole texture (not an atlas sprite), named by its texture path, with an
// optional material. Main thread only.
class TextureWidget : public Widget {
  public:
    std::string texture;
    std::shared_ptr<Material> material;
};

}  // namespace engine::ui
