/*
 * Supplies empty default handlers for windows and routes a close request to the window manager's
 * operation for the layer stored in the window.
 */
#include "core/windows/qx_base_window.h"

#include "core/events/messenger.h"
#include "core/windows/qx_ui_window_mgr.h"

namespace core {

void QxBaseWindow::MsgProc(int, engine::SceneObject*) {}

void QxBaseWindow::Open(const QxWindowArgs&) {}

void QxBaseWindow::Close() {}

void QxBaseWindow::OnCloseBtnEvent(engine::SceneObject*) {
    CloseWindow();
}

void QxBaseWindow::OnBackToCityBtnEvent(engine::SceneObject*) {
    Messenger::Broadcast<QxMacro::CST_UIWINDOW_CLOSE_ALL>();
}

void QxBaseWindow::CloseWindow() {
    switch (m_priorityType) {
        case PriorityType::E_LOW:
            // The low-layer close takes only a QxWindowID, hence the cast; the other two have
            // overloads for the plain int.
            QxUIWindowMgr::CloseLowPriorityWindow(static_cast<QxWindowID>(m_wndID));
            break;
        case PriorityType::E_NORMAL:
            QxUIWindowMgr::CloseWindow(m_wndID);
            break;
        case PriorityType::E_HIGH:
            QxUIWindowMgr::CloseHightPriorityWindow(m_wndID);
            break;
    }
}

}  // namespace core
