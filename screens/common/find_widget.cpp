#include "screens/common/find_widget.h"

#include "core/windows/qx_window_pointer.h"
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

}  // namespace screens
