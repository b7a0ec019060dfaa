#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/framing/payload_cipher.h"
#include "net/tcp/msg_node.h"
#include "net/tcp/tcp_lc_queue.h"
#include "net/tcp/tcp_lc_reassembler.h"

namespace net {

// One long TCP connection to a battle server. `login` starts it; the connection then runs on one
// I/O thread of its own: the connect, the writes of the send queue in queue order (each frame an
// 8-byte header: 4 + body length and the message id, both 32-bit big-endian, then the body) and
// reads of at most MAX_MSG_BUFF_LEN bytes, cut into messages whose bodies lose their XOR and go
// to the receive queue. Reading never pauses, so a peer's close is seen at once: messages the
// ring has no room for wait on the I/O thread, and while the bodies waiting for the main thread
// would exceed the byte budget, a new message is lost ("Recieve Queue is full!" once a run of
// losses). An idle connection waits without using the processor.
//
// The operations are for the main thread (one thread); the state words may be read from any
// thread. The state callback is called on the I/O thread and must not call back into the
// client. The I/O thread touches no scene object and no event bus. One client object serves one
// connection: after ForceToClose it is not started again. Nothing reconnects by itself.
class TcpLcClient {
  public:
    enum class NetworkStatus : std::int32_t {
        E_LC_NETWORK_STATE_IDLE = 0,          // not started
        E_LC_NETWORK_STATE_CONNECTING = 1,    // the connect is running
        E_LC_NETWORK_STATE_CONNECTED = 2,     // connected: sending and receiving
        E_LC_NETWORK_STATE_ERROR = 3,         // a send or receive failed, the peer closed, or
                                              // a frame broke the protocol
        E_LC_NETWORK_STATE_LOGIN_FAILED = 4,  // the connect failed
        E_LC_NETWORK_STATE_MAX = 5,
    };
    using ParserState = TcpLcReassembler::ParserState;
    using MsgHeaderCntx = TcpLcReassembler::MsgHeaderCntx;

    // Receives the state changes CONNECTED, LOGIN_FAILED and ERROR, the last two only while
    // the connection has not been closed by ForceToClose. Called on the I/O thread.
    class NetworkStateCB {
      public:
        virtual ~NetworkStateCB() = default;
        virtual void networkStateNotify(NetworkStatus state) = 0;
    };

    // Read size of the socket.
    static constexpr std::int32_t MAX_MSG_BUFF_LEN = 4096;
    static constexpr std::int32_t MAX_HEADER_LEN = TcpLcReassembler::MAX_HEADER_LEN;
    static constexpr std::int32_t MAX_MSG_POOL_LEN = TcpLcReassembler::MAX_MSG_POOL_LEN;
    // Length of a send frame's header.
    static constexpr std::int32_t kSendHeaderLen = 8;
    static constexpr std::chrono::milliseconds kConnectTimeout{10000};
    // Four of the largest bodies.
    static constexpr size_t kRecvByteBudget = 4 * static_cast<size_t>(MAX_MSG_POOL_LEN);

    TcpLcClient();
    // ForceToClose.
    ~TcpLcClient();
    TcpLcClient(const TcpLcClient&) = delete;
    TcpLcClient& operator=(const TcpLcClient&) = delete;

    // Clears both queues, stores the endpoint and starts connecting to `ip` (a host name or a
    // numeric IPv4 or IPv6 address) on `port`; returns at once, true. The name is resolved and
    // the connect made within the connect time-out. A host that does not resolve, a port that
    // cannot be used, a refusal or the time-out fails the connect (LOGIN_FAILED) on the I/O
    // thread, with its reason in failureReason(). Returns false and does nothing on a client
    // that has been started or closed before.
    bool login(const std::string& ip, std::int32_t port);

    // Closes the connection, whatever it is doing: a connect still running is abandoned and
    // reports nothing, the socket is shut down, the I/O thread joined, then the socket closed;
    // both queues are cleared. No state change is reported after it. Repeated calls are
    // harmless.
    void ForceToClose();

    // The key XORed over every body in both directions: the ASCII bytes of `key` (no
    // derivation); an empty key leaves bodies unchanged. Before login.
    void SetEncryptKey(std::string_view key);
    // Sets the state callback; before login only (refused afterwards: returns false).
    bool setStateCB(std::unique_ptr<NetworkStateCB> cb);
    // How long resolving and connecting may take together (default kConnectTimeout); before
    // login only (ignored afterwards).
    void setConnectTimeout(std::chrono::milliseconds timeout);
    // The most body bytes that may wait for the main thread (default kRecvByteBudget); before
    // login only (ignored afterwards).
    void setRecvByteBudget(size_t bytes);

    // Why the connect failed or the link was lost, e.g. "Connection refused"; "" while neither
    // happened. Any thread.
    std::string failureReason() const;
    // Body bytes received and not yet taken by the main thread (the budget bounds it).
    size_t waitingBytes() const { return waitingBytes_.load(); }
    // Messages lost to the byte budget since login.
    std::int64_t droppedMessages() const { return droppedMessages_.load(); }

    std::int32_t getSendMsgQueueLen() const { return sendMsgQueue_.Count(); }
    std::int32_t getRecvMsgQueueLen() const { return recvMsgQueue_.Count(); }

    // Queues a message: msgLen = 4 + body length, the body XORed with the key here; nothing as
    // body sends the 8-byte header alone (msgLen 4). Returns false, and queues nothing, when the
    // send queue is full. Messages leave in queue order once the connection is made.
    bool writeSendMsgQueue(std::int32_t msgType, std::optional<std::vector<std::uint8_t>> msg);

    // Takes the oldest received message; nothing when none waits.
    std::optional<MsgNode> readRecvMsgQueue();

    NetworkStatus networkState() const { return networkState_.load(); }
    // True from a successful connect until the link fails or ForceToClose runs.
    bool isLogin() const { return isLogin_.load(); }
    // True once ForceToClose ran; never cleared.
    bool forceToClose() const { return forceToClose_.load(); }
    const std::string& ip() const { return m_ip; }
    std::int32_t port() const { return m_port; }

  private:
    class Link;
    friend class Link;

    void SetFailure(const std::string& why);

    std::string m_ip;
    std::int32_t m_port = 0;
    std::atomic<bool> isLogin_{false};
    TcpLcQueue::Queue<MsgNode> sendMsgQueue_;
    TcpLcQueue::Queue<MsgNode> recvMsgQueue_;
    std::atomic<NetworkStatus> networkState_{NetworkStatus::E_LC_NETWORK_STATE_IDLE};
    std::atomic<bool> forceToClose_{false};
    PayloadCipher m_nwEncodeKey;
    std::unique_ptr<NetworkStateCB> stateCB_;
    bool started_ = false;
    std::chrono::milliseconds connectTimeout_ = kConnectTimeout;
    size_t recvByteBudget_ = kRecvByteBudget;
    std::atomic<size_t> waitingBytes_{0};
    std::atomic<std::int64_t> droppedMessages_{0};
    mutable std::mutex failureMutex_;
    std::string failure_;
    // The socket and the I/O thread; made by login.
    std::unique_ptr<Link> link_;
};

// The name of `state` as declared, e.g. "E_LC_NETWORK_STATE_CONNECTED".
std::string_view NetworkStatusName(TcpLcClient::NetworkStatus state);

}  // namespace net
