/*
 * Runs the game's side of one battle-server connection. A launch closes the old client, makes a
 * new one, queues the login message and starts two routines: one looks at the connection state and
 * the receive queue each frame and broadcasts what it finds, the other queues heartbeats. State
 * changes cross from the client's I/O thread through the atomic m_tcpLcState, messages through the
 * client's own queue. A launch number tells a delivery routine whether the current connection is
 * still its own.
 */
#include "net/tcp/tcp_lc_mgr.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <span>
#include <string>
#include <system_error>

#include "core/events/messenger.h"
#include "core/files/qx_settings.h"
#include "core/framework/qx_debugger.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "protocol_catalogue/schema/login_road.h"

namespace net {

TcpLcMgr::TcpLcMgr() = default;

TcpLcMgr::~TcpLcMgr() = default;

void TcpLcMgr::Awake() {
    m_tcpLcClient = NewClient();
}

void TcpLcMgr::OnDestroy() {
    if (m_tcpLcClient) {
        m_tcpLcClient->ForceToClose();
    }
    // Released after ForceToClose has joined the I/O thread, so the link counts as outside work
    // until it has really ended.
    link_open_.reset();
}

std::unique_ptr<TcpLcClient> TcpLcMgr::NewClient() {
    auto client = std::make_unique<TcpLcClient>();
    const std::string timeout = core::QxSettings::Get("TcpLcConnectTimeoutMs");
    std::int64_t ms = 0;
    const auto [end, error] = std::from_chars(timeout.data(), timeout.data() + timeout.size(), ms);
    // The whole text must be a number above zero: "5000" is taken, while "5000ms" stops short of
    // the end and "0" fails the last test, so both are logged and the client keeps its default. An
    // empty setting keeps the default silently.
    if (error == std::errc() && end == timeout.data() + timeout.size() && ms > 0) {
        client->setConnectTimeout(std::chrono::milliseconds(ms));
    } else if (!timeout.empty()) {
        core::QxDebugger::LogError("Tcpip lc, \"TcpLcConnectTimeoutMs\" is not a positive number");
    }
    const std::span<const std::uint8_t> key = QxProtocol::SessionKeyConstant();
    client->SetEncryptKey(std::string_view(reinterpret_cast<const char*>(key.data()), key.size()));
    return client;
}

void TcpLcMgr::LuanchTcpLC(const std::string& ip, std::int32_t port, const std::string& token) {
    if (TcpLcMgr* mgr = GetInstance()) {
        mgr->Launch(ip, port, token);
    }
}

void TcpLcMgr::Launch(const std::string& ip, std::int32_t port, const std::string& token) {
    core::QxDebugger::LogError("_LuanchTcpLc, ip=" + ip + ", port=" + std::to_string(port));
    m_currIp = ip;
    m_currPort = port;
    object().SetActive(true);
    // The earlier client is closed (its thread joined) before the state is reset, so nothing
    // of the earlier connection can write the state afterwards.
    if (m_tcpLcClient) {
        m_tcpLcClient->ForceToClose();
    }
    // The state is shared by the process, so an ERROR left by the earlier connection would make
    // the new delivery routine report a loss at its first look.
    m_tcpLcState = NetworkStatus::E_LC_NETWORK_STATE_IDLE;
    m_tcpLcClient = NewClient();
    // Set before the connect starts, so that a fast failure is seen.
    m_tcpLcClient->setStateCB(std::make_unique<MyTcpLcStateNotify>());
    m_tcpLcClient->login(ip, port);
    link_open_.emplace();

    auto login = std::make_shared<protocol::PVPLoginCS>();
    login->set_token(token);
    // Must follow login, which clears both queues. The message waits at the front of the send
    // queue until the connect succeeds.
    SendCmdWaitingRequest(ProtocolId::E_REAL_PVP_LOGIN_SERVER_10001, login);

    // A listener can launch from inside a broadcast. The older routine then holds, say, 1 while
    // launches_ is 2, and on regaining control it ends without reading from the new client.
    ++launches_;
    if (network_proc_ != 0) {
        StopRoutine(network_proc_);
    }
    network_proc_ = StartRoutine(DoNetworkProc(launches_));
    StopHeartBeat();
    heart_beat_ = StartRoutine(HeartBeatProc());
}

engine::Routine TcpLcMgr::DoNetworkProc(std::uint64_t launch) {
    for (;;) {
        const NetworkStatus state = m_tcpLcState;
        if (state == NetworkStatus::E_LC_NETWORK_STATE_ERROR ||
            state == NetworkStatus::E_LC_NETWORK_STATE_LOGIN_FAILED) {
            // State and scope are reset before the broadcasts; done afterwards, this would undo
            // those of a listener that launches anew on the notice.
            m_tcpLcState = NetworkStatus::E_LC_NETWORK_STATE_IDLE;
            link_open_.reset();
            last_failure_ = {state, m_tcpLcClient ? m_tcpLcClient->failureReason() : ""};
            const MsgNode notice{0, 0, ToInt(ProtocolId::E_TCL_LC_ERROR_444444), std::nullopt};
            core::Messenger::Broadcast<core::QxMacro::TCPLC_GLOBAL_NETWORK_CMD>(notice);
            core::Messenger::Broadcast<core::QxMacro::TCPLC_NETWORK_CMD>(notice);
            co_return;
        }
        // A listener may launch anew or close; the client is looked up again each time.
        const std::int32_t count =
            m_tcpLcClient ? std::min(m_tcpLcClient->getRecvMsgQueueLen(), kMaxMessagesPerFrame) : 0;
        // The count is fixed before the loop: 7 waiting messages go out as 3, 3 and 1 over three
        // frames, and later arrivals wait their turn.
        for (std::int32_t i = 0; i < count && launch == launches_ && m_tcpLcClient; ++i) {
            std::optional<MsgNode> node = m_tcpLcClient->readRecvMsgQueue();
            // Empty despite the count when a listener closed the connection, which clears the
            // queue.
            if (!node) {
                break;
            }
            core::Messenger::Broadcast<core::QxMacro::TCPLC_GLOBAL_NETWORK_CMD>(*node);
            core::Messenger::Broadcast<core::QxMacro::TCPLC_NETWORK_CMD>(*node);
        }
        if (launch != launches_) {
            co_return;
        }
        co_await engine::NextFrame();
    }
}

engine::Routine TcpLcMgr::HeartBeatProc() {
    const double start = scene().clock().time;
    for (std::int64_t beat = 1;; ++beat) {
        // Waits to an absolute time, so the beats do not drift by a frame each.
        const double due = start + static_cast<double>(beat * HEART_BEAT_RATE);
        // With start 10.0 and the first beat running at 13.02, the second waits 16 - 13.02 = 2.98
        // seconds.
        co_await engine::WaitSeconds(due - scene().clock().time);
        SendHeartBeat();
    }
}

void TcpLcMgr::SendHeartBeat() {
    SendCmdWaitingRequest(ProtocolId::E_HEART_BEAT_1000, std::int32_t{0});
}

void TcpLcMgr::StopHeartBeat() {
    // Zero means no heartbeat is running, so repeated stops do nothing.
    if (heart_beat_ != 0) {
        StopRoutine(heart_beat_);
        heart_beat_ = 0;
    }
}

void TcpLcMgr::CloseNetwork() {
    if (TcpLcMgr* mgr = GetInstance()) {
        mgr->StopHeartBeat();
        // The closed client object is kept, so pointers from CurrentClient() stay valid until the
        // next launch.
        if (mgr->m_tcpLcClient) {
            mgr->m_tcpLcClient->ForceToClose();
        }
        mgr->link_open_.reset();
    }
}

void TcpLcMgr::TESTCASE_Login() {
    const std::string port_text = core::QxSettings::Get("TcpLcTestPort");
    std::int32_t port = 0;
    // The port stays 0 when the text does not begin with a number or the number does not fit.
    std::from_chars(port_text.data(), port_text.data() + port_text.size(), port);
    LuanchTcpLC(core::QxSettings::Get("TcpLcTestAddress"), port,
                core::QxSettings::Get("TcpLcTestToken"));
}

bool TcpLcMgr::QueueMessage(ProtocolId msgId, std::optional<std::vector<std::uint8_t>> body) {
    TcpLcMgr* mgr = GetInstance();
    if (mgr == nullptr || !mgr->m_tcpLcClient) {
        return false;
    }
    if (!mgr->m_tcpLcClient->writeSendMsgQueue(ToInt(msgId), std::move(body))) {
        core::QxDebugger::LogError("Tcpip lc, send queue is full: message " +
                                   std::to_string(ToInt(msgId)) + " dropped");
        return false;
    }
    return true;
}

void TcpLcMgr::RejectBody(ProtocolId msgId, const char* what) {
    core::QxDebugger::LogError("Tcpip lc, message " + std::to_string(ToInt(msgId)) +
                               " not sent: " + what);
}

}  // namespace net
