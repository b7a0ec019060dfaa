#pragma once

#include "core/windows/qx_base_window.h"
#include "engine/handle.h"

namespace core {

// Test window A (window 1, template "Windows/WindowA"): its TestBtn child opens the common
// query dialog, whose confirm button opens the waiting window. Main thread only.
class TestWindowA : public QxBaseWindow {
  public:
    engine::Handle<engine::SceneObject> m_testBtn;

    // Opens the one-button query dialog with the content "WindowA".
    void OnBtnClickEvent(engine::SceneObject* go);
    // Opens the waiting window with its button after 2 s.
    void ShowWaitingWindow();

  private:
    void Start() override;
};

// Opens test window A in the normal layer when it starts. Main thread only.
class TestCase_Window : public engine::Component {
  private:
    void Start() override;
};

}  // namespace core
