/*
 * Tells the engine's component registry which core component types exist and which of their
 * members can be set by name. Each field name is paired with a member pointer, or with a getter
 * and a setter, so the registry can reach the value. Dialog, animation and debug components and
 * the mover are registered by their own functions, called from here.
 */
#include "core/framework/core_components.h"

#include <string>
#include <vector>

#include "core/anim/animation_components.h"
#include "core/debug/debug_components.h"
#include "core/dialogs/qx_dialog_components.h"
#include "core/ui/panel_tween_alpha.h"
#include "core/ui/qx_endless_scroll_view.h"
#include "core/ui/qx_localization.h"
#include "core/utils/qx_move_towards.h"
#include "core/windows/qx_base_window.h"
#include "core/windows/qx_ui_window_mgr.h"
#include "engine/templates/component_registry.h"

namespace core {

void RegisterCoreComponents(engine::ComponentRegistry& registry) {
    RegisterDialogComponents(registry);
    RegisterAnimationComponents(registry);
    RegisterDebugComponents(registry);
    registry.Register<QxBaseWindow>("QxBaseWindow")
        .Field("m_wndID", &QxBaseWindow::m_wndID)
        .Field("m_priorityType", &QxBaseWindow::m_priorityType);
    registry.Register<QxUIWindowMgr>("QxUIWindowMgr");
    registry.Register<QxEndlessScrollView>("QxEndlessScrollView")
        .Field("m_maxLine", &QxEndlessScrollView::m_maxLine);
    registry.Register<PanelTweenAlpha>("PanelTweenAlpha")
        .Field("m_toAlpha", &PanelTweenAlpha::m_toAlpha)
        .Field("m_time", &PanelTweenAlpha::m_time);
    // Languages are named by the resource paths of their text assets.
    registry.Register<QxLocalization>("QxLocalization")
        .Field("m_currLanguage", &QxLocalization::m_currLanguage)
        .Accessor<std::vector<std::string>>(
            "m_languages", [](const QxLocalization& l) { return l.languagePaths(); },
            [](QxLocalization& l, std::vector<std::string> paths) {
                // The list is exchanged as paths through languagePaths and SetLanguagePaths, not
                // through a member pointer. The vector arrives by value, so it can be moved on.
                l.SetLanguagePaths(std::move(paths));
            });
    QxMoveTowards::Register(registry);
}

}  // namespace core
