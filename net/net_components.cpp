/*
 * Ties four component classes of the login window to the names under which the registry knows
 * them; only the privacy window also registers a field, m_texAsset, by name.
 */
#include "net/net_components.h"

#include "engine/templates/component_registry.h"
#include "net/login/qx_login_notice_panel.h"
#include "net/login/qx_login_window.h"
#include "net/login/qx_privacy_window.h"
#include "net/login/qx_server_select_panel.h"

namespace net {

void RegisterNetComponents(engine::ComponentRegistry& registry) {
    registry.Register<QxLoginWindow>("QxLoginWindow");
    registry.Register<QxServerSelectPanel>("QxServerSelectPanel");
    registry.Register<QxLoginNoticePanel>("QxLoginNoticePanel");
    registry.Register<QxPrivacyWindow>("QxPrivacyWindow")
        .Field("m_texAsset", &QxPrivacyWindow::m_texAsset);
}

}  // namespace net
