#include "tests/net/net_fixture.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/tcp/tcp_lc_client.h"
#include "tests/net/tcp/tcp_peer.h"

namespace {

using net::MsgNode;
using net::TcpLcClient;
using Status = TcpLcClient::NetworkStatus;
using namespace tcp_test;

const std::string kKey = "k3Y#9z";
const Bytes kKeyBytes(kKey.begin(), kKey.end());

// Records every state the client reports, in order.
class StateLog : public TcpLcClient::NetworkStateCB {
  public:
    void networkStateNotify(Status state) override {
        std::lock_guard lock(mutex_);
        states_.push_back(state);
    }
    std::vector<Status> States() const {
        std::lock_guard lock(mutex_);
        return states_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<Status> states_;
};

using net_test::DebugLines;
using net_test::WaitFor;

class TcpLcClientTest : public testing::Test {
  protected:
    // A keyed client with a state log, connecting to `port`.
    void Start(int port) {
        auto log = std::make_unique<StateLog>();
        states = log.get();
        client.SetEncryptKey(kKey);
        ASSERT_TRUE(client.setStateCB(std::move(log)));
        ASSERT_TRUE(client.login("127.0.0.1", port));
    }
    void StartConnected(TcpPeer& peer) {
        Start(peer.port());
        ASSERT_TRUE(peer.WaitConnected());
        ASSERT_TRUE(
            WaitFor([&] { return client.networkState() == Status::E_LC_NETWORK_STATE_CONNECTED; }));
    }

    TcpLcClient client;
    StateLog* states = nullptr;
};

// Frames leave in queue order, each an 8-byte header (4 + body length, id) and the body XORed
// with the key from key byte 0; a message without body is the header alone with length 4.
TEST_F(TcpLcClientTest, SendsQueuedFramesInOrderWithXoredBodies) {
    TcpPeer peer;
    const Bytes body = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Queued before the connection is made: they wait for it.
    Start(peer.port());
    ASSERT_TRUE(client.writeSendMsgQueue(77, body));
    ASSERT_TRUE(client.writeSendMsgQueue(78, std::nullopt));
    ASSERT_TRUE(client.writeSendMsgQueue(79, Bytes{0xff}));
    ASSERT_TRUE(peer.WaitForFrame(79));

    Bytes want;
    PutBigEndian(want, 13);
    PutBigEndian(want, 77);
    const Bytes xored = Xor(body, kKeyBytes);
    want.insert(want.end(), xored.begin(), xored.end());
    PutBigEndian(want, 4);
    PutBigEndian(want, 78);
    PutBigEndian(want, 5);
    PutBigEndian(want, 79);
    want.push_back(0xff ^ kKeyBytes[0]);
    EXPECT_EQ(peer.Received(), want);
    EXPECT_EQ(states->States(), std::vector<Status>{Status::E_LC_NETWORK_STATE_CONNECTED});
    EXPECT_TRUE(client.isLogin());
}

// Bodies lose their XOR; codes and ids come through; a frame of total 5 gives an empty body.
TEST_F(TcpLcClientTest, ReceivesMessagesWithoutTheirXor) {
    TcpPeer peer;
    StartConnected(peer);
    Bytes stream = ServerFrame(501, Xor({10, 20, 30, 40, 50, 60, 70}, kKeyBytes), 0);
    const Bytes second = ServerFrame(502, {}, 7);
    stream.insert(stream.end(), second.begin(), second.end());
    ASSERT_TRUE(peer.Send(stream));
    ASSERT_TRUE(WaitFor([&] { return client.getRecvMsgQueueLen() == 2; }));

    std::optional<MsgNode> first = client.readRecvMsgQueue();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->msgId, 501);
    EXPECT_EQ(first->msgLen, 7);
    EXPECT_EQ(first->retCode, 0);
    EXPECT_EQ(first->msg, (Bytes{10, 20, 30, 40, 50, 60, 70}));
    std::optional<MsgNode> empty = client.readRecvMsgQueue();
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->msgId, 502);
    EXPECT_EQ(empty->retCode, 7);
    EXPECT_EQ(empty->msgLen, 0);
    EXPECT_EQ(empty->msg, Bytes{});
    EXPECT_EQ(client.readRecvMsgQueue(), std::nullopt);
}

// With the receive ring full the messages within the byte budget wait on the I/O thread, so a
// burst far above the ring's length arrives whole and in order.
TEST_F(TcpLcClientTest, FullReceiveQueueWithinTheBudgetLosesNothing) {
    DebugLines lines;
    TcpPeer peer;
    StartConnected(peer);
    constexpr int kMessages = 1000;
    Bytes burst;
    for (int i = 0; i < kMessages; ++i) {
        const Bytes f = ServerFrame(
            i, Xor(Bytes(static_cast<size_t>(i % 40), static_cast<std::uint8_t>(i)), kKeyBytes));
        burst.insert(burst.end(), f.begin(), f.end());
    }
    std::thread sender([&] { peer.Send(burst); });
    ASSERT_TRUE(
        WaitFor([&] { return client.getRecvMsgQueueLen() == net::TcpLcQueue::MAX_QUEUE_LEN; }));
    ASSERT_TRUE(WaitFor([&] { return lines.Count("Recieve Queue is full!") > 0; }));

    int next = 0;
    ASSERT_TRUE(WaitFor([&] {
        while (std::optional<MsgNode> node = client.readRecvMsgQueue()) {
            EXPECT_EQ(node->msgId, next);
            EXPECT_EQ(node->msg,
                      Bytes(static_cast<size_t>(next % 40), static_cast<std::uint8_t>(next)));
            ++next;
        }
        return next == kMessages;
    }));
    sender.join();
    EXPECT_EQ(client.networkState(), Status::E_LC_NETWORK_STATE_CONNECTED);
}

