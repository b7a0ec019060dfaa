/*
 * Asks the player a question and reports the answer through callbacks. The static ShowQueryWindow
 * functions get the window from the manager and pass everything to SetInfo, which fills the parts
 * found in Awake and starts ShowRoutine. Clicks from the buttons and from Messenger meet in
 * BtnOnClickHandler, which starts HideRoutine and then runs the matching callback. The flag
 * m_canClick links these steps: OnEnable clears it, the end of the pop-up sets it, and an accepted
 * click clears it again.
 */
#include "core/dialogs/qx_query_window.h"

#include "core/dialogs/popup_scale.h"
#include "core/dialogs/window_parts.h"
#include "core/events/messenger.h"
#include "core/windows/qx_ui_window_mgr.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/ui/click_listener.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/localization.h"
#include "engine/ui/toggle.h"

namespace core {

namespace {

constexpr QxWindowID kQuery = QxWindowID::E_WINDOW_ID_QUERY;

std::string OrLocalised(const std::string& text, const char* key) {
    return text.empty() ? engine::ui::Localization::Get(key) : text;
}

}  // namespace

void QxQueryWindow::ShowQueryWindow(const std::string& title, const std::string& content,
                                    const std::string& confirmBtnText,
                                    const std::string& cancelBtnText, Callback<> confirmCallback,
                                    Callback<> cancelCallback, bool isOneBtn) {
    auto* window = dynamic_cast<QxQueryWindow*>(QxUIWindowMgr::CreateHighPriorityWindow(kQuery));
    if (window != nullptr) {
        // This form has no check box: its text and callback are empty and the last argument,
        // isCheck, is false.
        window->SetInfo(title, content, confirmBtnText, cancelBtnText, "", confirmCallback,
                        cancelCallback, {}, isOneBtn, false);
    }
}

void QxQueryWindow::ShowQueryWindow(const std::string& title, const std::string& content,
                                    const std::string& confirmBtnText,
                                    const std::string& cancelBtnText, const std::string& checkText,
                                    Callback<> confirmCallback, Callback<> cancelCallback,
                                    Callback<bool> checkCallback, bool isCheck, bool isOneBtn) {
    auto* window = dynamic_cast<QxQueryWindow*>(QxUIWindowMgr::CreateHighPriorityWindow(kQuery));
    if (window != nullptr) {
        // SetInfo takes isOneBtn before isCheck, the reverse of this function's own order. Both
        // are bool, so a swap would compile without complaint.
        window->SetInfo(title, content, confirmBtnText, cancelBtnText, checkText, confirmCallback,
                        cancelCallback, checkCallback, isOneBtn, isCheck);
    }
}

void QxQueryWindow::HideWindowProc() {
    QxUIWindowMgr::CloseHightPriorityWindow(kQuery);
}

void QxQueryWindow::Awake() {
    engine::SceneObject& root = object();
    m_panelRoot = ChildOf(root, "PanelRoot");
    m_title = PartOf<engine::ui::Label>(root, "PanelRoot/Title");
    m_content = PartOf<engine::ui::Label>(root, "PanelRoot/Content");
    m_btnGrid = PartOf<engine::ui::Grid>(root, "PanelRoot/BtnGrid");
    m_twoBtnLeftGo = ChildOf(root, "PanelRoot/BtnGrid/LeftBtn");
    m_twoBtnRightGo = ChildOf(root, "PanelRoot/BtnGrid/RightBtn");
    m_twoBtnLeftLabel = PartOf<engine::ui::Label>(root, "PanelRoot/BtnGrid/LeftBtn/Label");
    m_twoBtnRightLabel = PartOf<engine::ui::Label>(root, "PanelRoot/BtnGrid/RightBtn/Label");
    m_CheckBoxGo = ChildOf(root, "PanelRoot/CheckBox");
    m_checkBoxLabel = PartOf<engine::ui::Label>(root, "PanelRoot/CheckBox/Label");
    m_Toggle = PartOf<engine::ui::Toggle>(root, "PanelRoot/CheckBox");
    // Both buttons share one handler, which tells them apart by the object it is given.
    for (const auto& button : {m_twoBtnLeftGo, m_twoBtnRightGo}) {
        if (engine::SceneObject* go = button.Get()) {
            engine::ui::ClickListener::Get(*go)->on_click = {
                this, [this](engine::SceneObject& clicked) { BtnOnClickHandler(&clicked); }};
        }
    }
    if (engine::ui::Toggle* toggle = m_Toggle.Get()) {
        // The new value passed in is dropped, because OnValueChange reads it from the toggle
        // itself.
        toggle->on_change = {this, [this](bool) { OnValueChange(); }};
    }
}

// The listener is added here and removed in OnDisable, so a hidden dialog does not react to the
// message. Clicks stay barred until ShowRoutine has finished.
void QxQueryWindow::OnEnable() {
    m_canClick = false;
    Messenger::AddListener<QxMacro::CST_BTN_ONCLICK_BY_TIMESCALE_0>(
        this, &QxQueryWindow::BtnOnClickHandler);
}

void QxQueryWindow::OnDisable() {
    StopAllRoutines();
    // The ids are cleared with the routines, so a later SetInfo does not try to stop routines that
    // are already gone.
    m_showRoutine = m_hideRoutine = 0;
    Messenger::RemoveListener<QxMacro::CST_BTN_ONCLICK_BY_TIMESCALE_0>(
        this, &QxQueryWindow::BtnOnClickHandler);
}

void QxQueryWindow::SetInfo(const std::string& title, const std::string& content,
                            const std::string& confirmBtnText, const std::string& cancelBtnText,
                            const std::string& checkText, Callback<> confirmCallback,
                            Callback<> cancelCallback, Callback<bool> checkCallback, bool isOneBtn,
                            bool isCheck) {
    SetText(m_content, content);
    SetText(m_checkBoxLabel, checkText);
    // When the dialog is refilled while it shrinks, the old HideRoutine would go on and close the
    // new question.
    StopRoutine(m_hideRoutine);
    m_hideRoutine = 0;
    SetText(m_title, OrLocalised(title, "TIPS"));
    m_confirmCallback = confirmCallback;
    m_cancelCallback = cancelCallback;
    m_CheckCallback = checkCallback;
    if (engine::SceneObject* left = m_twoBtnLeftGo.Get()) {
        // Switched on first because an earlier one-button question may have hidden it. With one
        // button the right one, confirm, remains.
        left->SetActive(true);
        if (isOneBtn) {
            left->SetActive(false);
        }
    }
    SetText(m_twoBtnRightLabel, OrLocalised(confirmBtnText, "CONFIRM"));
    SetText(m_twoBtnLeftLabel, OrLocalised(cancelBtnText, "CANCEL"));
    if (engine::SceneObject* check = m_CheckBoxGo.Get()) {
        check->SetActive(isCheck);
    }
    if (engine::ui::Grid* grid = m_btnGrid.Get()) {
        // Laid out only after the left button has been shown or hidden, so the grid works with the
        // final set of buttons.
        grid->Reposition();
    }
    StopRoutine(m_showRoutine);
    m_showRoutine = StartRoutine(ShowRoutine());
}

engine::Routine QxQueryWindow::ShowRoutine() {
    engine::SceneObject* panel = m_panelRoot.Get();
    if (panel == nullptr) {
        m_canClick = true;  // nothing to animate: answer at once
        co_return;
    }
    // Hidden for one frame at a fifth of its width and height, so the panel does not flash at full
    // size before it grows. Only this child is switched off, not the window's own object.
    panel->SetActive(false);
    panel->transform().SetLocalScale({0.2f, 0.2f, 1});
    co_await engine::NextFrame();
    panel->SetActive(true);
    RealTimeStep step(scene());
    PopupScale scale({1.05f, 1.05f, 1}, 8, 1);
    while (true) {
        co_await engine::NextFrame();
        if (scale.Step(panel->transform(), step.Next())) {
            break;
        }
    }
    m_canClick = true;
}

// Shrinks x and y by 10 per second of real time and leaves z alone, so a panel at scale 1 is gone
// in about 0.1 s. With steps of 0.016 s each pass takes off 0.16: after six passes x is 0.04,
// after the seventh -0.12, which ends the loop. Without a panel the loop ends at once and the
// window still closes.
engine::Routine QxQueryWindow::HideRoutine() {
    m_canClick = false;
    RealTimeStep step(scene());
    while (engine::SceneObject* panel = m_panelRoot.Get()) {
        co_await engine::NextFrame();
        glm::vec3 s = panel->transform().local_scale();
        float d = step.Next();
        s.x -= d * 10;
        s.y -= d * 10;
        panel->transform().SetLocalScale(s);
        if (s.x <= 0) {
            break;
        }
    }
    // Cleared before closing, since hiding the window can lead to OnDisable, which stops all
    // routines; nothing may need to run after that call.
    m_hideRoutine = 0;
    HideWindowProc();
}

void QxQueryWindow::BtnOnClickHandler(engine::SceneObject* go) {
    if (!m_canClick) {
        return;
    }
    // Forbid clicks before anything else, so that a second press while the dialog shrinks
    // does not answer again.
    m_canClick = false;
    StopRoutine(m_hideRoutine);
    // The hide starts before the callback runs. A callback that opens another question in this
    // window reaches SetInfo, which stops this hide; in the reverse order the hide would close the
    // new question.
    m_hideRoutine = StartRoutine(HideRoutine());
    // The null test is needed because an empty handle also gives nullptr, so a null press would
    // otherwise match a missing button.
    if (go != nullptr && go == m_twoBtnRightGo.Get()) {
        OnConfirm(go);
    } else if (go != nullptr && go == m_twoBtnLeftGo.Get()) {
        OnCancel(go);
    }
}

void QxQueryWindow::OnConfirm(engine::SceneObject*) {
    m_confirmCallback();
}

void QxQueryWindow::OnCancel(engine::SceneObject*) {
    m_cancelCallback();
}

// Runs on each change of the toggle, whatever m_canClick says, so the caller learns the check
// state separately from the answer.
void QxQueryWindow::OnValueChange() {
    if (engine::ui::Toggle* toggle = m_Toggle.Get()) {
        m_CheckCallback(toggle->value());
    }
}

}  // namespace core
