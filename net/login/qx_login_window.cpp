/*
 * Leads the player from the start of the login window to the game-server login. Awake wires the
 * window and then either unpacks the packed resources or starts the account login. Requests leave
 * through HttpMgr and their replies come back later as bus frames, which NetworkProc sorts by
 * message id. Each step therefore leaves its result in members for the next: the login reply, the
 * server lists, the chosen server and the version reply. The start button leads through the
 * version check, a possible resource download and the maintenance check to the 1001 request.
 */
#include "net/login/qx_login_window.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "core/dialogs/qx_popup_window.h"
#include "core/dialogs/qx_query_window.h"
#include "core/dialogs/window_parts.h"
#include "core/events/messenger.h"
#include "core/files/qx_file_utils.h"
#include "core/framework/qx_app_manager.h"
#include "core/framework/qx_debugger.h"
#include "core/sound/qx_sound_mgr.h"
#include "core/utils/qx_string_utils.h"
#include "core/utils/qx_system_info.h"
#include "core/utils/qx_utils.h"
#include "core/windows/qx_ui_window_mgr.h"
#include "data/qx_user_data_mgr.h"
#include "engine/application.h"
#include "engine/host/host_bridge.h"
#include "engine/log.h"
#include "engine/scene_object.h"
#include "engine/storage/shared_storage.h"
#include "engine/storage/storage_db.h"
#include "engine/ui/click_listener.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/localization.h"
#include "net/download/pack_url.h"
#include "net/download/qx_update_res_panel.h"
#include "net/framing/qx_protocol.h"
#include "net/login/login_ext.h"
#include "net/login/qx_login_notice_panel.h"
#include "net/login/qx_privacy_window.h"
#include "net/login/qx_server_select_panel.h"
#include "net/unzip/qx_unzip_inner_resource.h"
#include "platform/bridge/qx_platform_func_wrap_mgr.h"
#include "platform/config/qx_platform_data_mgr.h"
#include "platform/http/command_url.h"
#include "platform/http/http_mgr.h"
#include "protocol_catalogue/schema/login_road.h"
#include "protocol_catalogue/schema/version_registration.h"

namespace net {

namespace {

using core::Messenger;
using core::QxMacro;
using core::SetShown;
using engine::ui::Localization;
using platform::QxPlatformFuncWrapMgr;

constexpr std::string_view kGames = "Android";

std::string Text(const char* key) {
    return Localization::Get(key);
}

void Toast(const std::string& text) {
    core::QxPopupWindow::ShowPopupWindow(text);
}

// A missing field reads as empty text, so callers need no null test of their own.
std::string InputValue(const engine::Handle<engine::ui::InputField>& input) {
    const engine::ui::InputField* field = input.Get();
    return field != nullptr ? field->value() : "";
}

void SetInput(const engine::Handle<engine::ui::InputField>& input, const std::string& value) {
    if (engine::ui::InputField* field = input.Get()) {
        field->SetValue(value);
    }
}

void OnClick(const engine::Handle<engine::SceneObject>& object,
             engine::ui::ClickListener::ObjectCallback handler) {
    if (engine::SceneObject* o = object.Get()) {
        engine::ui::ClickListener::Get(*o)->on_click = std::move(handler);
    }
}

const platform::QxPlatformInfo& Platform() {
    return platform::QxPlatformDataMgr::SharedInstance().info();
}

bool OnDevice() {
    return engine::host::Current().IsOnDevice();
}

engine::StorageDb* Preferences() {
    return engine::SharedStorage();
}

// The frame's body read as T; null, with a line in the engine log, when it does not decode.
template <class T>
std::shared_ptr<T> Decode(const RspMsgCntx& frame) {
    // The exception is stopped here, because the callers run inside a bus broadcast; they get null
    // and leave their state as it was.
    try {
        return QxProtocol::PBDeserialize<T>(frame.cmd);
    } catch (const protocol::wire::WireError& e) {
        engine::log::Error("login window: the reply " + std::to_string(ToInt(frame.msgId)) +
                           " does not decode (" + e.what() + "); it is passed over");
        return nullptr;
    }
}

// The text of an error frame's ErrSC; nothing, with a line in the engine log, when its body
// does not decode.
std::optional<std::string> ErrorText(const RspMsgCntx& frame) {
    try {
        const std::span<const std::uint8_t> body =
            frame.cmd ? std::span<const std::uint8_t>(*frame.cmd) : std::span<const std::uint8_t>();
        // An ErrSC without a message gives an empty text, which is still shown; only a body that
        // does not decode gives nothing and so no toast.
        return QxProtocol::GetErrorMsg(body)->msg().value_or("");
    } catch (const protocol::wire::WireError& e) {
        engine::log::Error("login window: the error reply " + std::to_string(ToInt(frame.msgId)) +
                           " does not decode (" + e.what() + "); it is passed over");
        return std::nullopt;
    }
}

void ToastError(const RspMsgCntx& frame) {
    if (std::optional<std::string> text = ErrorText(frame)) {
        Toast(*text);
    }
}

// Drops the first server whose id is the review server's.
void RemoveReviewServer(protocol::wire::RecordList<protocol::ServerItem>& list) {
    // Null entries are skipped. The loop ends at the first match, so the index is not used after
    // the erase has shifted the list.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] != nullptr && list[i]->srvId() == QxLoginWindow::CST_REVIEW_SERVER_ID) {
            list.erase(i);
            return;
        }
    }
}

