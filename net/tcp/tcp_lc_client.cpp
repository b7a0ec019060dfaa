/*
 * Runs one TCP connection on its own thread and joins it to the main thread through two queues.
 * login starts a Link, which resolves, connects and then keeps a read and at most one write going.
 * writeSendMsgQueue queues an encoded body and kicks the writer; readRecvMsgQueue takes a decoded
 * message and tells the reader that there is room. Received bytes pass the reassembler, a byte
 * budget and pending_ before they reach the receive queue. A client serves one login: after a
 * failure or ForceToClose, a further login is refused.
 */
#include "net/tcp/tcp_lc_client.h"

#include <array>
#include <deque>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include <asio.hpp>

#include "core/framework/qx_debugger.h"
#include "net/framing/frame_bytes.h"

namespace net {

using NetworkStatus = TcpLcClient::NetworkStatus;

// The socket of one connection and the thread that runs its asynchronous connect, writes and
// reads. Everything below the public part runs on that thread; the public operations are the
// main thread's, and reach the thread by posting to it.
class TcpLcClient::Link {
  public:
    // The work guard keeps io_.run() from returning while no operation is pending; ConnectFailed
    // and ShutDownSocket release it so that the thread can end.
    explicit Link(TcpLcClient& owner)
        : owner_(owner),
          socket_(io_),
          resolver_(io_),
          connect_timer_(io_),
          work_(asio::make_work_guard(io_)) {}
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    void Start() {
        asio::post(io_, [this] { Connect(); });
        thread_ = std::thread([this] { Run(); });
    }

    // A message waits in the send queue.
    void KickSend() {
        // The flag merges kicks: ten messages queued before the thread reacts cost one post, since
        // StartWrite goes on until the queue is empty.
        if (!send_kick_.exchange(true)) {
            asio::post(io_, [this] {
                // Cleared before the queue is read. In the other order, a message queued just
                // after the last look would post nothing and stay unsent.
                send_kick_ = false;
                StartWrite();
            });
        }
    }

    // The main thread took a message from the receive queue.
    void RoomMade() {
        // Posts only if FlushPending has asked for room, so an ordinary read of the queue costs
        // one atomic exchange.
        if (room_wanted_.exchange(false)) {
            asio::post(io_, [this] {
                if (waiting_for_room_ && !dead_) {
                    FlushPending();
                }
            });
        }
    }

    // Shuts the socket down, joins the thread, then closes the socket.
    void Close() {
        // The socket is in use by the I/O thread, so the shutdown is posted there rather than done
        // here. After the join the main thread alone touches the members. The I/O thread cannot
        // join itself, so a state callback must not lead here.
        if (thread_.joinable()) {
            asio::post(io_, [this] { ShutDown(); });
            thread_.join();
        }
        asio::error_code ignored;
        socket_.close(ignored);
        pending_.clear();
    }

  private:
    void Run() {
        for (;;) {
            try {
                io_.run();
                return;
            } catch (const std::exception& e) {
                // An exception from a handler leaves run() but does not stop the io_context, so
                // the loop calls it again and the cancelled operations can finish. Fail does
                // nothing on a link that is already dead.
                Fail(std::string("unexpected error: ") + e.what());
            }
        }
    }

    void Notify(NetworkStatus state) {
        // Called on the I/O thread, so the callback must not assume that it is on the main thread.
        if (owner_.stateCB_) {
            owner_.stateCB_->networkStateNotify(state);
        }
    }

