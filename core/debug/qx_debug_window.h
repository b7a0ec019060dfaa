#pragma once

#include <string>

#include "core/windows/qx_base_window.h"
#include "engine/handle.h"

namespace engine::ui {
class Label;
}

namespace core {

// An on-screen log panel: every ADD_LOG_MSG text is appended, with a line feed, to the label
// LogPanel/LogLabel; the HideLogBtn and ShowLogBtn children hide and show LogPanel. The text
// grows while the window lives. Main thread only.
class QxDebugWindow : public QxBaseWindow {
  public:
    engine::Handle<engine::SceneObject> m_hideLogBtn;
    engine::Handle<engine::SceneObject> m_showLogBtn;
    engine::Handle<engine::ui::Label> m_logLb;
    engine::Handle<engine::SceneObject> m_logPanel;

    void AddLogMsg(const std::string& logStr);
    void HideLogPanel(engine::SceneObject* go);
    void ShowLogPanel(engine::SceneObject* go);

  private:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace core
