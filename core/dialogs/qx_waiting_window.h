#pragma once

#include "core/events/callback.h"
#include "core/windows/qx_base_window.h"
#include "engine/handle.h"
#include "engine/routine.h"

namespace engine::ui {
class Label;
class Panel;
}  // namespace engine::ui

namespace core {

// The waiting overlay (window 11002, high layer): a panel that turns visible 0.4 s after the
// window is shown, optionally hidden again after a given time. Its parts are the children
// Panel (a panel) and Panel/Content (a label). Main thread only.
class QxWaitingWindow : public QxBaseWindow {
  public:
    engine::Handle<engine::ui::Label> m_contentLabel;
    engine::Handle<engine::ui::Panel> m_uiPanel;
    float m_btnAppearTime = 8;
    float m_elapsedTime = 0;
    Callback<> m_onCancelCB;  // never set

    // Shows window 11002; with `btnAppearTime` > 0 it hides itself that many seconds later.
    // `onCancel` is not kept. Nothing when the window cannot be made.
    static void ShowWaitingWindow(float btnAppearTime);
    static void ShowWaitingWindow(float btnAppearTime, Callback<> onCancel);
    // Hides window 11002.
    static void HideWaitingWindow();

    // Back to the defaults with the panel transparent.
    void Reset();
    // Makes the panel visible (alpha 0.95).
    void DelayToShowContent();
    // Does nothing.
    void OnCancel(engine::SceneObject* go);

  private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    engine::RoutineId m_showRoutine = 0;
};

}  // namespace core