// The suffix key and colour of a server state on the current-server label.
struct StateLabel {
    const char* suffixKey;
    glm::vec4 color;
};

// The table is indexed by state minus 1, so its order is part of the protocol: state 2 gives
// "MAINTAINING_1" in grey, state 4 "HOT_1" in red. States such as 0 or 5 fall outside and give
// null.
const StateLabel* StateLabelOf(int32_t state) {
    static const StateLabel kLabels[] = {
        {"NORMAL_1", {119 / 255.0f, 1.0f, 81 / 255.0f, 1.0f}},
        {"MAINTAINING_1", {170 / 255.0f, 170 / 255.0f, 170 / 255.0f, 1.0f}},
        {"BUSY_1", {119 / 255.0f, 1.0f, 81 / 255.0f, 1.0f}},
        {"HOT_1", {1.0f, 32 / 255.0f, 63 / 255.0f, 1.0f}},
    };
    return state >= 1 && state <= 4 ? &kLabels[state - 1] : nullptr;
}

bool FileExists(const std::string& path) {
    std::error_code error;
    // The error_code form makes an unreadable path count as "no file" instead of throwing.
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

}  // namespace

void QxLoginWindow::Awake() {
    engine::SceneObject& root = object();
    m_startGamePanel = core::ChildOf(root, "StartGamePanel");
    m_currServerBtn = core::ChildOf(root, "StartGamePanel/CurrServerBtn");
    m_startGameBtn = core::ChildOf(root, "StartGamePanel/StartGameBtn");
    m_loginPanel = core::ChildOf(root, "LoginPanel");
    m_loginUserNameInput = core::PartOf<engine::ui::InputField>(root, "LoginPanel/UserNameInput");
    m_loginPasswordInput = core::PartOf<engine::ui::InputField>(root, "LoginPanel/PasswordInput");
    m_loginConfirmBtn = core::ChildOf(root, "LoginPanel/ConfirmBtn");
    m_loginBackBtn = core::ChildOf(root, "LoginPanel/BackBtn");
    m_loginRegBtn = core::ChildOf(root, "LoginPanel/RegBtn");
    m_regPanel = core::ChildOf(root, "RegPanel");
    m_regUserNameInput = core::PartOf<engine::ui::InputField>(root, "RegPanel/UserNameInput");
    m_regPasswordInput = core::PartOf<engine::ui::InputField>(root, "RegPanel/PasswordInput");
    m_regPasswordConfirmInput =
        core::PartOf<engine::ui::InputField>(root, "RegPanel/PasswordConfirmInput");
    m_regConfirmBtn = core::ChildOf(root, "RegPanel/ConfirmBtn");
    m_regBackBtn = core::ChildOf(root, "RegPanel/BackBtn");
    m_privacyBtn = core::ChildOf(root, "PrivacyBtn");
    m_privacyBtn1 = core::ChildOf(root, "PrivacyBtn1");
    m_serverSelectPanel = core::PartOf<QxServerSelectPanel>(root, "ServerSelectPanel");
    m_noticePanel = core::PartOf<QxLoginNoticePanel>(root, "NoticePanel");
    for (const auto* input : {&m_loginUserNameInput, &m_loginPasswordInput, &m_regUserNameInput,
                              &m_regPasswordInput, &m_regPasswordConfirmInput}) {
        // An input field that has no label set yet takes its own child "Label"; one already set is
        // kept.
        if (engine::ui::InputField* field = input->Get(); field != nullptr && !field->label.Get()) {
            field->label = core::PartOf<engine::ui::Label>(field->object(), "Label");
        }
    }
    engine::Resources& resources = core::QxUIWindowMgr::WindowResources();
    // These two panels are created rather than found among the window's children. They must exist
    // before step 6, which may start the unpacking at once.
    m_unzipInnerResCS = engine::HandleOf(QxUnzipInnerResource::Create(resources, scene(), &root));
    m_updateResPanel = engine::HandleOf(QxUpdateResPanel::Create(resources, scene(), &root));

    // 1. Click handlers and bus listeners.
    OnClick(m_startGameBtn, {this, &QxLoginWindow::StartGame});
    OnClick(m_loginConfirmBtn, {this, &QxLoginWindow::LoginLoginServer});
    OnClick(m_loginBackBtn, {this, &QxLoginWindow::CloseLoginPanel});
    OnClick(m_loginRegBtn, {this, &QxLoginWindow::OpenRegPanel});
    OnClick(m_regConfirmBtn, {this, &QxLoginWindow::RegUserAccount});
    OnClick(m_regBackBtn, {this, &QxLoginWindow::CloseRegPanel});
    OnClick(m_currServerBtn, {this, &QxLoginWindow::OpenServerSelectPanel});
    Messenger::AddListener<QxMacro::CST_DOWNLOAD_FINISHED>(this, &QxLoginWindow::UpdateResFinished);
    Messenger::AddListener<QxMacro::CST_3RD_PARTY_LOGIN_SUCC>(this,
                                                              &QxLoginWindow::Login3rdPartySucc);
    Messenger::AddListener<QxMacro::CST_NETWORK_CMD>(this, &QxLoginWindow::NetworkProc);

    // 2. A new window starts without a reply, a current server or a version reply.
    m_staLoginWSCInfo = nullptr;
    m_staCurrSelectedSrvInfo = nullptr;
    m_staVersionWSCInfo = nullptr;

    // 3. Back from an interrupted session: log in again.
    if (core::QxAppManager::m_needAutoRelogin) {
        // Cleared before the login starts, so one interruption causes one automatic login.
        // LoginAccountProc also clears m_staIsFirstLogin, which keeps step 6 from starting a
        // second login.
        core::QxAppManager::m_needAutoRelogin = false;
        core::QxDebugger::Log("offline auto login when backing to login window");
        LoginAccountProc();
    }

    // 4. The privacy buttons.
    if (m_privacyBtn.Get() != nullptr) {
        const bool show = Platform().m_showPrivacy;
        SetShown(m_privacyBtn, show);
        SetShown(m_privacyBtn1, show);
        OnClick(m_privacyBtn, {this, &QxLoginWindow::OnPrivacyBtnEvent});
        OnClick(m_privacyBtn1, {this, &QxLoginWindow::OnPrivacyBtn1Event});
    }

    // 5. What the account store holds from earlier in the run.
    data::QxUserDataMgr& account = data::QxUserDataMgr::GetInstance();
    if (!account.GetUserAccount().empty()) {
        SetInput(m_loginUserNameInput, account.GetUserAccount());
    }
    if (!account.GetUserPassword().empty()) {
        SetInput(m_loginPasswordInput, account.GetUserPassword());
    }

    // 6. With the packed resources in place the road starts; otherwise they are unpacked first.
    engine::StorageDb* store = Preferences();
    // A missing store and a missing entry both give nothing, which never equals kUnzipVersion, so
    // a device unpacks again in either case.
    const std::optional<std::string> unzipped =
        store != nullptr ? store->GetString(kUnzipVersionKey) : std::nullopt;
    // The data file is required everywhere, the stored version only on a device: elsewhere an
    // existing file is enough, whatever version was unpacked.
    const bool ready = FileExists(core::QxFileUtils::GetFilePath(kPackedDataFile)) &&
                       (unzipped == kUnzipVersion || !OnDevice());
    if (ready) {
        ShowPanels(Platform().m_is3rdUserSystem);
        // A window opened later in the same run shows its panel but does not start the login by
        // itself.
        if (m_staIsFirstLogin) {
            LoginAccountProc();
        }
    } else {
        DoUnzipInnerRes();
    }

    // 7. The login music.
    core::QxSoundMgr::PlayBgMusic(core::BgMusicType::E_LOGIN, true);
}

