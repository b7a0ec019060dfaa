/*
 * Shows a gift-card code in an input field that gives its text back unchanged. m_content holds the
 * true code; OnSubmit copies it into the field, both on opening and whenever the player submits an
 * edit.
 */
#include "screens/cashout/redeem_code_window.h"

#include "engine/log.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "screens/common/body_tweens.h"
#include "screens/common/screen_widgets.h"

namespace screens {

void RedeemCodeWindow::Awake() {
    BodyGo = ChildOf(object(), "BodyGo");
    CopyBtn = ChildOf(object(), "BodyGo/CopyBtn");
    CloseBtn = ChildOf(object(), "BodyGo/CloseBtn");
    CodeLabel = PartOf<engine::ui::InputField>(object(), "BodyGo/CodeLabel");
    OnClick(CopyBtn.Get(), this, &RedeemCodeWindow::OnClickClose);
    OnClick(CloseBtn.Get(), this, &RedeemCodeWindow::OnClickClose);
    if (engine::ui::InputField* input = CodeLabel.Get()) {
        // The field draws through the label on its own object, so the two are linked here, before
        // Open sets the first value.
        input->label = engine::HandleOf(input->object().GetComponent<engine::ui::Label>());
        input->on_submit = {this, [this](const std::string&) { OnSubmit(); }};
    }
}

void RedeemCodeWindow::Open(const core::QxWindowArgs& args) {
    QxBaseWindow::Open(args);
    const std::string* code = core::ArgAt<std::string>(args, 0);
    if (code == nullptr) {
        engine::log::Error("gift-card code window opened without a code");
    }
    // Without a code the window still opens, with an empty field, and the error above is the trace
    // of it.
    m_content = code != nullptr ? *code : "";
    // Has to follow the assignment, since it writes m_content into the field.
    OnSubmit();
    ScaleBodyIn(BodyGo.Get());
}

void RedeemCodeWindow::OnSubmit() {
    if (engine::ui::InputField* input = CodeLabel.Get()) {
        input->SetValue(m_content);
    }
}

void RedeemCodeWindow::OnClickClose(engine::SceneObject*) {
    // CloseWindow is handed over as the completion of the scaling, so the window stays until the
    // body has shrunk.
    ScaleBodyOut(BodyGo.Get(), {this, &QxBaseWindow::CloseWindow});
}

}  // namespace screens
