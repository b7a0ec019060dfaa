/*
 * Covers the screen while something is awaited, with a panel that starts transparent. OnEnable
 * starts the delay that ends in DelayToShowContent, and OnDisable cancels it, so a wait shorter
 * than 0.4 s never shows the panel. ShowWaitingWindow resets the window and can also start a timed
 * hide.
 */
#include "core/dialogs/qx_waiting_window.h"

#include "core/dialogs/window_parts.h"
#include "core/windows/qx_ui_window_mgr.h"
#include "engine/scene_object.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"

namespace core {

namespace {

constexpr QxWindowID kWaiting = QxWindowID::E_WINDOW_ID_WAITING;
constexpr double kShowContentDelay = 0.4;
constexpr float kShownAlpha = 0.95f;

}  // namespace

void QxWaitingWindow::ShowWaitingWindow(float btnAppearTime) {
    ShowWaitingWindow(btnAppearTime, {});
}

void QxWaitingWindow::ShowWaitingWindow(float btnAppearTime, Callback<>) {
    auto* window =
        dynamic_cast<QxWaitingWindow*>(QxUIWindowMgr::CreateHighPriorityWindow(kWaiting));
    if (window == nullptr) {
        return;
    }
    window->Reset();
    if (btnAppearTime > 0) {
        window->m_btnAppearTime = btnAppearTime;
        // The time is passed as a parameter, not captured: a coroutine keeps copies of its
        // parameters, whereas captures would die with this temporary lambda before the wait is
        // over.
        window->StartRoutine([](double wait) -> engine::Routine {
            co_await engine::WaitSeconds(wait);
            HideWaitingWindow();
        }(btnAppearTime));
    }
}

void QxWaitingWindow::HideWaitingWindow() {
    QxUIWindowMgr::CloseHightPriorityWindow(kWaiting);
}

void QxWaitingWindow::Reset() {
    m_btnAppearTime = 8;
    m_elapsedTime = 0;
    if (engine::ui::Panel* panel = m_uiPanel.Get()) {
        panel->SetAlpha(0);
    }
}

void QxWaitingWindow::DelayToShowContent() {
    if (engine::ui::Panel* panel = m_uiPanel.Get()) {
        panel->SetAlpha(kShownAlpha);
    }
}

void QxWaitingWindow::OnCancel(engine::SceneObject*) {}

void QxWaitingWindow::Awake() {
    m_uiPanel = PartOf<engine::ui::Panel>(object(), "Panel");
    m_contentLabel = PartOf<engine::ui::Label>(object(), "Panel/Content");
}

void QxWaitingWindow::OnEnable() {
    // `self` is a parameter for the same reason as the wait time in ShowWaitingWindow.
    m_showRoutine = StartRoutine([](QxWaitingWindow* self) -> engine::Routine {
        co_await engine::WaitSeconds(kShowContentDelay);
        self->m_showRoutine = 0;
        self->DelayToShowContent();
    }(this));
}

void QxWaitingWindow::OnDisable() {
    StopRoutine(m_showRoutine);
    m_showRoutine = 0;
}

}  // namespace core
