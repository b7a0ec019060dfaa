#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/framework/mono_singleton.h"
#include "engine/external_work.h"
#include "engine/routine.h"
#include "net/framing/qx_protocol.h"
#include "net/protocol_id/protocol_id.h"
#include "net/tcp/tcp_lc_client.h"

namespace net {

// The long TCP connection to a battle server as the game uses it: one manager component, kept
// across scene loads, that launches a connection with a login token, queues messages for it,
// sends a heartbeat every HEART_BEAT_RATE seconds of game time, and on the main thread hands the
// received messages to the event bus, at most kMaxMessagesPerFrame per frame, each on
// TCPLC_GLOBAL_NETWORK_CMD and then TCPLC_NETWORK_CMD. A lost link (a refused connect, a peer
// that closes, a broken frame) is posted once as the message E_TCL_LC_ERROR_444444; a close the
// caller asked for posts nothing. Nothing reconnects. Main thread only.
class TcpLcMgr : public core::MonoSingleton<TcpLcMgr> {
  public:
    static constexpr std::string_view kTypeName = "TcpLcMgr";
    using NetworkStatus = TcpLcClient::NetworkStatus;

    // Seconds between two heartbeats, and from the launch to the first.
    static constexpr int HEART_BEAT_RATE = 3;
    static constexpr int kMaxMessagesPerFrame = 3;

    TcpLcMgr();
    ~TcpLcMgr() override;

    // Closes the connection of an earlier launch, then connects a new client to `ip` (a host
    // name or numeric address, within the setting "TcpLcConnectTimeoutMs") and `port` and queues as
    // its first message a PVPLoginCS holding `token` (id 10001); starts the delivery and the
    // heartbeat anew. Returns at once. The token is never logged. Nothing happens when there is no
    // scene to hold the manager.
    static void LuanchTcpLC(const std::string& ip, std::int32_t port, const std::string& token);

    // Queues `cmd` (a record, or a number as field 1) on the current client: serialized, XORed,
    // sent in queue order once connected. A null record sends the header alone. Returns false,
    // queuing nothing, when there is no manager, the record cannot be serialized, or the send
    // queue is full (256 waiting); each of these is logged.
    template <class T>
    static bool SendCmdWaitingRequest(ProtocolId msgId, const T& cmd) {
        std::vector<std::uint8_t> body;
        try {
            body = QxProtocol::PBSerialize(cmd);
        } catch (const std::exception& e) {
            RejectBody(msgId, e.what());
            return false;
        }
        return QueueMessage(msgId, std::move(body));
    }
    template <class T>
    static bool SendCmdWaitingRequest(ProtocolId msgId, const std::shared_ptr<T>& cmd) {
        if (!cmd) {
            return QueueMessage(msgId, std::nullopt);
        }
        return SendCmdWaitingRequest(msgId, *cmd);
    }

    // Stops the heartbeat and closes the current client; no lost-link notice follows.
    static void CloseNetwork();

    // LuanchTcpLC with the test server and token of the settings ("TcpLcTestAddress",
    // "TcpLcTestPort", "TcpLcTestToken").
    static void TESTCASE_Login();

    // The connection state as the state callback last set it (shared by the process).
    static NetworkStatus GetTcpLcState() { return m_tcpLcState.load(); }
    // The current client; valid until the next launch or the manager's end.
    TcpLcClient* CurrentClient() const { return m_tcpLcClient.get(); }
    const std::string& CurrentIp() const { return m_currIp; }
    std::int32_t CurrentPort() const { return m_currPort; }

    // The last lost link of this manager, as the lost-link notice reported it.
    struct LinkFailure {
        // E_LC_NETWORK_STATE_LOGIN_FAILED (the connect failed) or E_LC_NETWORK_STATE_ERROR.
        NetworkStatus state = NetworkStatus::E_LC_NETWORK_STATE_IDLE;
        std::string reason;
    };
    // Set just before the notice 444444 is posted; empty (IDLE) before any loss.
    const LinkFailure& LastFailure() const { return last_failure_; }

  private:
    // Copies every reported state into m_tcpLcState.
    class MyTcpLcStateNotify : public TcpLcClient::NetworkStateCB {
      public:
        void networkStateNotify(NetworkStatus state) override { m_tcpLcState = state; }
    };

    void Awake() override;
    void OnDestroy() override;

    void Launch(const std::string& ip, std::int32_t port, const std::string& token);
    // Hands the received messages to the bus, or posts the lost-link notice and ends.
    engine::Routine DoNetworkProc(std::uint64_t launch);
    // Queues a heartbeat at every HEART_BEAT_RATE seconds of game time from its start.
    engine::Routine HeartBeatProc();
    void SendHeartBeat();
    void StopHeartBeat();
    // A new client keyed with the connection's constant.
    static std::unique_ptr<TcpLcClient> NewClient();

    static bool QueueMessage(ProtocolId msgId, std::optional<std::vector<std::uint8_t>> body);
    static void RejectBody(ProtocolId msgId, const char* what);

    std::unique_ptr<TcpLcClient> m_tcpLcClient;
    static inline std::atomic<NetworkStatus> m_tcpLcState{NetworkStatus::E_LC_NETWORK_STATE_IDLE};
    std::string m_currIp;
    std::int32_t m_currPort = 0;
    // Counts launches; a delivery routine of an earlier launch stops at its next look.
    std::uint64_t launches_ = 0;
    engine::RoutineId network_proc_ = 0;
    engine::RoutineId heart_beat_ = 0;
    // Held from a launch until its link is lost or closed: the link is work outside the frames.
    std::optional<engine::ExternalWork::Scope> link_open_;
    LinkFailure last_failure_;
};

}  // namespace net