// A flood that nobody takes from the queue: reading goes on, so the peer's close is seen at
// once; the bodies waiting stay within the byte budget, the first messages are kept in order
// and the rest are lost with one line.
TEST_F(TcpLcClientTest, UnderAFloodTheCloseIsSeenAndTheWaitingBytesStayInTheBudget) {
    DebugLines lines;
    TcpPeer peer;
    constexpr size_t kBudget = 64 * 1024;
    constexpr size_t kBody = 1000;
    client.setRecvByteBudget(kBudget);
    StartConnected(peer);
    constexpr int kMessages = 3000;
    Bytes flood;
    for (int i = 0; i < kMessages; ++i) {
        const Bytes f = ServerFrame(i, Xor(Bytes(kBody, static_cast<std::uint8_t>(i)), kKeyBytes));
        flood.insert(flood.end(), f.begin(), f.end());
    }
    ASSERT_TRUE(peer.Send(flood));
    peer.CloseClient();
    ASSERT_TRUE(WaitFor([&] { return client.networkState() == Status::E_LC_NETWORK_STATE_ERROR; }));
    EXPECT_EQ(states->States(), (std::vector<Status>{Status::E_LC_NETWORK_STATE_CONNECTED,
                                                     Status::E_LC_NETWORK_STATE_ERROR}));
    EXPECT_LE(client.waitingBytes(), kBudget);
    EXPECT_EQ(client.waitingBytes(), static_cast<size_t>(client.getRecvMsgQueueLen()) * kBody);
    EXPECT_EQ(client.droppedMessages(), kMessages - static_cast<int>(kBudget / kBody));
    EXPECT_EQ(lines.Count("Recieve Queue is full!"), 1u);
    int next = 0;
    while (std::optional<MsgNode> node = client.readRecvMsgQueue()) {
        EXPECT_EQ(node->msgId, next);
        EXPECT_EQ(node->msg, Bytes(kBody, static_cast<std::uint8_t>(next)));
        ++next;
    }
    EXPECT_EQ(next, static_cast<int>(kBudget / kBody));
    EXPECT_EQ(client.waitingBytes(), 0u);
}

TEST_F(TcpLcClientTest, FullSendQueueIsReported) {
    client.SetEncryptKey(kKey);
    for (int i = 0; i < net::TcpLcQueue::MAX_QUEUE_LEN; ++i) {
        ASSERT_TRUE(client.writeSendMsgQueue(i, Bytes{1}));
    }
    EXPECT_FALSE(client.writeSendMsgQueue(999, Bytes{1}));
    EXPECT_EQ(client.getSendMsgQueueLen(), net::TcpLcQueue::MAX_QUEUE_LEN);
}

struct LinkEnd {
    const char* name;
    // What ends the link once connected; true when it is the client's own ForceToClose.
    bool by_client;
    bool reset;
};

class TcpLcClientLinkEnd : public TcpLcClientTest, public testing::WithParamInterface<LinkEnd> {};

// A link the peer ends (end of stream or reset) is reported once as ERROR; one the client
// closes reports nothing. Either way no write raises a signal.
TEST_P(TcpLcClientLinkEnd, ReportsErrorOnceUnlessClosedByTheClient) {
    TcpPeer peer;
    StartConnected(peer);
    // Writes in flight while the link ends.
    for (int i = 0; i < 64; ++i) {
        ASSERT_TRUE(client.writeSendMsgQueue(i, Bytes(64 * 1024, 0x42)));
    }
    ASSERT_TRUE(peer.WaitForBytes(1));
    if (GetParam().by_client) {
        client.ForceToClose();
        EXPECT_TRUE(peer.WaitClientGone());
        EXPECT_EQ(states->States(), std::vector<Status>{Status::E_LC_NETWORK_STATE_CONNECTED});
        EXPECT_TRUE(client.forceToClose());
    } else {
        peer.CloseClient(GetParam().reset);
        ASSERT_TRUE(
            WaitFor([&] { return client.networkState() == Status::E_LC_NETWORK_STATE_ERROR; }));
        client.ForceToClose();  // joins the I/O thread: no report can follow
        EXPECT_EQ(states->States(), (std::vector<Status>{Status::E_LC_NETWORK_STATE_CONNECTED,
                                                         Status::E_LC_NETWORK_STATE_ERROR}));
    }
    EXPECT_FALSE(client.isLogin());
    EXPECT_EQ(client.getSendMsgQueueLen(), 0);
    EXPECT_FALSE(client.login("127.0.0.1", peer.port()));  // one client, one connection
}

