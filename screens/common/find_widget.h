#pragma once

#include <string_view>

#include <glm/glm.hpp>

#include "engine/handle.h"
#include "engine/scene_object.h"

namespace engine::ui {
class ProgressBar;
}  // namespace engine::ui

namespace screens {

// The widget named `name` below `root` (root excluded), by the one rule the scripts use too
// (core::QxFindWidgetBelow): a path of names, or a bare name found anywhere below, the first
// shown one depth first, else the first hidden one; nullptr when there is none.
engine::SceneObject* FindWidget(const engine::SceneObject& root, std::string_view name);

// The same, as a handle (empty when there is none).
inline engine::Handle<engine::SceneObject> WidgetOf(const engine::SceneObject& root,
                                                    std::string_view name) {
    engine::SceneObject* found = FindWidget(root, name);
    return found != nullptr ? found->handle() : engine::Handle<engine::SceneObject>();
}

// A component of type T on the widget named `name` below `root`, as a handle.
template <class T>
engine::Handle<T> WidgetPartOf(const engine::SceneObject& root, std::string_view name) {
    engine::SceneObject* found = FindWidget(root, name);
    return engine::HandleOf(found != nullptr ? found->GetComponent<T>() : nullptr);
}

// Gives a bar that has no foreground its child "Foreground"'s widget as the fill, the way the
// layouts author a bar's fill; nothing for a null bar, a bar with a foreground or without
// such a child.
void LinkBarFill(engine::ui::ProgressBar* bar);

// Where `widget` stands in the space of its window (the nearest ancestor that is a window, or
// else its topmost ancestor): the point to hand to another window, such as the coin burst's
// start, since the windows share one space. A widget below a group of its window is not at its
// own local position there.
glm::vec3 PositionInWindow(const engine::SceneObject& widget);

}  // namespace screens
