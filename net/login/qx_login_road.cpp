/*
 * Joins the login window to the battle-server connection through the event bus. Open creates one
 * lasting listener object and then the window; from there on the object only reacts. A successful
 * 1001 reply makes OnFrame start the long connection, and the link's error message makes
 * OnLinkMessage write a warning with what TcpLcMgr recorded about the failure.
 */
#include "net/login/qx_login_road.h"

#include "core/events/messenger.h"
#include "core/files/qx_settings.h"
#include "core/windows/qx_ui_window_mgr.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "net/framing/qx_protocol.h"
#include "net/login/qx_login_window.h"
#include "net/tcp/msg_node.h"
#include "net/tcp/tcp_lc_mgr.h"

namespace net {

namespace {

constexpr const char* kObjectName = "QxLoginRoad";

}  // namespace

QxLoginWindow* QxLoginRoad::Open() {
    engine::Scene* scene = engine::Scene::Current();
    if (scene == nullptr) {
        return nullptr;
    }
    // The object is looked up by name, so a second Open reuses it; two of them would both answer a
    // 1001 reply and start the connection twice.
    if (scene->Find(kObjectName) == nullptr) {
        engine::SceneObject* object = scene->CreateObject(kObjectName);
        scene->DontDestroyOnLoad(object);
        object->AddComponent<QxLoginRoad>();
    }
    // The cast gives null both for a window that was not created and for one of another type.
    return dynamic_cast<QxLoginWindow*>(
        core::QxUIWindowMgr::CreateWindow(core::QxWindowID::E_WINDOW_ID_LOGIN));
}

void QxLoginRoad::Awake() {
    core::Messenger::AddListener<core::QxMacro::CST_NETWORK_CMD>(this, &QxLoginRoad::OnFrame);
    core::Messenger::AddListener<core::QxMacro::TCPLC_NETWORK_CMD>(this,
                                                                   &QxLoginRoad::OnLinkMessage);
}

void QxLoginRoad::OnDestroy() {
    // Mirrors Awake: a listener left on the bus would be called on a destroyed component.
    core::Messenger::RemoveListener<core::QxMacro::CST_NETWORK_CMD>(this, &QxLoginRoad::OnFrame);
    core::Messenger::RemoveListener<core::QxMacro::TCPLC_NETWORK_CMD>(this,
                                                                      &QxLoginRoad::OnLinkMessage);
}

void QxLoginRoad::OnFrame(const RspMsgCntx& frame) {
    if (frame.msgId != ProtocolId::E_LOGIN_GAME_SERVER_1001 || frame.code != 0) {
        return;
    }
    if (core::QxSettings::Get("TcpLcTestAddress").empty()) {
        engine::log::Warning("login road: the settings name no battle server to connect to");
        return;
    }
    TcpLcMgr::TESTCASE_Login();
}

void QxLoginRoad::OnLinkMessage(const MsgNode& message) {
    if (message.msgId != ToInt(ProtocolId::E_TCL_LC_ERROR_444444)) {
        return;
    }
    // Without a manager there is no failure record to read, so the warning carries no reason.
    const TcpLcMgr* mgr = TcpLcMgr::GetInstance();
    if (mgr == nullptr) {
        engine::log::Warning("login road: the long connection to the battle server was lost");
        return;
    }
    const TcpLcMgr::LinkFailure& failure = mgr->LastFailure();
    // The separator is part of `why`, so an empty reason adds nothing to the line.
    const std::string why = failure.reason.empty() ? "" : ": " + failure.reason;
    // Only a failed connection attempt names address and port; the loss of a link that stood gets
    // the shorter line.
    if (failure.state == TcpLcMgr::NetworkStatus::E_LC_NETWORK_STATE_LOGIN_FAILED) {
        engine::log::Warning("login road: cannot connect to the battle server at " +
                             mgr->CurrentIp() + " port " + std::to_string(mgr->CurrentPort()) +
                             why);
    } else {
        engine::log::Warning("login road: the long connection to the battle server was lost" + why);
    }
}

}  // namespace net
