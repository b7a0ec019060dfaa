/*
 * Collects broadcast log texts in a label and lets two buttons toggle the panel around it. Awake
 * subscribes and looks up the children by name; a child that is not found just loses its part of
 * the behaviour.
 */
#include "core/debug/qx_debug_window.h"

#include "core/dialogs/window_parts.h"
#include "core/events/messenger.h"
#include "engine/scene_object.h"
#include "engine/ui/click_listener.h"
#include "engine/ui/label.h"

namespace core {

void QxDebugWindow::Awake() {
    Messenger::AddListener<QxMacro::ADD_LOG_MSG>(this, &QxDebugWindow::AddLogMsg);
    m_hideLogBtn = ChildOf(object(), "HideLogBtn");
    m_showLogBtn = ChildOf(object(), "ShowLogBtn");
    m_logPanel = ChildOf(object(), "LogPanel");
    m_logLb = PartOf<engine::ui::Label>(object(), "LogPanel/LogLabel");
    if (engine::SceneObject* hide = m_hideLogBtn.Get()) {
        engine::ui::ClickListener::Get(*hide)->on_click = {
            this, [this](engine::SceneObject& go) { HideLogPanel(&go); }};
    }
    if (engine::SceneObject* show = m_showLogBtn.Get()) {
        engine::ui::ClickListener::Get(*show)->on_click = {
            this, [this](engine::SceneObject& go) { ShowLogPanel(&go); }};
    }
}

void QxDebugWindow::OnDestroy() {
    // Must name the same object and method as the subscription in Awake, so that no message is
    // delivered to a destroyed window.
    Messenger::RemoveListener<QxMacro::ADD_LOG_MSG>(this, &QxDebugWindow::AddLogMsg);
}

void QxDebugWindow::AddLogMsg(const std::string& logStr) {
    if (engine::ui::Label* label = m_logLb.Get()) {
        // The label's text is the only store: "a" then "b" gives two lines. Panel visibility is
        // not checked, so messages are also added while it is hidden.
        label->SetText(label->text() + logStr + "\n");
    }
}

void QxDebugWindow::HideLogPanel(engine::SceneObject*) {
    if (engine::SceneObject* panel = m_logPanel.Get()) {
        panel->SetActive(false);
    }
}

void QxDebugWindow::ShowLogPanel(engine::SceneObject*) {
    if (engine::SceneObject* panel = m_logPanel.Get()) {
        panel->SetActive(true);
    }
}

}  // namespace core
