/*
 * Makes the dialog classes available to templates by string name. The field entries go further and
 * expose single members under a name, so a template can supply their values; here that covers the
 * waiting window's button delay and the two scales of the pop-up animation.
 */
#include "core/dialogs/qx_dialog_components.h"

#include "core/dialogs/qx_lock_screen_window.h"
#include "core/dialogs/qx_popup_window.h"
#include "core/dialogs/qx_query_window.h"
#include "core/dialogs/qx_tips_window.h"
#include "core/dialogs/qx_ui_popup_anim.h"
#include "core/dialogs/qx_waiting_window.h"
#include "engine/templates/component_registry.h"

namespace core {

void RegisterDialogComponents(engine::ComponentRegistry& registry) {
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