    // Resolves the host (a name or a numeric address) and connects to the first address that
    // takes the connection, both within the connect time-out.
    void Connect() {
        if (dead_) {
            return;
        }
        if (owner_.m_port < 1 || owner_.m_port > std::numeric_limits<std::uint16_t>::max()) {
            ConnectFailed("port " + std::to_string(owner_.m_port) + " is outside 1 to 65535");
            return;
        }
        if (owner_.m_ip.empty()) {
            ConnectFailed("no host given");
            return;
        }
        // One timer covers both resolving and connecting. When it expires it cancels both, and the
        // pending handler then sees an error and reports the time-out through timed_out_.
        connect_timer_.expires_after(owner_.connectTimeout_);
        connect_timer_.async_wait([this](const asio::error_code& error) {
            if (!error && !dead_ && !connected_) {
                timed_out_ = true;
                resolver_.cancel();
                asio::error_code ignored;
                socket_.close(ignored);
            }
        });
        // numeric_service makes the resolver take the port text as a number instead of looking up
        // a service name.
        resolver_.async_resolve(
            owner_.m_ip, std::to_string(owner_.m_port), asio::ip::tcp::resolver::numeric_service,
            [this](const asio::error_code& error, const asio::ip::tcp::resolver::results_type& to) {
                if (dead_) {
                    return;  // abandoned by ForceToClose
                }
                if (error) {
                    ConnectFailed(timed_out_ ? TimedOut()
                                             : "cannot resolve the host: " + error.message());
                    return;
                }
                asio::async_connect(
                    socket_, to, [this](const asio::error_code& e, const asio::ip::tcp::endpoint&) {
                        Connected(e);
                    });
            });
    }

    std::string TimedOut() const {
        return "no connection within " + std::to_string(owner_.connectTimeout_.count()) + " ms";
    }

    void Connected(const asio::error_code& error) {
        if (dead_) {
            return;  // abandoned by ForceToClose
        }
        if (error) {
            ConnectFailed(timed_out_ ? TimedOut() : error.message());
            return;
        }
        // Set before the cancel, because a timer handler that is already queued still runs without
        // an error; this flag stops it from closing the new socket.
        connected_ = true;
        connect_timer_.cancel();
        // The state has to change before StartWrite, which refuses to send in any other state.
        // That call also picks up messages queued while connecting, whose kicks found the link not
        // yet connected.
        owner_.networkState_ = NetworkStatus::E_LC_NETWORK_STATE_CONNECTED;
        Notify(NetworkStatus::E_LC_NETWORK_STATE_CONNECTED);
        owner_.isLogin_ = true;
        StartWrite();
        StartRead();
    }

    void ConnectFailed(const std::string& why) {
        core::QxDebugger::LogError("Tcpip lc, connect failed: " + why);
        owner_.SetFailure(why);
        // From here on the handlers still to come return early, and releasing the guard below lets
        // the thread end.
        dead_ = true;
        connect_timer_.cancel();
        owner_.networkState_ = NetworkStatus::E_LC_NETWORK_STATE_LOGIN_FAILED;
        if (!owner_.forceToClose_) {
            Notify(NetworkStatus::E_LC_NETWORK_STATE_LOGIN_FAILED);
        }
        asio::error_code ignored;
        socket_.close(ignored);
        work_.reset();
    }

    // The link is lost: reported once (unless closed on purpose), then the socket is shut down
    // so that the other operation ends too, and the thread runs out of work.
    void Fail(const std::string& why) {
        if (dead_) {
            return;
        }
        dead_ = true;
        owner_.SetFailure(why);
        owner_.isLogin_ = false;
        owner_.networkState_ = NetworkStatus::E_LC_NETWORK_STATE_ERROR;
        if (!owner_.forceToClose_) {
            core::QxDebugger::LogError("Tcpip lc, link lost: " + why);
            Notify(NetworkStatus::E_LC_NETWORK_STATE_ERROR);
        }
        ShutDownSocket();
    }

    // ForceToClose: ends whatever runs, silently.
    void ShutDown() {
        // Leaves the state that a failure would have left, without a notification: connected
        // becomes ERROR, connecting becomes LOGIN_FAILED. A link that is already dead keeps its
        // state.
        if (!dead_) {
            dead_ = true;
            const NetworkStatus state = owner_.networkState_;
            if (state == NetworkStatus::E_LC_NETWORK_STATE_CONNECTED) {
                owner_.networkState_ = NetworkStatus::E_LC_NETWORK_STATE_ERROR;
            } else if (state == NetworkStatus::E_LC_NETWORK_STATE_CONNECTING) {
                owner_.networkState_ = NetworkStatus::E_LC_NETWORK_STATE_LOGIN_FAILED;
            }
        }
        ShutDownSocket();
    }