void QxLoginWindow::OnDestroy() {
    // The same three listeners that Awake added; one left behind would let the bus call a
    // destroyed window.
    Messenger::RemoveListener<QxMacro::CST_DOWNLOAD_FINISHED>(this,
                                                              &QxLoginWindow::UpdateResFinished);
    Messenger::RemoveListener<QxMacro::CST_3RD_PARTY_LOGIN_SUCC>(this,
                                                                 &QxLoginWindow::Login3rdPartySucc);
    Messenger::RemoveListener<QxMacro::CST_NETWORK_CMD>(this, &QxLoginWindow::NetworkProc);
}

void QxLoginWindow::ShowPanels(bool startPanel) {
    // Shows one panel and does not hide the other. The platform's own account system starts at the
    // start panel, since the player types nothing there; otherwise the login panel comes first.
    SetShown(startPanel ? m_startGamePanel : m_loginPanel, true);
}

void QxLoginWindow::StartGame(engine::SceneObject&) {
    // The button does not log in directly: the 1001 request follows only after the version reply
    // and, where one is needed, the resource download.
    CheckVersionAndRes();
}

void QxLoginWindow::CloseLoginPanel(engine::SceneObject&) {
    SetShown(m_loginPanel, false);
}

void QxLoginWindow::CloseRegPanel(engine::SceneObject&) {
    SetShown(m_regPanel, false);
    // Before the login reply the road goes on at the login panel.
    if (!m_staLoginWSCInfo && !Platform().m_is3rdUserSystem) {
        SetShown(m_loginPanel, true);
    }
}

void QxLoginWindow::OpenRegPanel(engine::SceneObject&) {
    SetShown(m_loginPanel, false);
    SetShown(m_regPanel, true);
}

