#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"

namespace engine {
class Scene;
}

namespace engine::ui {

class WidgetColliderSet;

// The box that makes an object touchable: size in local units, centred on the object. A size
// of zero takes the size of the widget on the same object. Only enabled colliders of active
// objects take touches. Main thread only.
class WidgetCollider : public Component {
  public:
    glm::vec3 size{0.0f};

    // The touchable size in local units (the widget's size when `size` is zero).
    glm::vec2 TouchSize() const;

    // The colliders of `scene` that are enabled on active objects and not being destroyed, in
    // no particular order: what a touch looks through, without a walk over every component.
    static std::vector<WidgetCollider*> Enabled(Scene& scene);

  private:
    void OnEnable() override;
    void OnDisable() override;

    std::shared_ptr<WidgetColliderSet> set_;  // while enabled
};

}  // namespace engine::ui
