#include "engine/ui/widget_collider.h"

#include "engine/scene_object.h"
#include "engine/ui/widget.h"

namespace engine::ui {

glm::vec2 WidgetCollider::TouchSize() const {
    if (size.x != 0 || size.y != 0) {
        return {size.x, size.y};
    }
    if (const Widget* w = object().GetComponent<Widget>()) {
        return {w->width, w->height};
    }
    return {0, 0};
}

}  // namespace engine::ui
