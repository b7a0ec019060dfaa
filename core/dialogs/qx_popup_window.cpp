/*
 * Shows a short text that removes itself. ShowPopupWindow gets the window from the manager, writes
 * the text and calls DoAnim, which clears the traces of an earlier run and starts the scale-in and
 * FadeRoutine together. The parts are looked up once in Awake and kept as handles, so a missing
 * part only skips its own step.
 */
#include "core/dialogs/qx_popup_window.h"

#include "core/dialogs/window_parts.h"
#include "core/ui/panel_tween_alpha.h"
#include "core/windows/qx_ui_window_mgr.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/tween/tweens.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"

namespace core {

namespace {

constexpr QxWindowID kPopup = QxWindowID::E_WINDOWS_ID_POPUP;
constexpr float kScaleInTime = 0.5f;
// Counted from the start of the 0.5 s scale-in, which leaves about 0.8 s at full size.
constexpr double kStayTime = 1.3;
constexpr float kFadeTime = 1.0f;
// Slightly longer than kFadeTime, so the fade is over before FadeRoutine puts the alpha back to 1.
constexpr double kAfterFadeTime = 1.1;

}  // namespace

void QxPopupWindow::ShowPopupWindow(const std::string& content) {
    QxUIWindowMgr::CloseHightPriorityWindow(kPopup);
    auto* window = dynamic_cast<QxPopupWindow*>(QxUIWindowMgr::CreateHighPriorityWindow(kPopup));
    if (window == nullptr) {
        return;
    }
    if (engine::ui::Label* label = window->m_contentLabel.Get()) {
        label->SetText(content);
    }
    window->DoAnim();
}

void QxPopupWindow::HidePopupWindow() {
    QxUIWindowMgr::CloseHightPriorityWindow(kPopup);
}

void QxPopupWindow::Awake() {
    m_panelRootCS = PartOf<engine::ui::Panel>(object(), "PanelRoot");
    m_contentLabel = PartOf<engine::ui::Label>(object(), "PanelRoot/Content");
}

void QxPopupWindow::DoAnim() {
    StopRoutine(m_fadeRoutine);
    m_fadeRoutine = 0;
    // A run cut short may have left the object part-scaled and the panel part-faded, so both
    // return to full first.
    object().transform().SetLocalScale(glm::vec3(1));
    if (engine::ui::Panel* panel = m_panelRootCS.Get()) {
        panel->SetAlpha(1);
        PanelTweenAlpha::DestroyTweenAlpha(&panel->object());
    }
    // A scale-in still running from the toast before would fight the new one.
    engine::tween::Kill(scene(), &object());
    engine::tween::ScaleFrom(object(), {0.2f, 0.2f, 0.2f}, kScaleInTime);
    m_fadeRoutine = StartRoutine(FadeRoutine());
}

engine::Routine QxPopupWindow::FadeRoutine() {
    co_await engine::WaitSeconds(kStayTime);
    if (engine::ui::Panel* panel = m_panelRootCS.Get()) {
        PanelTweenAlpha::AlphaTo(&panel->object(), 0, kFadeTime);
    }
    co_await engine::WaitSeconds(kAfterFadeTime);
    if (engine::ui::Panel* panel = m_panelRootCS.Get()) {
        panel->SetAlpha(1);
    }
    // Full scale and alpha are restored before hiding, so the next show does not inherit the faded
    // state.
    object().transform().SetLocalScale(glm::vec3(1));
    m_fadeRoutine = 0;
    object().SetActive(false);
}

}  // namespace core
