#include "engine/ui/widget.h"

#include <algorithm>
#include <vector>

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

std::pair<int, int> DrawDepth(const Widget& widget) {
    const Panel* panel = widget.panel();
    return {panel != nullptr ? panel->depth : 0, widget.depth};
}

bool DrawnLaterInHierarchy(const SceneObject& a, const SceneObject& b) {
    // The chains from the roots down to each object; they part where the walk reaches one of
    // them first through an earlier sibling, or one object is the other's ancestor.
    std::vector<const SceneObject*> pathA;
    std::vector<const SceneObject*> pathB;
    for (const SceneObject* o = &a; o != nullptr; o = o->parent()) {
        pathA.push_back(o);
    }
    for (const SceneObject* o = &b; o != nullptr; o = o->parent()) {
        pathB.push_back(o);
    }
    auto ia = pathA.rbegin();
    auto ib = pathB.rbegin();
    while (ia != pathA.rend() && ib != pathB.rend() && *ia == *ib) {
        ++ia;
        ++ib;
    }
    if (ia == pathA.rend()) {
        return false;  // a is b or one of its ancestors: visited first
    }
    if (ib == pathB.rend()) {
        return true;  // b is an ancestor of a
    }
    return (*ia)->SiblingIndex() > (*ib)->SiblingIndex();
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
