/*
 * Waits in two steps: the window event only sets a flag, and a later Update opens the login road
 * and destroys the starter.
 */
#include "app/login_start.h"

#include "core/events/messenger.h"
#include "core/windows/qx_window_id.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "net/login/qx_login_road.h"

namespace app {

void LoginStarter::Place(engine::Scene& scene) {
    engine::SceneObject* object = scene.CreateObject("LoginStarter");
    // Keeps the starter alive if another scene is loaded before the main window shows.
    scene.DontDestroyOnLoad(object);
    object->AddComponent<LoginStarter>();
}

void LoginStarter::Awake() {
    core::Messenger::AddListener<core::QxMacro::CST_UIWINDOW_CREATE_STOP>(
        this, &LoginStarter::OnWindowShown);
}

void LoginStarter::OnDestroy() {
    // Must name the same event and method as Awake, or the listener would outlive the starter.
    core::Messenger::RemoveListener<core::QxMacro::CST_UIWINDOW_CREATE_STOP>(
        this, &LoginStarter::OnWindowShown);
}

void LoginStarter::OnWindowShown(int32_t wndID) {
    if (wndID == static_cast<int32_t>(core::QxWindowID::E_WINDOW_ID_MAIN_WINDOW)) {
        m_mainShown = true;
    }
}

void LoginStarter::Update() {
    // A frame after the main window's creation, which ends once this event's listeners ran.
    if (!m_mainShown) {
        return;
    }
    if (net::QxLoginRoad::Open() == nullptr) {
        engine::log::Error("qxgame --login: cannot open the login window");
    }
    // Reached after a failed opening too, so the attempt is logged and not repeated each frame.
    scene().Destroy(&object());
}

}  // namespace app