void QxLoginWindow::OpenServerSelectPanel(engine::SceneObject&) {
    if (QxServerSelectPanel* panel = m_serverSelectPanel.Get()) {
        // The panel gets the lists as last received and the current choice; the player's pick
        // comes back through OnSelectServerFin.
        panel->ShowPanel(m_staServerList, m_staSectionList, m_staCurrSelectedSrvInfo,
                         {this, &QxLoginWindow::OnSelectServerFin});
    }
}

void QxLoginWindow::OnPrivacyBtnEvent(engine::SceneObject&) {
    QxPrivacyWindow::Create({}, 2);
}

void QxLoginWindow::OnPrivacyBtn1Event(engine::SceneObject&) {
    QxPrivacyWindow::Create({}, 1);
}

// Toasts `errorKey` for a missing field as well as for text that fails the character test. Callers
// chain the checks with ||, so only the first bad field is reported.
bool QxLoginWindow::CheckInput(const engine::ui::InputField* input, const char* errorKey) {
    if (input != nullptr && core::QxStringUtils::IsNumericAndLetter(input->value())) {
        return true;
    }
    Toast(Text(errorKey));
    return false;
}

void QxLoginWindow::LoginLoginServer(engine::SceneObject&) {
    // The check belongs to the typed login. Login3rdPartySucc and LoginAccountProc call
    // LoginLoginServerReq directly, where the uid and token of the platform count and the input
    // fields may be empty.
    if (!CheckInput(m_loginUserNameInput.Get(), "REGISTER_ERROR_1") ||
        !CheckInput(m_loginPasswordInput.Get(), "REGISTER_ERROR_2")) {
        return;
    }
    LoginLoginServerReq();
}

void QxLoginWindow::RegUserAccount(engine::SceneObject&) {
    if (!CheckInput(m_regUserNameInput.Get(), "REGISTER_ERROR_1") ||
        !CheckInput(m_regPasswordInput.Get(), "REGISTER_ERROR_2") ||
        !CheckInput(m_regPasswordConfirmInput.Get(), "REGISTER_ERROR_3")) {
        return;
    }
    const std::string password = InputValue(m_regPasswordInput);
    // Compared after the character checks, so "abc1" against "abc2" passes those and stops here
    // with REGISTER_ERROR_4.
    if (InputValue(m_regPasswordConfirmInput) != password) {
        Toast(Text("REGISTER_ERROR_4"));
        return;
    }
    const platform::QxPlatformInfo& info = Platform();
    const std::string device = QxPlatformFuncWrapMgr::PfGetImei();
    protocol::RegisterCS cs;
    cs.set_account(InputValue(m_regUserNameInput));
    cs.set_platform(info.m_name);
    cs.set_password(password);
    cs.set_version(std::string(core::QxAppManager::CST_GAME_VERSION));
    cs.set_subPlatform(platform::QxPlatformDataMgr::GetSubChannelId());
    cs.set_games(std::string(kGames));
    cs.set_adPlatform(info.m_adPlatform);
    cs.set_adSubPlatform(info.m_adSubPlatform);
    cs.set_adVersion(info.m_adVersion);
    // Both device fields carry the one id the platform bridge returns; the login request does the
    // same.
    cs.set_idfa(device);
    cs.set_imei(device);
    platform::HttpMgr::Request(platform::QxPlatformDataMgr::SharedInstance().GetLoginUrl(),
                               ToInt(ProtocolId::E_REGISTER_ACCOUNT_10007), cs, true);
}

// Chooses how the account login begins. With the game's own accounts it shows the login panel and
// waits for the player. With a platform account system it works only on a device: a platform login
// already made goes straight to the login server, otherwise the platform's login is opened first.
void QxLoginWindow::LoginAccountProc() {
    m_staIsFirstLogin = false;
    if (!Platform().m_is3rdUserSystem) {
        SetShown(m_loginPanel, true);
        return;
    }
    if (!OnDevice()) {
        return;
    }
    if (!QxPlatformFuncWrapMgr::m_haveLogined) {
        OpenLoginPanel();
    } else {
        LoginLoginServerReq();
    }
}

void QxLoginWindow::OpenLoginPanel() {
    if (QxPlatformFuncWrapMgr::m_haveLogined) {
        // A platform login already made must not be opened a second time.
        return;
    }
    if (Platform().m_is3rdUserSystem) {
        // Nothing is sent to the login server yet; that happens in Login3rdPartySucc, once the bus
        // reports the platform login.
        QxPlatformFuncWrapMgr::PfLogin("");
    } else {
        SetShown(m_loginPanel, true);
    }
}

