#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/windows/qx_base_window.h"
#include "engine/handle.h"
#include "net/login/server_state.h"

namespace engine {
class SceneObject;
namespace ui {
class InputField;
}  // namespace ui
}  // namespace engine

namespace protocol {
class LoginWSC;
class ServerItem;
class ServerSection;
class VersionWSC;
}  // namespace protocol

namespace net {

struct RspMsgCntx;
class QxLoginNoticePanel;
class QxServerSelectPanel;
class QxUnzipInnerResource;
class QxUpdateResPanel;

// The login window (window 225, layout "Windows/LoginWindow"): leads the player from the
// account login (or registration, whose panel the login panel's register button opens in its
// place, and whose back button returns to it) at the login server, through the choice of a game
// server and the privacy consent, to the version check with its resource update and the login at
// the chosen game server. Every request is a protocol command through HttpMgr with the waiting
// window shown; every reply frame arrives on CST_NETWORK_CMD. The road keeps no step counter:
// what is shown tells the stage (the login panel before the login reply, the start panel
// after it, the update panel while packs download).
//
// Passwords, the `ext` text and tokens never reach a log line. Addresses that the servers hand
// over are used only when they are https (plain HTTP to loopback only under the setting
// "ServerAddressesLoopbackHttp"). A start without a current server or a login reply shows a
// message and sends nothing. A reply body that does not decode is reported in the engine log
// and changes nothing. Its parts are the children of its layout (see the layout file), found
// when it wakes; the unpacking and update panels are made from their own layouts below it.
// Main thread only.
class QxLoginWindow : public core::QxBaseWindow {
  public:
    using ServerState = net::ServerState;
    using ServerPtr = std::shared_ptr<protocol::ServerItem>;
    using ServerList = std::vector<ServerPtr>;
    using SectionList = std::vector<std::shared_ptr<protocol::ServerSection>>;

    // The id of the review server, hidden outside review mode.
    static constexpr int32_t CST_REVIEW_SERVER_ID = 10000;
    // The preferences the window reads and writes.
    static constexpr const char* kUnzipVersionKey = "unzipInnerResVer";
    static constexpr const char* kUnzipVersion = "1.0.0";
    // The data file whose presence means the packed resources are in place.
    static constexpr const char* kPackedDataFile = "/Xml/RC2/items.pb";

    engine::Handle<engine::SceneObject> m_startGamePanel;
    engine::Handle<engine::SceneObject> m_currServerBtn;
    engine::Handle<engine::SceneObject> m_startGameBtn;
    engine::Handle<QxUnzipInnerResource> m_unzipInnerResCS;
    engine::Handle<engine::SceneObject> m_loginPanel;
    engine::Handle<engine::ui::InputField> m_loginUserNameInput;
    engine::Handle<engine::ui::InputField> m_loginPasswordInput;
    engine::Handle<engine::SceneObject> m_loginConfirmBtn;
    engine::Handle<engine::SceneObject> m_loginBackBtn;
    // Opens the registration panel in place of the login panel.
    engine::Handle<engine::SceneObject> m_loginRegBtn;
    engine::Handle<engine::SceneObject> m_regPanel;
    engine::Handle<engine::ui::InputField> m_regUserNameInput;
    engine::Handle<engine::ui::InputField> m_regPasswordInput;
    engine::Handle<engine::ui::InputField> m_regPasswordConfirmInput;
    engine::Handle<engine::SceneObject> m_regConfirmBtn;
    engine::Handle<engine::SceneObject> m_regBackBtn;
    engine::Handle<QxUpdateResPanel> m_updateResPanel;
    engine::Handle<engine::SceneObject> m_privacyBtn;
    engine::Handle<engine::SceneObject> m_privacyBtn1;
    engine::Handle<QxServerSelectPanel> m_serverSelectPanel;
    engine::Handle<QxLoginNoticePanel> m_noticePanel;

    // The last successful login-server reply of this window; null before it.
    std::shared_ptr<protocol::LoginWSC> m_staLoginWSCInfo;

    // State of the run, shared by every login window. The current server and the version reply
    // are cleared when a window is made; the lists are replaced by every list that arrives.
    static inline ServerPtr m_staCurrSelectedSrvInfo;
    static inline std::shared_ptr<protocol::VersionWSC> m_staVersionWSCInfo;
    static inline ServerList m_staServerList;
    static inline SectionList m_staSectionList;
    static inline bool m_staIsFirstLogin = true;

    // Click handlers (each takes the clicked object).
    void StartGame(engine::SceneObject& go);
    void LoginLoginServer(engine::SceneObject& go);
    void CloseLoginPanel(engine::SceneObject& go);
    void RegUserAccount(engine::SceneObject& go);
    void CloseRegPanel(engine::SceneObject& go);
    void OpenRegPanel(engine::SceneObject& go);
    void OpenServerSelectPanel(engine::SceneObject& go);
    void OnPrivacyBtnEvent(engine::SceneObject& go);
    void OnPrivacyBtn1Event(engine::SceneObject& go);

    // Bus handlers.
    void UpdateResFinished();
    void Login3rdPartySucc();
    void NetworkProc(const RspMsgCntx& msgCntx);

    // Steps of the road.
    void LoginAccountProc();
    void Logout3rdPartySucc() { LoginAccountProc(); }
    void OpenLoginPanel();
    void LoginLoginServerReq();
    bool HasLoginAndServer();
    void CheckVersionAndRes();
    void PreLoginGameServer();
    void LoginGameServerReq();
    void ProcessNotice();
    void OpenUpdateGameUrl();
    void UnzipInnerResFinished();
    // Starts unpacking the resources packed in the application, with UnzipInnerResFinished as
    // its last step.
    void DoUnzipInnerRes();
    void LoadAllLocalData() {}
    void ShowCreatingPlayerPanel() {}
    void ShowSelectingPetPanel() {}

    // The server choice: keeps both lists and makes the previous server, else the first
    // recommended one, current (unless another server is current already).
    void UpdateGameServerItemList(const ServerList& srvList, const SectionList& sectionList);
    // Makes `serverInfo` current (always with `needRewrite`; else only when no server or one of
    // the same id is current) and shows it on the current-server button.
    void SetCurrSelectServerInfo(ServerPtr serverInfo, bool needRewrite);
    // Confirmation callback of the server panel.
    void OnSelectServerFin(ServerPtr serverItem);
    // The name of the first stored server of that id; "" when there is none.
    static std::string GetSeverNameById(int id);

    bool IsCreatingPlayer() const { return m_isCreatingPlayer; }

  private:
    void Awake() override;
    void OnDestroy() override;

    // True when the account or password input passes the letters-and-digits rule, with the
    // toast of `errorKey` otherwise.
    static bool CheckInput(const engine::ui::InputField* input, const char* errorKey);
    void OnLoginReply(const RspMsgCntx& msgCntx);
    void OnVersionReply(const RspMsgCntx& msgCntx);
    void OnServerList(const RspMsgCntx& msgCntx);
    void OnQuickRegister(const RspMsgCntx& msgCntx);
    void OnGameServerLogin(const RspMsgCntx& msgCntx);
    // The game server's login got no answer (any failure of the transport or the reply): the
    // player is told in the query dialog, whose button sends the login again.
    void OnGameServerLoginFailed(const std::string& why);
    void OnCreatePlayer(const RspMsgCntx& msgCntx);
    void ShowPanels(bool startPanel);

    bool m_needPopupNoticeAfterResUpdate = false;
    bool m_isCreatingPlayer = false;
};

}  // namespace net