    // Cancelling makes the pending handlers run with an error, and they return on dead_. Errors
    // are ignored because the socket may not be connected or even open.
    void ShutDownSocket() {
        asio::error_code ignored;
        resolver_.cancel();
        connect_timer_.cancel();
        socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        socket_.cancel(ignored);
        work_.reset();
    }

    // Sends one message and is called again by its own completion until the queue is empty.
    // writing_ keeps a kick from starting a second async_write, whose bytes could mix with the
    // first.
    void StartWrite() {
        if (dead_ || writing_ ||
            owner_.networkState_ != NetworkStatus::E_LC_NETWORK_STATE_CONNECTED) {
            return;
        }
        std::optional<MsgNode> node = owner_.sendMsgQueue_.Dequeue();
        if (!node) {
            return;  // wait for the next kick
        }
        sending_ = std::move(*node);
        // The length field counts the id and the body but not itself: a 10-byte body gives 14,
        // then the id, then the 10 bytes.
        PutInt32BigEndian(header_.data(), sending_.msgLen);
        PutInt32BigEndian(header_.data() + 4, sending_.msgId);
        // Only the buffer descriptions are copied, so the bytes live in the members header_ and
        // sending_ until the write completes.
        const std::array<asio::const_buffer, 2> frame{
            asio::buffer(header_),
            sending_.msg ? asio::buffer(*sending_.msg) : asio::const_buffer()};
        writing_ = true;
        asio::async_write(socket_, frame, [this](const asio::error_code& error, size_t) {
            writing_ = false;
            sending_ = {};
            if (dead_) {
                return;
            }
            if (error) {
                Fail("write: " + error.message());
                return;
            }
            StartWrite();
        });
    }

    void StartRead() {
        socket_.async_read_some(asio::buffer(read_buffer_), [this](const asio::error_code& error,
                                                                   size_t n) { OnRead(error, n); });
    }

    void OnRead(const asio::error_code& error, size_t n) {
        if (dead_) {
            return;
        }
        if (error) {
            Fail(error == asio::error::eof ? std::string("closed by the peer")
                                           : "read: " + error.message());
            return;
        }
        decoded_.clear();
        const TcpLcReassembler::Result result =
            reassembler_.recvResponse(std::span(read_buffer_.data(), n), decoded_);
        // A framing error ends the link, since the start of the next frame is no longer known.
        // Whatever this read put into decoded_ is then not delivered.
        if (result != TcpLcReassembler::Result::kOk) {
            Fail(result == TcpLcReassembler::Result::kTotalTooSmall ? "frame total below 5"
                 : result == TcpLcReassembler::Result::kBodyTooLong
                     ? "frame body above " + std::to_string(MAX_MSG_POOL_LEN) + " bytes"
                     : std::string("no memory for a frame body"));
            return;
        }
        for (MsgNode& node : decoded_) {
            Accept(std::move(node));
        }
        FlushPending();
        // Reading goes on whatever waits, so a close or a reset is seen at once.
        StartRead();
    }

    // Keeps a received message while the bytes waiting for the main thread stay within the
    // budget; a message beyond it is lost, as one that a full ring refuses.
    void Accept(MsgNode&& node) {
        const size_t size = node.msg ? node.msg->size() : 0;
        // Counts the bodies in pending_ and in the receive queue together. With a budget of 100
        // and 90 waiting, a body of 10 is kept and one of 11 is dropped.
        if (owner_.waitingBytes_.load() + size > owner_.recvByteBudget_) {
            ++owner_.droppedMessages_;
            // Logs only the first of a run of dropped messages; the next one accepted resets the
            // flag.
            if (!dropping_) {
                core::QxDebugger::LogError("Recieve Queue is full!");
            }
            dropping_ = true;
            return;
        }
        dropping_ = false;
        // Added before the message can reach the queue, so readRecvMsgQueue cannot subtract bytes
        // that were not yet counted.
        owner_.waitingBytes_ += size;
        owner_.m_nwEncodeKey.Apply(*node.msg);
        pending_.push_back(std::move(node));
    }

