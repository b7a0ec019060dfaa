#include "core/dialogs/qx_dialog_components.h"

#include <string>

#include "core/dialogs/qx_lock_screen_window.h"
#include "core/dialogs/qx_popup_window.h"
#include "core/dialogs/qx_query_window.h"
#include "core/dialogs/qx_tips_window.h"
#include "core/dialogs/qx_ui_popup_anim.h"
#include "core/dialogs/qx_waiting_window.h"
#include "engine/templates/component_registry.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/ui/toggle.h"
#include "engine/ui/widget_collider.h"

namespace core {

namespace {

// The rectangle fields every widget shares.
template <class W>
engine::ComponentRegistry::Registration<W> WidgetFields(
    engine::ComponentRegistry::Registration<W> r) {
    r.template Field<float>("width", &W::width)
        .template Field<float>("height", &W::height)
        .template Field<int>("depth", &W::depth)
        .template Field<glm::vec4>("color", &W::color);
    return r;
}

}  // namespace

void RegisterDialogComponents(engine::ComponentRegistry& registry) {
    registry.Register<engine::ui::Panel>("Panel").Field("depth", &engine::ui::Panel::depth);
    WidgetFields(registry.Register<engine::ui::Sprite>("Sprite"));
    WidgetFields(registry.Register<engine::ui::Label>("Label"))
        .Field("font_size", &engine::ui::Label::font_size)
        .Accessor<std::string>(
            "text", [](const engine::ui::Label& l) { return l.text(); },
            [](engine::ui::Label& l, std::string text) { l.SetText(text); });
    registry.Register<engine::ui::WidgetCollider>("WidgetCollider")
        .Field("size", &engine::ui::WidgetCollider::size);
    registry.Register<engine::ui::Grid>("Grid")
        .Field("cell_width", &engine::ui::Grid::cell_width)
        .Field("cell_height", &engine::ui::Grid::cell_height)
        .Field("max_per_line", &engine::ui::Grid::max_per_line);
    registry.Register<engine::ui::Toggle>("Toggle");

    registry.Register<QxQueryWindow>("QxQueryWindow");
    registry.Register<QxPopupWindow>("QxPopupWindow");
    registry.Register<QxWaitingWindow>("QxWaitingWindow")
        .Field("m_btnAppearTime", &QxWaitingWindow::m_btnAppearTime);
    registry.Register<QxTipsWindow>("QxTipsWindow");
    registry.Register<QxLockScreenWindow>("QxLockScreenWindow");
    registry.Register<QxUIPopupAnimation>("QxUIPopupAnimation")
        .Field("m_scaleFrom", &QxUIPopupAnimation::m_scaleFrom)
        .Field("m_scaleTo", &QxUIPopupAnimation::m_scaleTo);
}

}  // namespace core