// Serves typed and platform logins alike. The values are read from the fields and the platform
// bridge at the moment of the call, so QuickRegister fills the fields before it gets here.
void QxLoginWindow::LoginLoginServerReq() {
    const platform::QxPlatformInfo& info = Platform();
    const std::string account = InputValue(m_loginUserNameInput);
    const std::string password = InputValue(m_loginPasswordInput);
    const std::string subChannel = platform::QxPlatformDataMgr::GetSubChannelId();
    const std::string device = QxPlatformFuncWrapMgr::PfGetImei();
    const std::string version(core::QxAppManager::CST_GAME_VERSION);
    protocol::LoginWCS cs;
    cs.set_account(account);
    // `ext` repeats the account, password, platform and sub-channel in percent-encoded form and
    // adds the uid and token, which have no field of their own in the record. The fields set
    // beside it take the raw values.
    cs.set_ext(LoginExtText(info.m_name, account, password, subChannel,
                            QxPlatformFuncWrapMgr::PfGetUid(),
                            QxPlatformFuncWrapMgr::PfGetToken()));
    cs.set_password(password);
    cs.set_platform(info.m_name);
    cs.set_systemInfo(core::QxSystemInfo::GetInfo());
    cs.set_version(version);
    cs.set_subPlatform(subChannel);
    cs.set_locale(info.m_locale);
    cs.set_games(std::string(kGames));
    cs.set_adPlatform(info.m_adPlatform);
    cs.set_adSubPlatform(info.m_adSubPlatform);
    cs.set_adVersion(info.m_adVersion);
    cs.set_idfa(device);
    cs.set_imei(device);
    const std::string url = platform::QxPlatformDataMgr::SharedInstance().GetLoginUrl();
    // The account, the password and `ext` are left out on purpose: a field added to this line must
    // not carry credentials into the log.
    core::QxDebugger::Log("E_LOGIN_LOGIN_SERVER_10002, version=" + version + ", pt=" + info.m_name +
                          ", subPlatform=" + subChannel + ", url=" + url +
                          ", langLocale=" + info.m_locale);
    platform::HttpMgr::Request(url, ToInt(ProtocolId::E_LOGIN_LOGIN_SERVER_10002), cs, true);
}

// The road after the login needs the login reply and a chosen server; without them it tells the
// player which is missing and nothing is sent.
bool QxLoginWindow::HasLoginAndServer() {
    // The login reply is tested first, because the server list arrives with it: without a login
    // there is normally nothing to choose from.
    if (!m_staLoginWSCInfo) {
        Toast(Text("LOGIN_FIRST"));
        return false;
    }
    if (!m_staCurrSelectedSrvInfo) {
        Toast(Text("SERVER_NOT_CHOSEN"));
        return false;
    }
    return true;
}

void QxLoginWindow::CheckVersionAndRes() {
    if (!HasLoginAndServer()) {
        return;
    }
    const std::string version(core::QxAppManager::CST_GAME_VERSION);
    // The resource version is a number here and text in the record.
    const std::string resVersion = std::to_string(core::QxAppManager::m_staResVersion);
    protocol::VersionWCS cs;
    cs.set_version(version);
    cs.set_resversion(resVersion);
    // `platform` carries the sub-channel id in this record, whereas the login and registration
    // records put the platform name there and the sub-channel in subPlatform.
    cs.set_platform(platform::QxPlatformDataMgr::GetSubChannelId());
    cs.set_resplatform(std::string(kGames));
    core::QxDebugger::LogFormat("Check version, GameVer={0}, resVer={1}", version, resVersion);
    platform::HttpMgr::Request(platform::QxPlatformDataMgr::SharedInstance().GetLoginUrl(),
                               ToInt(ProtocolId::E_CHECK_GAME_VERSION_16001), cs, true);
}

void QxLoginWindow::NetworkProc(const RspMsgCntx& msgCntx) {
    // Every frame on the bus passes through here, whoever asked for it. The code must be tested
    // before the body is read, since a failed frame holds an ErrSC instead of the reply's own
    // record.
    const bool failed = msgCntx.code != 0;
    switch (msgCntx.msgId) {
        case ProtocolId::E_CHECK_GAME_VERSION_16001:
            failed ? ToastError(msgCntx) : OnVersionReply(msgCntx);
            break;
        case ProtocolId::E_GET_GAME_SERVER_LIST_10001:
            failed ? ToastError(msgCntx) : OnServerList(msgCntx);
            break;
        case ProtocolId::E_LOGIN_LOGIN_SERVER_10002:
            if (failed) {
                core::QxDebugger::Log("E_LOGIN_LOGIN_SERVER_10002  ERROR......msgCntx.code = " +
                                      std::to_string(msgCntx.code));
                ToastError(msgCntx);
            } else {
                OnLoginReply(msgCntx);
            }
            break;
        case ProtocolId::E_REGISTER_ACCOUNT_10007:
            // Only a refusal is shown; a successful registration changes nothing in this window.
            if (failed) {
                ToastError(msgCntx);
            }
            break;
        case ProtocolId::E_QUICK_REGISTER_10010:
            failed ? ToastError(msgCntx) : OnQuickRegister(msgCntx);
            break;
        case ProtocolId::E_LOGIN_GAME_SERVER_1001:
            failed ? ToastError(msgCntx) : OnGameServerLogin(msgCntx);
            break;
        case ProtocolId::E_CREATE_PLAYER_1002:
            // A failed creation is passed over here without a toast, and m_isCreatingPlayer stays
            // set for the next attempt.
            if (!failed) {
                OnCreatePlayer(msgCntx);
            }
            break;
        default:
            break;
    }
}

