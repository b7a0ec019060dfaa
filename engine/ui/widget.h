#pragma once

#include <cstdint>
#include <utility>

#include <glm/glm.hpp>

#include "engine/component.h"

namespace engine {
class SceneObject;
}

namespace engine::ui {

class Panel;

// A rectangle of the UI drawn at its object's position (centre pivot): size in local units,
// depth within its panel, tint colour. Widgets keep a change counter that a drawing front end
// uses to rebuild them; headless it tells how often a widget was redrawn. Main thread only.
class Widget : public Component {
  public:
    float width = 100;
    float height = 100;
    int depth = 0;
    glm::vec4 color{1.0f};

    float alpha() const { return color.a; }
    void SetAlpha(float alpha);
    // The widget's alpha times the alpha of every panel above it.
    float FinalAlpha() const;
    // The nearest panel on this object or above it, or nullptr.
    Panel* panel() const;

    // The widget's rectangle in world space: (min x, min y, max x, max y).
    glm::vec4 WorldRect() const;

    // Marks the widget changed so that it is redrawn.
    void MarkChanged() { ++change_count_; }
    uint64_t change_count() const { return change_count_; }

  private:
    uint64_t change_count_ = 0;
};

// The order the UI is drawn in, which is also the order a touch sees: widgets by the depth of
// their panel (0 without one), then by their own depth; a larger pair is drawn later, over the
// smaller. Widgets with the same pair are drawn in hierarchy order (DrawnLaterInHierarchy).
std::pair<int, int> DrawDepth(const Widget& widget);
// True when `a` comes after `b` in a depth-first walk of the scene (roots, then each object's
// children in order, an object before its children): drawn over it when their depths tie.
// False for the same object.
bool DrawnLaterInHierarchy(const SceneObject& a, const SceneObject& b);

// The world rectangle (min x, min y, max x, max y) of a local box of `size` centred on `object`.
glm::vec4 WorldRectOf(const SceneObject& object, glm::vec2 size);

}  // namespace engine::ui
