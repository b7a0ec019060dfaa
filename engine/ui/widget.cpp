#include "engine/ui/widget.h"

#include <algorithm>

#include "engine/scene_object.h"
#include "engine/ui/panel.h"

namespace engine::ui {

void Widget::SetAlpha(float alpha) {
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    if (color.a != alpha) {
        color.a = alpha;
        MarkChanged();
    }
}

float Widget::FinalAlpha() const {
    const Panel* p = panel();
    return color.a * (p != nullptr ? p->FinalAlpha() : 1.0f);
}

Panel* Widget::panel() const {
    return object().GetComponentInParent<Panel>();
}

glm::vec4 Widget::WorldRect() const {
    return WorldRectOf(object(), {width, height});
}

glm::vec4 WorldRectOf(const SceneObject& object, glm::vec2 size) {
    const Transform& t = object.transform();
    glm::vec3 centre = t.Position();
    glm::vec3 scale = t.LossyScale();
    float hx = std::abs(size.x * scale.x) * 0.5f;
    float hy = std::abs(size.y * scale.y) * 0.5f;
    return {centre.x - hx, centre.y - hy, centre.x + hx, centre.y + hy};
}

}  // namespace engine::ui
