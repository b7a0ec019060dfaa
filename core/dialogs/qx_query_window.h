#pragma once

#include <string>

#include "core/events/callback.h"
#include "core/windows/qx_base_window.h"
#include "engine/handle.h"
#include "engine/routine.h"

namespace engine {
class SceneObject;
namespace ui {
class Grid;
class Label;
class Toggle;
}  // namespace ui
}  // namespace engine

namespace core {

// The query dialog (window 11003, high layer): a title, a text, a confirm (right) and a cancel
// (left) button and an optional check box. It pops up over real time and takes clicks only
// once the pop-up is over; a click starts the shrink-and-hide and answers once. Its parts are
// the children PanelRoot, PanelRoot/Title, PanelRoot/Content, PanelRoot/BtnGrid/{LeftBtn,
// RightBtn}(/Label) and PanelRoot/CheckBox(/Label), found when it wakes. Main thread only.
class QxQueryWindow : public QxBaseWindow {
  public:
    engine::Handle<engine::ui::Label> m_title;
    engine::Handle<engine::ui::Label> m_content;
    engine::Handle<engine::ui::Label> m_twoBtnLeftLabel;
    engine::Handle<engine::ui::Label> m_twoBtnRightLabel;
    engine::Handle<engine::ui::Label> m_checkBoxLabel;
    engine::Handle<engine::ui::Grid> m_btnGrid;
    engine::Handle<engine::SceneObject> m_twoBtnLeftGo;
    engine::Handle<engine::SceneObject> m_twoBtnRightGo;
    engine::Handle<engine::SceneObject> m_CheckBoxGo;
    engine::Handle<engine::SceneObject> m_panelRoot;
    engine::Handle<engine::ui::Toggle> m_Toggle;
    Callback<> m_confirmCallback;
    Callback<> m_cancelCallback;
    Callback<bool> m_CheckCallback;
    bool m_canClick = false;

    // Open window 11003 and fill it (see SetInfo); nothing when it cannot be made.
    static void ShowQueryWindow(const std::string& title, const std::string& content,
                                const std::string& confirmBtnText, const std::string& cancelBtnText,
                                Callback<> confirmCallback, Callback<> cancelCallback,
                                bool isOneBtn = false);
    static void ShowQueryWindow(const std::string& title, const std::string& content,
                                const std::string& confirmBtnText, const std::string& cancelBtnText,
                                const std::string& checkText, Callback<> confirmCallback,
                                Callback<> cancelCallback, Callback<bool> checkCallback,
                                bool isCheck, bool isOneBtn);
    // Hides window 11003.
    static void HideWindowProc();

    // Fills the dialog (empty title and button texts take the localised "TIPS", "CONFIRM" and
    // "CANCEL") and starts its pop-up.
    void SetInfo(const std::string& title, const std::string& content,
                 const std::string& confirmBtnText, const std::string& cancelBtnText,
                 const std::string& checkText, Callback<> confirmCallback,
                 Callback<> cancelCallback, Callback<bool> checkCallback, bool isOneBtn,
                 bool isCheck);
    // A press of `go`: ignored until clicks are allowed; otherwise clicks are forbidden, the
    // hide starts and the confirm (right button) or cancel (left button) callback runs.
    void BtnOnClickHandler(engine::SceneObject* go);
    void OnConfirm(engine::SceneObject* go);
    void OnCancel(engine::SceneObject* go);
    void CanBeClick(bool canClick) { m_canClick = canClick; }
    // Calls the check callback with the toggle's value.
    void OnValueChange();

  private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    engine::Routine ShowRoutine();
    engine::Routine HideRoutine();

    engine::RoutineId m_showRoutine = 0;
    engine::RoutineId m_hideRoutine = 0;
};

}  // namespace core