INSTANTIATE_TEST_SUITE_P(Cases, TcpLcClientLinkEnd,
                         testing::Values(LinkEnd{"PeerEndsStream", false, false},
                                         LinkEnd{"PeerResets", false, true},
                                         LinkEnd{"ClientCloses", true, false}),
                         [](const testing::TestParamInfo<LinkEnd>& info) {
                             return std::string(info.param.name);
                         });

struct ConnectFault {
    const char* name;
    std::string ip;
    bool refusing_port;
    std::int32_t port;
};

class TcpLcClientConnectFault : public TcpLcClientTest,
                                public testing::WithParamInterface<ConnectFault> {};

TEST_P(TcpLcClientConnectFault, ReportsLoginFailedOnce) {
    RefusingPort refusing;
    const ConnectFault& c = GetParam();
    Start(c.refusing_port ? refusing.port() : c.port);
    ASSERT_TRUE(
        WaitFor([&] { return client.networkState() == Status::E_LC_NETWORK_STATE_LOGIN_FAILED; }));
    client.ForceToClose();
    EXPECT_EQ(states->States(), std::vector<Status>{Status::E_LC_NETWORK_STATE_LOGIN_FAILED});
    EXPECT_FALSE(client.isLogin());
}

INSTANTIATE_TEST_SUITE_P(Cases, TcpLcClientConnectFault,
                         testing::Values(ConnectFault{"Refused", "127.0.0.1", true, 0},
                                         ConnectFault{"PortZero", "127.0.0.1", false, 0},
                                         ConnectFault{"PortTooHigh", "127.0.0.1", false, 70000}),
                         [](const testing::TestParamInfo<ConnectFault>& info) {
                             return std::string(info.param.name);
                         });

// A host name is resolved and connected to, as a numeric address is.
TEST_F(TcpLcClientTest, HostNameConnects) {
    TcpPeer peer;
    auto log = std::make_unique<StateLog>();
    states = log.get();
    client.SetEncryptKey(kKey);
    ASSERT_TRUE(client.setStateCB(std::move(log)));
    ASSERT_TRUE(client.login("localhost", peer.port()));
    ASSERT_TRUE(peer.WaitConnected());
    ASSERT_TRUE(client.writeSendMsgQueue(77, Bytes{9}));
    ASSERT_TRUE(WaitFor([&] { return !peer.Frames().empty(); }));
    EXPECT_EQ(peer.Frames()[0].msgId, 77);
    EXPECT_EQ(client.failureReason(), "");
}

// A connect that does not complete within the time-out fails with that reason.
TEST_F(TcpLcClientTest, ConnectTimeOutFailsWithItsReason) {
    TcpPeer stalled(/*accept=*/false);
    stalled.Fill();
    client.setConnectTimeout(std::chrono::milliseconds(200));
    Start(stalled.port());
    ASSERT_TRUE(
        WaitFor([&] { return client.networkState() == Status::E_LC_NETWORK_STATE_LOGIN_FAILED; }));
    client.ForceToClose();
    EXPECT_EQ(states->States(), std::vector<Status>{Status::E_LC_NETWORK_STATE_LOGIN_FAILED});
    EXPECT_EQ(client.failureReason(), "no connection within 200 ms");
}

TEST_F(TcpLcClientTest, AddressThatIsNotNumericFailsTheConnect) {
    auto log = std::make_unique<StateLog>();
    states = log.get();
    client.setStateCB(std::move(log));
    ASSERT_TRUE(client.login("not an address", 80));
    ASSERT_TRUE(
        WaitFor([&] { return client.networkState() == Status::E_LC_NETWORK_STATE_LOGIN_FAILED; }));
    client.ForceToClose();
    EXPECT_EQ(states->States(), std::vector<Status>{Status::E_LC_NETWORK_STATE_LOGIN_FAILED});
    EXPECT_EQ(client.failureReason().rfind("cannot resolve the host: ", 0), 0u)
        << client.failureReason();
}

// A close while the connect is still pending abandons it: once ForceToClose returns, the I/O
// thread is gone and nothing was or will be reported.
TEST_F(TcpLcClientTest, CloseDuringPendingConnectReportsNothing) {
    TcpPeer stalled(/*accept=*/false);
    stalled.Fill();
    Start(stalled.port());
    ASSERT_TRUE(client.writeSendMsgQueue(1, Bytes{1}));
    EXPECT_EQ(client.networkState(), Status::E_LC_NETWORK_STATE_CONNECTING);
    client.ForceToClose();
    EXPECT_TRUE(states->States().empty());
    EXPECT_FALSE(client.isLogin());
    EXPECT_NE(client.networkState(), Status::E_LC_NETWORK_STATE_CONNECTED);
    EXPECT_EQ(client.getSendMsgQueueLen(), 0);
}

}  // namespace