    // Moves the decoded messages to the receive ring while it has room; the rest wait here
    // until the main thread takes one (RoomMade).
    void FlushPending() {
        while (!pending_.empty()) {
            // Messages leave in arrival order. A refused Enqueue must leave its argument intact,
            // because the same front element is offered again.
            if (owner_.recvMsgQueue_.Enqueue(std::move(pending_.front()))) {
                pending_.pop_front();
                continue;
            }
            // Ask first, then look again: a message taken in between is then not missed.
            room_wanted_ = true;
            if (owner_.recvMsgQueue_.Enqueue(std::move(pending_.front()))) {
                pending_.pop_front();
                continue;
            }
            if (!waiting_for_room_) {
                core::QxDebugger::LogError("Recieve Queue is full!");
            }
            // The handler posted by RoomMade runs on this same thread, so it cannot run before
            // this flag is set.
            waiting_for_room_ = true;
            return;
        }
        waiting_for_room_ = false;
    }

    TcpLcClient& owner_;
    // Declared before the socket, resolver, timer and guard, which are built on it, so that it is
    // constructed first and destroyed last among them.
    asio::io_context io_;
    asio::ip::tcp::socket socket_;
    asio::ip::tcp::resolver resolver_;
    asio::steady_timer connect_timer_;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work_;
    std::thread thread_;
    // These two flags are the link's own signals between the threads, hence atomic.
    std::atomic<bool> send_kick_{false};
    std::atomic<bool> room_wanted_{false};

