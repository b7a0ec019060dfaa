#include "core/windows/qx_window_pointer.h"

#include "core/windows/qx_ui_window_mgr.h"
#include "engine/scene_object.h"
#include "engine/ui/ui_camera.h"

namespace core {

engine::SceneObject* QxFindWindowWidget(QxWindowID id, std::string_view path) {
    QxUIWindowMgr* mgr = QxUIWindowMgr::SharedInstance();
    if (mgr == nullptr) {
        return nullptr;
    }
    QxBaseWindow* window = mgr->GetWindow(static_cast<int>(id));
    if (window == nullptr) {
        window = mgr->GetHighPriorityWindow(id);
    }
    if (window == nullptr) {
        window = mgr->GetLowPriorityWindow(id);
    }
    return window != nullptr ? window->object().FindChild(path) : nullptr;
}

bool QxTapWindowWidget(QxWindowID id, std::string_view path) {
    engine::SceneObject* widget = QxFindWindowWidget(id, path);
    QxUIWindowMgr* mgr = QxUIWindowMgr::SharedInstance();
    engine::ui::UiCamera* camera = mgr != nullptr ? mgr->camera() : nullptr;
    return widget != nullptr && camera != nullptr && camera->TapObject(*widget);
}

bool QxDragWindowWidget(QxWindowID id, std::string_view path, glm::vec2 screen_delta, int frames) {
    engine::SceneObject* widget = QxFindWindowWidget(id, path);
    QxUIWindowMgr* mgr = QxUIWindowMgr::SharedInstance();
    engine::ui::UiCamera* camera = mgr != nullptr ? mgr->camera() : nullptr;
    return widget != nullptr && camera != nullptr &&
           camera->DragObject(*widget, screen_delta, frames);
}

}  // namespace core
