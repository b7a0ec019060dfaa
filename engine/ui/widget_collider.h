#pragma once

#include <glm/glm.hpp>

#include "engine/component.h"

namespace engine::ui {

// The box that makes an object touchable: size in local units, centred on the object. A size
// of zero takes the size of the widget on the same object. Only enabled colliders of active
// objects take touches. Main thread only.
class WidgetCollider : public Component {
  public:
    glm::vec3 size{0.0f};

    // The touchable size in local units (the widget's size when `size` is zero).
    glm::vec2 TouchSize() const;
};

}  // namespace engine::ui