void QxLoginWindow::OnLoginReply(const RspMsgCntx& msgCntx) {
    std::shared_ptr<protocol::LoginWSC> reply = Decode<protocol::LoginWSC>(msgCntx);
    if (!reply) {
        return;
    }
    // Stored before the server list is handled, because UpdateGameServerItemList reads prevSrvId
    // through this member. Both pointers share one record, so the changes made to `reply` below
    // are seen there too.
    m_staLoginWSCInfo = reply;
    QxPlatformFuncWrapMgr::m_haveLogined = true;
    QxPlatformFuncWrapMgr::PfSetAccessToken(reply->ext().value_or(""));
    // In the review mode the review server is forced as the previous one and so gets preselected.
    // Otherwise it is taken off the list, and a prevSrvId that names it becomes 0, which means
    // "none", so that the recommended server is used instead.
    if (core::QxAppManager::m_staIsForApCheck) {
        reply->set_prevSrvId(CST_REVIEW_SERVER_ID);
    } else {
        if (reply->prevSrvId() == CST_REVIEW_SERVER_ID) {
            reply->set_prevSrvId(0);
        }
        RemoveReviewServer(reply->srvList());
    }
    // Saved only after the login server accepted the login, so a mistyped password is not kept. A
    // platform login has no typed values to save.
    if (!Platform().m_is3rdUserSystem) {
        data::QxUserDataMgr& account = data::QxUserDataMgr::GetInstance();
        account.SaveUserAccount(InputValue(m_loginUserNameInput));
        account.SaveUserPassword(InputValue(m_loginPasswordInput));
    }
    SetShown(m_startGamePanel, true);
    SetShown(m_loginPanel, false);
    SetShown(m_regPanel, false);
    core::QxDebugger::Log("E_LOGIN_LOGIN_SERVER_10002, instance.srvList.count=" +
                          std::to_string(reply->srvList().size()));
    // Must follow the removal of the review server, or that server could still be preselected or
    // offered.
    UpdateGameServerItemList(protocol::wire::SharedElements(reply, reply->srvList()),
                             protocol::wire::SharedElements(reply, reply->sectionList()));
    if (core::QxAppManager::m_staIsForApCheck) {
        reply->set_notice(std::string());
        // The review mode ends here, without the privacy question and with an emptied notice.
        return;
    }
    engine::StorageDb* store = Preferences();
    // No store and no stored answer both count as 0, so the question is asked again until a
    // consent is on record.
    const int32_t consent =
        store != nullptr ? store->GetInt(QxPrivacyWindow::kConsentKey).value_or(0) : 0;
    if (Platform().m_showPrivacy && consent == 0) {
        QxPrivacyWindow::Create({this, &QxLoginWindow::ProcessNotice}, 0);
    } else {
        ProcessNotice();
    }
}

void QxLoginWindow::ProcessNotice() {
    // Whether there is a notice; nothing shows it here (the road goes on at the start button).
    [[maybe_unused]] const bool hasNotice =
        m_staLoginWSCInfo && !m_staLoginWSCInfo->notice().value_or("").empty();
}

void QxLoginWindow::OnServerList(const RspMsgCntx& msgCntx) {
    std::shared_ptr<protocol::ServerListWSC> reply = Decode<protocol::ServerListWSC>(msgCntx);
    if (!reply) {
        return;
    }
    // The same filter as for the login reply: a list fetched later would otherwise bring the
    // review server back.
    if (!core::QxAppManager::m_staIsForApCheck) {
        RemoveReviewServer(reply->srvList());
    }
    UpdateGameServerItemList(protocol::wire::SharedElements(reply, reply->srvList()),
                             protocol::wire::SharedElements(reply, reply->sectionList()));
}

void QxLoginWindow::OnQuickRegister(const RspMsgCntx& msgCntx) {
    std::shared_ptr<protocol::AutoRegisterWSC> reply = Decode<protocol::AutoRegisterWSC>(msgCntx);
    if (!reply) {
        return;
    }
    // The new account goes into the input fields because the login reads it from there and
    // OnLoginReply saves it from there.
    SetInput(m_loginUserNameInput, reply->account().value_or(""));
    SetInput(m_loginPasswordInput, reply->password().value_or(""));
    // Runs the click handler as if the player had confirmed, so the character checks apply; the
    // argument only satisfies the handler's signature.
    LoginLoginServer(object());
}

void QxLoginWindow::OnGameServerLogin(const RspMsgCntx& msgCntx) {
    std::shared_ptr<protocol::LoginSC> reply = Decode<protocol::LoginSC>(msgCntx);
    if (!reply) {
        return;
    }
    // The session itself was already taken over while the reply was parsed, before this frame was
    // broadcast. What is kept here is whether the account still has a player to create, which
    // states 1 and 2 stand for.
    m_isCreatingPlayer = reply->userState() == 1 || reply->userState() == 2;
}

