#pragma once

#include "core/windows/qx_base_window.h"
#include "engine/handle.h"

namespace engine::ui {
class Label;
}

namespace core {

// The tips box (window 10012, high layer), opened through
// QxUIWindowMgr::CreateHighPriorityWindow with its text as the first argument (a std::string
// or a const char*). Its children CloseBtn (closes it) and ContentLabel (the text) are found
// when it wakes. Main thread only.
class QxTipsWindow : public QxBaseWindow {
  public:
    engine::Handle<engine::SceneObject> CloseBtn;
    engine::Handle<engine::ui::Label> ContentLabel;

    // Shows args[0] as the text; other arguments, or none, leave the text as it was (logged).
    void Open(const QxWindowArgs& args) override;
    // Hides the window.
    void OnClickClose(engine::SceneObject* go);

  private:
    void Awake() override;
};

}  // namespace core
