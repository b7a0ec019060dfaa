/*
 * Shows a text box with a close button. Awake finds the parts and wires the button to
 * OnClickClose, and Open then takes the text from the window arguments.
 */
#include "core/dialogs/qx_tips_window.h"

#include <string>

#include "core/dialogs/window_parts.h"
#include "engine/log.h"
#include "engine/scene_object.h"
#include "engine/ui/click_listener.h"
#include "engine/ui/label.h"

namespace core {

void QxTipsWindow::Awake() {
    if (engine::SceneObject* close = object().FindChild("CloseBtn")) {
        CloseBtn = close->handle();
        engine::ui::ClickListener::Get(*close)->on_click = {
            this, [this](engine::SceneObject& go) { OnClickClose(&go); }};
    }
    ContentLabel = PartOf<engine::ui::Label>(object(), "ContentLabel");
}

void QxTipsWindow::Open(const QxWindowArgs& args) {
    QxBaseWindow::Open(args);
    const std::string* text = ArgAt<std::string>(args, 0);
    // std::any matches exact types only, and a string literal is stored as const char*, so both
    // types are tried. For {"Saved"} `text` is null and `raw` supplies the value; for {5} both are
    // null and the warning is logged.
    const char* const* raw = ArgAt<const char*>(args, 0);
    std::string value;
    if (text != nullptr) {
        value = *text;
    } else if (raw != nullptr && *raw != nullptr) {
        value = *raw;
    } else {
        engine::log::Warning("tips window opened without a text argument");
        return;
    }
    if (engine::ui::Label* label = ContentLabel.Get()) {
        label->SetText(value);
    }
}

void QxTipsWindow::OnClickClose(engine::SceneObject*) {
    CloseWindow();
}

}  // namespace core
