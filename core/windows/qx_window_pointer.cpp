/*
 * Lists the open windows from top to bottom, finds widgets inside them by name or path, and queues
 * headless taps and drags on those widgets. The functions keep no state of their own: they ask the
 * shared window manager on each call and give an empty result, nullptr or false when there is
 * none. Taps and drags first resolve the widget, then hand it to the manager's UI camera.
 */
#include "core/windows/qx_window_pointer.h"

#include "core/windows/qx_ui_window_mgr.h"
#include "engine/scene_object.h"
#include "engine/ui/ui_camera.h"

namespace core {
namespace {

// The windows under a cached layer's root that are shown, the one placed last first.
void ShownUnder(const engine::SceneObject* root, std::vector<QxBaseWindow*>& out) {
    // QxOpenWindows passes the layer roots on unchecked, so a missing root has to count as an
    // empty layer here.
    if (root == nullptr) {
        return;
    }
    const auto& children = root->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        QxBaseWindow* window = (*it)->GetComponent<QxBaseWindow>();
        if (window != nullptr && !(*it)->IsDestroying() && (*it)->active_in_hierarchy()) {
            out.push_back(window);
        }
    }
}

// Depth first below `object`: the first object named `name`, preferring shown ones.
void FindNamed(const engine::SceneObject& object, std::string_view name,
               engine::SceneObject*& shown, engine::SceneObject*& hidden) {
    // A match is tested before its own children, so a shown parent wins over a descendant of the
    // same name. With a hidden "Btn" in the first branch and a shown one in the second, the shown
    // one wins.
    for (engine::SceneObject* child : object.children()) {
        if (child->name() == name && !child->IsDestroying()) {
            if (child->active_in_hierarchy()) {
                shown = child;
                return;
            }
            // Only the first hidden match is kept; the search goes on in case a shown one follows.
            if (hidden == nullptr) {
                hidden = child;
            }
        }
        FindNamed(*child, name, shown, hidden);
        if (shown != nullptr) {
            return;
        }
    }
}

}  // namespace

std::vector<QxBaseWindow*> QxOpenWindows() {
    std::vector<QxBaseWindow*> open;
    QxUIWindowMgr* mgr = QxUIWindowMgr::SharedInstance();
    if (mgr == nullptr) {
        return open;
    }
    ShownUnder(mgr->highRoot(), open);
    std::vector<QxBaseWindow*> normal = mgr->NormalWindows();
    // Only windows being destroyed are dropped. Testing for active objects, as ShownUnder does,
    // could lose covered windows that are still open.
    for (auto it = normal.rbegin(); it != normal.rend(); ++it) {
        if (!(*it)->object().IsDestroying()) {
            open.push_back(*it);
        }
    }
    ShownUnder(mgr->lowRoot(), open);
    return open;
}

QxBaseWindow* QxOpenWindow(int32_t id) {
    for (QxBaseWindow* window : QxOpenWindows()) {
        if (window->m_wndID == id) {
            return window;
        }
    }
    return nullptr;
}

engine::SceneObject* QxFindWidgetBelow(const engine::SceneObject& root, std::string_view widget) {
    // Without this test an empty name would match the first object that has no name.
    if (widget.empty()) {
        return nullptr;
    }
    if (widget.find('/') != std::string_view::npos) {
        return root.FindChild(widget);
    }
    engine::SceneObject* shown = nullptr;
    engine::SceneObject* hidden = nullptr;
    FindNamed(root, widget, shown, hidden);
    return shown != nullptr ? shown : hidden;
}

engine::SceneObject* QxFindWindowWidget(QxWindowID id, std::string_view path) {
    QxUIWindowMgr* mgr = QxUIWindowMgr::SharedInstance();
    if (mgr == nullptr) {
        return nullptr;
    }
    // The layers are tried in turn until a window turns up. A widget missing from that window
    // gives nullptr; the later layers are not searched for it.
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