void QxLoginWindow::OnCreatePlayer(const RspMsgCntx& msgCntx) {
    if (m_isCreatingPlayer) {
        // Cleared before the platform is told, so a repeated 1002 reply does not report the same
        // creation twice.
        m_isCreatingPlayer = false;
        QxPlatformFuncWrapMgr::PfCreateRole();
    }
    Decode<protocol::PlayerSC>(msgCntx);  // read, not used further
}

void QxLoginWindow::UpdateGameServerItemList(const ServerList& srvList,
                                             const SectionList& sectionList) {
    m_staServerList = srvList;
    m_staSectionList = sectionList;
    ServerPtr candidate;
    // The previous server wins, then the first recommended one. With servers 5, 7 (recommended)
    // and 9, a prevSrvId of 9 selects 9, while 0 or an unlisted 12 selects 7. With neither, the
    // current choice and its label stay as they are.
    if (m_staLoginWSCInfo && m_staLoginWSCInfo->prevSrvId() != 0) {
        for (const ServerPtr& server : srvList) {
            if (server != nullptr && server->srvId() == m_staLoginWSCInfo->prevSrvId()) {
                candidate = server;
                break;
            }
        }
    }
    if (!candidate) {
        for (const ServerPtr& server : srvList) {
            if (server != nullptr && server->recommend()) {
                candidate = server;
                break;
            }
        }
    }
    if (candidate) {
        // Passed without rewrite: a refreshed list may fill or renew the choice but not replace
        // the one the player made.
        SetCurrSelectServerInfo(candidate, false);
    }
}

void QxLoginWindow::SetCurrSelectServerInfo(ServerPtr serverInfo, bool needRewrite) {
    if (!serverInfo) {
        return;
    }
    // Three cases take the new record: a pick by the player, no choice so far, or the same server
    // id, which renews its state and address. If the player chose 7 and a new list suggests 9,
    // server 7 stays with the record it had.
    if (needRewrite || !m_staCurrSelectedSrvInfo ||
        m_staCurrSelectedSrvInfo->srvId() == serverInfo->srvId()) {
        m_staCurrSelectedSrvInfo = std::move(serverInfo);
    }
    engine::SceneObject* button = m_currServerBtn.Get();
    auto* label =
        button != nullptr ? button->GetComponentInChildren<engine::ui::Label>(true) : nullptr;
    if (label == nullptr) {
        return;
    }
    // Never null here, since an empty choice was filled above. The label must be built from this
    // member: `serverInfo` may have been moved from, or may be the server that was not taken.
    const protocol::ServerItem& current = *m_staCurrSelectedSrvInfo;
    std::string text = current.srvName().value_or("");
    // A state outside the table adds no suffix and leaves the label's colour alone.
    if (const StateLabel* look = StateLabelOf(current.state())) {
        text += Text(look->suffixKey);
        label->color = look->color;
        label->MarkChanged();
    }
    label->SetText(text);
}

void QxLoginWindow::OnSelectServerFin(ServerPtr serverItem) {
    // A pick by the player replaces the choice whatever its id; a null pick is ignored.
    SetCurrSelectServerInfo(std::move(serverItem), true);
}

std::string QxLoginWindow::GetSeverNameById(int id) {
    // Searches the list as last received; an unknown id and a server without a name both give an
    // empty text.
    for (const ServerPtr& server : m_staServerList) {
        if (server != nullptr && server->srvId() == id) {
            return server->srvName().value_or("");
        }
    }
    return "";
}

void QxLoginWindow::OnVersionReply(const RspMsgCntx& msgCntx) {
    std::shared_ptr<protocol::VersionWSC> reply = Decode<protocol::VersionWSC>(msgCntx);
    if (!reply) {
        return;
    }
    // Kept for OpenUpdateGameUrl, which runs only when the player presses the button of the prompt
    // below.
    m_staVersionWSCInfo = reply;
    const protocol::VersionItem* app = reply->ver().get();
    // A reply without `ver` counts as up to date. The test is for equality, not order: to a client
    // at "1.2", a reply with "1.1" asks for an update just as "1.3" does.
    if (app == nullptr || app->version() == core::QxAppManager::CST_GAME_VERSION) {
        QxUpdateResPanel* panel = m_updateResPanel.Get();
        // Without listed resources, without the panel or in the review mode there is nothing to
        // download, and the road goes straight on to the game server.
        if (core::QxAppManager::m_staIsForApCheck || reply->res().empty() || panel == nullptr) {
            PreLoginGameServer();
        } else {
            panel->StartUpdateRes(reply);
            // Hidden during the download, so the start button cannot send another version check;
            // UpdateResFinished brings it back.
            SetShown(m_startGamePanel, false);
        }
        return;
    }
    // The road stops at this prompt: its button opens the download address, and no login follows
    // for this reply.
    core::QxQueryWindow::ShowQueryWindow(Text("TIP"), app->notice().value_or(""), Text("UPDATE"),
                                         "", {this, &QxLoginWindow::OpenUpdateGameUrl}, {}, true);
}