    // I/O thread only (and the main thread after the join).
    bool dead_ = false;
    bool writing_ = false;
    bool waiting_for_room_ = false;
    bool dropping_ = false;
    bool connected_ = false;
    bool timed_out_ = false;
    // Owns the body of the write in progress; it must not change until async_write has completed.
    MsgNode sending_;
    std::array<std::uint8_t, kSendHeaderLen> header_{};
    std::array<std::uint8_t, MAX_MSG_BUFF_LEN> read_buffer_{};
    TcpLcReassembler reassembler_;
    std::vector<MsgNode> decoded_;
    std::deque<MsgNode> pending_;
};

TcpLcClient::TcpLcClient() = default;

TcpLcClient::~TcpLcClient() {
    ForceToClose();
}

// started_ is not reset, so a new connection needs a new client. The host and port are stored
// before the thread starts, which then reads them without a lock. Clearing the queues also
// discards anything queued before the login.
bool TcpLcClient::login(const std::string& ip, std::int32_t port) {
    if (started_ || forceToClose_) {
        core::QxDebugger::LogError("Tcpip lc, login refused: this client was used before");
        return false;
    }
    started_ = true;
    m_ip = ip;
    m_port = port;
    sendMsgQueue_.Clear();
    recvMsgQueue_.Clear();
    networkState_ = NetworkStatus::E_LC_NETWORK_STATE_CONNECTING;
    link_ = std::make_unique<Link>(*this);
    link_->Start();
    return true;
}

void TcpLcClient::ForceToClose() {
    const bool logged_in = isLogin_;
    const std::string line =
        std::string("Tcpip lc, 长连接已被客户端主动断开   ForceToClose, isLogin = ") +
        (logged_in ? "True" : "False") +
        ", networkState=" + std::string(NetworkStatusName(networkState_));
    if (logged_in) {
        core::QxDebugger::LogError(line);
    } else {
        core::QxDebugger::Log(line);
    }
    // Set before the link is closed, so that a failure on the I/O thread during the shutdown does
    // not notify the callback.
    forceToClose_ = true;
    if (link_) {
        link_->Close();
    }
    // Reset after the join, since a connect that completed in the meantime may have set it; the
    // queues too can only be emptied for good once the thread has ended.
    isLogin_ = false;
    sendMsgQueue_.Clear();
    recvMsgQueue_.Clear();
    waitingBytes_ = 0;
}

// The cipher copies the bytes, so `key` need not outlive the call. The I/O thread reads the cipher
// without a lock, so the key has to be set before login. An empty key switches the XOR off.
void TcpLcClient::SetEncryptKey(std::string_view key) {
    m_nwEncodeKey =
        PayloadCipher(std::span(reinterpret_cast<const std::uint8_t*>(key.data()), key.size()));
}

bool TcpLcClient::setStateCB(std::unique_ptr<NetworkStateCB> cb) {
    // Refused once started, because the I/O thread uses the callback without a lock.
    if (started_) {
        return false;
    }
    stateCB_ = std::move(cb);
    return true;
}

// A missing body is sent as an empty one. Returns false, with nothing queued, when the body is too
// long or the queue refuses it; true means queued, not sent.
bool TcpLcClient::writeSendMsgQueue(std::int32_t msgType,
                                    std::optional<std::vector<std::uint8_t>> msg) {
    std::vector<std::uint8_t> body = msg ? std::move(*msg) : std::vector<std::uint8_t>();
    // Leaves room for the 4 bytes of the id: the longest body, 2147483643 bytes, gives a length
    // field of 2147483647.
    if (body.size() > static_cast<size_t>(std::numeric_limits<std::int32_t>::max() - 4)) {
        return false;
    }
    m_nwEncodeKey.Apply(body);
    const auto msgLen = static_cast<std::int32_t>(body.size() + 4);
    if (!sendMsgQueue_.Enqueue(MsgNode{msgLen, 0, msgType, std::move(body)})) {
        return false;
    }
    if (link_) {
        link_->KickSend();
    }
    return true;
}

std::optional<MsgNode> TcpLcClient::readRecvMsgQueue() {
    std::optional<MsgNode> node = recvMsgQueue_.Dequeue();
    if (node) {
        // The XOR keeps the size, so this takes off exactly what Accept added. It comes before
        // RoomMade, so the budget is already freed when the I/O thread reacts.
        waitingBytes_ -= node->msg ? node->msg->size() : 0;
        if (link_) {
            link_->RoomMade();
        }
    }
    return node;
}

void TcpLcClient::setConnectTimeout(std::chrono::milliseconds timeout) {
    if (!started_) {
        connectTimeout_ = timeout;
    }
}

void TcpLcClient::setRecvByteBudget(size_t bytes) {
    if (!started_) {
        recvByteBudget_ = bytes;
    }
}

// Returns a copy made under the lock, as the I/O thread may write a new reason at any moment.
std::string TcpLcClient::failureReason() const {
    std::lock_guard lock(failureMutex_);
    return failure_;
}

void TcpLcClient::SetFailure(const std::string& why) {
    std::lock_guard lock(failureMutex_);
    failure_ = why;
}

std::string_view NetworkStatusName(TcpLcClient::NetworkStatus state) {
    switch (state) {
        case NetworkStatus::E_LC_NETWORK_STATE_IDLE:
            return "E_LC_NETWORK_STATE_IDLE";
        case NetworkStatus::E_LC_NETWORK_STATE_CONNECTING:
            return "E_LC_NETWORK_STATE_CONNECTING";
        case NetworkStatus::E_LC_NETWORK_STATE_CONNECTED:
            return "E_LC_NETWORK_STATE_CONNECTED";
        case NetworkStatus::E_LC_NETWORK_STATE_ERROR:
            return "E_LC_NETWORK_STATE_ERROR";
        case NetworkStatus::E_LC_NETWORK_STATE_LOGIN_FAILED:
            return "E_LC_NETWORK_STATE_LOGIN_FAILED";
        case NetworkStatus::E_LC_NETWORK_STATE_MAX:
            return "E_LC_NETWORK_STATE_MAX";
    }
    // Reached only by a value that is no enumerator; with no default case, a compiler can warn
    // when a new state lacks a name.
    return "E_LC_NETWORK_STATE_UNKNOWN";
}

}  // namespace net
