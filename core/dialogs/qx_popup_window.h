#pragma once

#include <string>

#include "core/windows/qx_base_window.h"
#include "engine/handle.h"
#include "engine/routine.h"

namespace engine::ui {
class Label;
class Panel;
}  // namespace engine::ui

namespace core {

// The toast (window 11004, high layer): one line of text that scales in, stays 1.3 s, fades
// out over 1 s and hides itself 2.4 s after it was shown. Its parts are the children
// PanelRoot (a panel) and PanelRoot/Content (a label). Main thread only.
class QxPopupWindow : public QxBaseWindow {
  public:
    engine::Handle<engine::ui::Label> m_contentLabel;
    engine::Handle<engine::ui::Panel> m_panelRootCS;

    // Shows the toast with `content`, restarting it when one is showing; nothing when the
    // window cannot be made.
    static void ShowPopupWindow(const std::string& content);
    // Hides window 11004.
    static void HidePopupWindow();

    // Restarts the scale-in and the fade (see the class comment).
    void DoAnim();

  private:
    void Awake() override;
    engine::Routine FadeRoutine();

    engine::RoutineId m_fadeRoutine = 0;
};

}  // namespace core