void QxLoginWindow::OpenUpdateGameUrl() {
    // Tested again because the click comes later than the reply that was stored.
    if (m_staVersionWSCInfo && m_staVersionWSCInfo->ver()) {
        engine::application::OpenUrl(m_staVersionWSCInfo->ver()->url().value_or(""));
    }
}

void QxLoginWindow::UpdateResFinished() {
    SetShown(m_updateResPanel, false);
    SetShown(m_startGamePanel, true);
    if (m_needPopupNoticeAfterResUpdate && m_staLoginWSCInfo && m_noticePanel.Get() != nullptr) {
        m_needPopupNoticeAfterResUpdate = false;
        m_noticePanel.Get()->Show(*m_staLoginWSCInfo, {this, &QxLoginWindow::PreLoginGameServer});
        return;
    }
    PreLoginGameServer();
}

void QxLoginWindow::PreLoginGameServer() {
    // Checked again although CheckVersionAndRes did so: the version reply, the finished download
    // and the retry button all lead here, each some time after the first check.
    if (!HasLoginAndServer()) {
        return;
    }
    // Decided from the state in the stored record, so nothing is sent; the player can still choose
    // another server and press start again.
    if (m_staCurrSelectedSrvInfo->state() == static_cast<int32_t>(ServerState::E_MAINTAINING)) {
        core::QxQueryWindow::ShowQueryWindow("",
                                             m_staCurrSelectedSrvInfo->maintainText().value_or(""),
                                             Text("CONFIRM"), "", {}, {}, true);
        return;
    }
    LoginGameServerReq();
}

void QxLoginWindow::LoginGameServerReq() {
    if (!m_staLoginWSCInfo || !m_staCurrSelectedSrvInfo) {
        return;
    }
    const protocol::ServerItem& server = *m_staCurrSelectedSrvInfo;
    const std::string url = server.srvUrl().value_or("");
    // The address comes from the login server: only https is taken (loopback by a setting).
    if (!platform::ServerAddressAllowed(url)) {
        engine::log::Error("login window: the game server's address " + UrlForLog(url) +
                           " is not https; no login is sent");
        Toast(Text("SERVER_ADDRESS_REFUSED"));
        return;
    }
    protocol::LoginCS cs;
    cs.set_srvId(server.srvId());
    // The account sent to the game server is the `code` of the login reply, not the name the
    // player typed.
    cs.set_account(m_staLoginWSCInfo->code());
    platform::HttpMgr::LoadSettings();  // the settings' default must not replace it later
    platform::HttpMgr::m_staCmdUrl = url;
    // The failure callback covers a request that gets no answer; a refusal by the server arrives
    // as a frame with a code and is shown by NetworkProc.
    platform::HttpMgr::Request(url, ToInt(ProtocolId::E_LOGIN_GAME_SERVER_1001), cs, true,
                               {this, &QxLoginWindow::OnGameServerLoginFailed});
}

void QxLoginWindow::OnGameServerLoginFailed(const std::string& why) {
    engine::log::Warning("login window: the game server did not answer the login: " + why);
    // A retry goes through PreLoginGameServer, not straight to the request, so a server changed or
    // put under maintenance meanwhile is taken into account.
    core::QxQueryWindow::ShowQueryWindow(Text("TIP"), Text("GAME_LOGIN_FAILED"), Text("RETRY"), "",
                                         {this, &QxLoginWindow::PreLoginGameServer}, {}, true);
}

void QxLoginWindow::Login3rdPartySucc() {
    SetShown(m_serverSelectPanel, false);
    // Shown before the login server has answered; until then the start button only gives the
    // "LOGIN_FIRST" toast.
    SetShown(m_startGamePanel, true);
    LoginLoginServerReq();
}

void QxLoginWindow::DoUnzipInnerRes() {
    if (QxUnzipInnerResource* unzip = m_unzipInnerResCS.Get()) {
        // Returns without waiting for the result; the steps that Awake left out for a window that
        // was not ready follow in UnzipInnerResFinished.
        unzip->DoUnzipInnerRes({this, &QxLoginWindow::UnzipInnerResFinished});
    }
}

void QxLoginWindow::UnzipInnerResFinished() {
    ShowPanels(Platform().m_is3rdUserSystem);
    if (engine::StorageDb* store = Preferences()) {
        // Written after the unpacking has finished, so one broken off midway is not taken for
        // complete at the next start.
        store->SetString(kUnzipVersionKey, kUnzipVersion);
    }
    SetShown(m_unzipInnerResCS, false);
    // Called without the first-login test used in Awake, so the login also starts when the
    // unpacking ran in a later window.
    LoginAccountProc();
}

}  // namespace net
