#pragma once

#include <string>

#include "core/windows/qx_base_window.h"
#include "engine/handle.h"

namespace engine::ui {
class InputField;
}

namespace screens {

// The gift-card code window (window 10011, high layer): shows the code in a text field the
// player can select (an edited code is put back on submit); the body scales in on opening and
// out on closing. The copy button closes it as the close button does. Widgets found when it
// wakes: BodyGo, and below it CopyBtn, CloseBtn and CodeLabel (the text field). Main thread only.
class RedeemCodeWindow : public core::QxBaseWindow {
  public:
    engine::Handle<engine::SceneObject> CopyBtn;
    engine::Handle<engine::SceneObject> CloseBtn;
    engine::Handle<engine::ui::InputField> CodeLabel;
    engine::Handle<engine::SceneObject> BodyGo;
    std::string m_content;

    // args[0]: the code (std::string).
    void Open(const core::QxWindowArgs& args) override;
    void OnSubmit();
    void OnClickClose(engine::SceneObject* go);

  private:
    void Awake() override;
};

}  // namespace screens
