/*
 * Finds widgets by name, completes progress bars and converts a widget's place into its window's
 * space.
 */
#include "screens/common/find_widget.h"

#include "core/windows/qx_base_window.h"
#include "core/windows/qx_window_pointer.h"
#include "engine/transform.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/widget.h"

namespace screens {

engine::SceneObject* FindWidget(const engine::SceneObject& root, std::string_view name) {
    return core::QxFindWidgetBelow(root, name);
}

void LinkBarFill(engine::ui::ProgressBar* bar) {
    if (bar == nullptr || bar->foreground.Get() != nullptr) {
        return;
    }
    if (engine::SceneObject* fill = bar->object().FindChild("Foreground")) {
        bar->foreground = engine::HandleOf(fill->GetComponent<engine::ui::Widget>());
    }
}

glm::vec3 PositionInWindow(const engine::SceneObject& widget) {
    const engine::SceneObject* window = &widget;
    while (window->parent() != nullptr && window->GetComponent<core::QxBaseWindow>() == nullptr) {
        window = window->parent();
    }
    // For the window itself or a topmost object, converting its position into its own space would
    // give zero, so its local position is used.
    if (window == &widget) {
        return widget.transform().local_position();
    }
    // With no scale or rotation, a widget at (10, 0, 0) in a group at (100, 50, 0) gives (110, 50,
    // 0).
    return window->transform().InverseTransformPoint(widget.transform().Position());
}

}  // namespace screens
