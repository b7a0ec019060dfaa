#include "tests/net/net_fixture.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "core/events/messenger.h"
#include "engine/scene.h"
#include "engine/virtual_clock_driver.h"
#include "net/tcp/tcp_lc_mgr.h"
#include "tests/net/framing/catalogue_peer.h"
#include "tests/net/tcp/tcp_peer.h"

namespace {

using net::MsgNode;
using net::ProtocolId;
using net::TcpLcMgr;
using Status = net::TcpLcClient::NetworkStatus;
using namespace tcp_test;

constexpr std::int32_t kLogin = 10001;
constexpr std::int32_t kHeartBeat = 1000;
constexpr std::int32_t kLostLink = 444444;
// A message the tests queue behind others: once the peer has it, everything queued before it
// has arrived too, since frames leave in queue order.
constexpr std::int32_t kMarker = 4242;

// Every message the bus carries on the two TCP events, with the frame it came in.
class BusRecorder : public engine::Component {
  public:
    struct Seen {
        int event;
        std::int32_t msgId;
        std::int32_t msgLen;
        std::optional<Bytes> body;
        std::int64_t frame;
    };
    void Awake() override {
        core::Messenger::AddListener<core::QxMacro::TCPLC_GLOBAL_NETWORK_CMD>(
            this, &BusRecorder::OnGlobal);
        core::Messenger::AddListener<core::QxMacro::TCPLC_NETWORK_CMD>(this, &BusRecorder::OnLocal);
    }
    void OnGlobal(const MsgNode& node) { Record(2, node); }
    void OnLocal(const MsgNode& node) { Record(3, node); }

    // The ids seen on event 3, in order.
    std::vector<std::int32_t> Ids() const {
        std::vector<std::int32_t> ids;
        for (const Seen& s : seen) {
            if (s.event == 3) {
                ids.push_back(s.msgId);
            }
        }
        return ids;
    }
    int CountOf(std::int32_t id) const {
        int n = 0;
        for (const Seen& s : seen) {
            n += s.event == 3 && s.msgId == id ? 1 : 0;
        }
        return n;
    }

    std::vector<Seen> seen;

  private:
    void Record(int event, const MsgNode& node) {
        seen.push_back({event, node.msgId, node.msgLen, node.msg, scene().clock().frame_count});
    }
};

class TcpLcMgrTest : public net_test::NetFolders {
  protected:
    void SetUp() override {
        NetFolders::SetUp();
        WriteSettings(0);
        recorder = scene.CreateObject("Recorder")->AddComponent<BusRecorder>();
        const std::span<const std::uint8_t> constant = net::QxProtocol::SessionKeyConstant();
        key.assign(constant.begin(), constant.end());
        ASSERT_EQ(key.size(), 6u);
    }

    // The package settings with the connection's key constant and the test server's port.
    void WriteSettings(int test_port) {
        net_test::WriteFile(package / "settings.json",
                            R"({"SessionKeyConstant": "vQx7#k", "TcpLcTestAddress": "127.0.0.1",)"
                            R"( "TcpLcTestPort": ")" +
                                std::to_string(test_port) +
                                R"(", "TcpLcTestToken": "settings-token"})");
    }

    const Bytes& Key() const { return key; }
    TcpLcMgr* Mgr() const { return TcpLcMgr::GetInstance(); }
    // Waits in real time, without running frames, for the manager's state.
    bool WaitForState(Status state) {
        return net_test::WaitFor([&] { return TcpLcMgr::GetTcpLcState() == state; });
    }
    void LaunchConnected(TcpPeer& peer, const std::string& token = "tok") {
        TcpLcMgr::LuanchTcpLC("127.0.0.1", peer.port(), token);
        ASSERT_TRUE(peer.WaitForFrame(kLogin));
        ASSERT_TRUE(WaitForState(Status::E_LC_NETWORK_STATE_CONNECTED));
    }
    // Heartbeats the peer has, counted once a marker queued now has arrived.
    size_t HeartBeatsSoFar(TcpPeer& peer) {
        EXPECT_TRUE(TcpLcMgr::SendCmdWaitingRequest(ProtocolId{kMarker}, std::int32_t{++markers}));
        EXPECT_TRUE(peer.WaitForFrame(kMarker, static_cast<size_t>(markers)));
        size_t beats = 0;
        for (const ClientFrame& f : peer.Frames()) {
            beats += f.msgId == kHeartBeat ? 1 : 0;
        }
        return beats;
    }

    engine::Scene scene;
    engine::VirtualClockDriver driver{scene};
    BusRecorder* recorder = nullptr;
    Bytes key;
    int markers = 0;
};

// The first frame is PVPLoginCS with the token, XORed with the key; heartbeats of id 1000 and
// body 08 00 XORed follow at 3 s of game time and every 3 s after: three in 450 frames. The
// token never reaches a log line.
TEST_F(TcpLcMgrTest, SendsLoginThenHeartBeatsOnTheGameClock) {
    net_test::DebugLines debug_lines;
    TcpPeer peer;
    const std::string token = "secret-token-77";
    LaunchConnected(peer, token);

    Bytes login;
    PutBigEndian(login, 4 + 2 + static_cast<std::int32_t>(token.size()));
    PutBigEndian(login, kLogin);
    Bytes body = {0x0a, static_cast<std::uint8_t>(token.size())};
    body.insert(body.end(), token.begin(), token.end());
    body = Xor(body, Key());
    login.insert(login.end(), body.begin(), body.end());
    const Bytes wire = peer.Received();
    ASSERT_GE(wire.size(), login.size());
    EXPECT_EQ(Bytes(wire.begin(), wire.begin() + static_cast<std::ptrdiff_t>(login.size())), login);

    driver.Run(149);
    EXPECT_EQ(HeartBeatsSoFar(peer), 0u);
    driver.Run(1);
    EXPECT_EQ(HeartBeatsSoFar(peer), 1u);
    driver.Run(299);
    EXPECT_EQ(HeartBeatsSoFar(peer), 2u);
    driver.Run(1);
    EXPECT_EQ(HeartBeatsSoFar(peer), 3u);

    const Bytes beat = {0x00,    0x00, 0x00,
                        0x06,    0x00, 0x00,
                        0x03,    0xe8, static_cast<std::uint8_t>(0x08 ^ Key()[0]),
                        Key()[1]};
    const std::vector<ClientFrame> frames = peer.Frames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0].msgId, kLogin);
    EXPECT_EQ(catalogue_peer::Catalogue::Get().Text("PVPLoginCS", Xor(frames[0].body, Key())),
              "token: \"" + token + "\"");
    for (const ClientFrame& f : frames) {
        if (f.msgId == kHeartBeat) {
            EXPECT_EQ(f.msgLen, 6);
            EXPECT_EQ(f.body, Bytes(beat.begin() + 8, beat.end()));
        }
    }
    const Bytes all = peer.Received();
    EXPECT_NE(std::search(all.begin(), all.end(), beat.begin(), beat.end()), all.end());

    const std::vector<std::string> lines = debug_lines.Lines();
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find(token), std::string::npos) << line;
    }
}

// Seven messages waiting are handed on three per frame, each on event 2 then event 3, bodies
// without their XOR.
TEST_F(TcpLcMgrTest, DeliversAtMostThreeMessagesPerFrame) {
    TcpPeer peer;
    LaunchConnected(peer);
    Bytes burst;
    for (int i = 0; i < 7; ++i) {
        const Bytes f = ServerFrame(
            600 + i, Xor(Bytes(static_cast<size_t>(i + 1), static_cast<std::uint8_t>(i)), Key()));
        burst.insert(burst.end(), f.begin(), f.end());
    }
    ASSERT_TRUE(peer.Send(burst));
    ASSERT_TRUE(
        net_test::WaitFor([&] { return Mgr()->CurrentClient()->getRecvMsgQueueLen() == 7; }));

    std::vector<size_t> per_frame;
    for (int frame = 0; frame < 4; ++frame) {
        const size_t before = recorder->seen.size();
        driver.Step();
        per_frame.push_back((recorder->seen.size() - before) / 2);
    }
    EXPECT_EQ(per_frame, (std::vector<size_t>{3, 3, 1, 0}));
    ASSERT_EQ(recorder->seen.size(), 14u);
    for (size_t i = 0; i < 7; ++i) {
        const BusRecorder::Seen& global = recorder->seen[2 * i];
        const BusRecorder::Seen& local = recorder->seen[2 * i + 1];
        EXPECT_EQ(global.event, 2);
        EXPECT_EQ(local.event, 3);
        EXPECT_EQ(global.msgId, 600 + static_cast<int>(i));
        EXPECT_EQ(local.msgId, global.msgId);
        EXPECT_EQ(local.body, Bytes(i + 1, static_cast<std::uint8_t>(i)));
        EXPECT_EQ(local.msgLen, static_cast<std::int32_t>(i + 1));
    }
}

// A flood far above the ring, then the peer's close: while the game takes only three a frame,
// the close is seen at once, so the next frame posts the lost-link notice, with its reason kept.
TEST_F(TcpLcMgrTest, UnderAFloodThePeersCloseGivesTheNoticeOnTheNextFrame) {
    TcpPeer peer;
    LaunchConnected(peer);
    Bytes flood;
    for (int i = 0; i < 5000; ++i) {
        const Bytes f = ServerFrame(6000 + i % 100, Xor(Bytes(64, 7), Key()));
        flood.insert(flood.end(), f.begin(), f.end());
    }
    ASSERT_TRUE(peer.Send(flood));
    peer.CloseClient();
    ASSERT_TRUE(WaitForState(Status::E_LC_NETWORK_STATE_ERROR));
    EXPECT_EQ(Mgr()->CurrentClient()->getRecvMsgQueueLen(), net::TcpLcQueue::MAX_QUEUE_LEN);
    driver.Step();
    EXPECT_EQ(recorder->Ids(), std::vector<std::int32_t>{kLostLink});
    EXPECT_EQ(Mgr()->LastFailure().state, Status::E_LC_NETWORK_STATE_ERROR);
    EXPECT_EQ(Mgr()->LastFailure().reason, "closed by the peer");
}

// A refused connect, a peer that closes, and frames that break the protocol each give exactly
// one lost-link notice (on event 2, then 3, without body) on the next frame.
struct LostLink {
    const char* name;
    Bytes from_peer;  // sent once connected; empty: the peer closes instead
    bool refused;
    Status client_state;
};

class TcpLcMgrLostLink : public TcpLcMgrTest, public testing::WithParamInterface<LostLink> {};

TEST_P(TcpLcMgrLostLink, PostsOneNotice) {
    const LostLink& c = GetParam();
    TcpPeer peer;
    RefusingPort refusing;
    if (c.refused) {
        // The refusal can arrive before the launch starts its routine, which then posts the
        // notice at once; so the client's own state is waited for, not the manager's.
        TcpLcMgr::LuanchTcpLC("127.0.0.1", refusing.port(), "tok");
        ASSERT_TRUE(net_test::WaitFor([&] {
            return Mgr()->CurrentClient()->networkState() ==
                       Status::E_LC_NETWORK_STATE_LOGIN_FAILED &&
                   (TcpLcMgr::GetTcpLcState() == Status::E_LC_NETWORK_STATE_LOGIN_FAILED ||
                    !recorder->seen.empty());
        }));
    } else {
        LaunchConnected(peer);
        if (c.from_peer.empty()) {
            peer.CloseClient();
        } else {
            ASSERT_TRUE(peer.Send(c.from_peer));
            EXPECT_TRUE(peer.WaitClientGone());  // the client closed the link
        }
        ASSERT_TRUE(WaitForState(Status::E_LC_NETWORK_STATE_ERROR));
    }
    EXPECT_EQ(Mgr()->CurrentClient()->networkState(), c.client_state);
    driver.Step();
    ASSERT_EQ(recorder->seen.size(), 2u);
    EXPECT_EQ(recorder->seen[0].event, 2);
    EXPECT_EQ(recorder->seen[1].event, 3);
    for (const BusRecorder::Seen& s : recorder->seen) {
        EXPECT_EQ(s.msgId, kLostLink);
        EXPECT_EQ(s.msgLen, 0);
        EXPECT_FALSE(s.body.has_value());
    }
    EXPECT_EQ(TcpLcMgr::GetTcpLcState(), Status::E_LC_NETWORK_STATE_IDLE);
    driver.Run(200);  // heartbeats keep being queued; nothing more is posted
    EXPECT_EQ(recorder->seen.size(), 2u);
}

Bytes BadHeader(std::int32_t total) {
    return frame_peer::Header(total, 0, 700);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TcpLcMgrLostLink,
    testing::Values(LostLink{"ConnectRefused", {}, true, Status::E_LC_NETWORK_STATE_LOGIN_FAILED},
                    LostLink{"PeerCloses", {}, false, Status::E_LC_NETWORK_STATE_ERROR},
                    LostLink{"OversizedLength", BadHeader(5 + 2097152 + 1), false,
                             Status::E_LC_NETWORK_STATE_ERROR},
                    LostLink{"TotalOfThree", BadHeader(3), false,
                             Status::E_LC_NETWORK_STATE_ERROR}),
    [](const testing::TestParamInfo<LostLink>& info) { return std::string(info.param.name); });

// A close the caller asks for ends the link and the heartbeat and posts no notice.
TEST_F(TcpLcMgrTest, CloseNetworkPostsNoNotice) {
    TcpPeer peer;
    LaunchConnected(peer);
    TcpLcMgr::CloseNetwork();
    EXPECT_TRUE(peer.WaitClientGone());
    driver.Run(400);
    EXPECT_TRUE(recorder->seen.empty());
    EXPECT_EQ(Mgr()->CurrentClient()->getSendMsgQueueLen(), 0);  // no heartbeat queued
    for (const ClientFrame& f : peer.Frames()) {
        EXPECT_NE(f.msgId, kHeartBeat);
    }
}

// A launch while the earlier connect is still pending abandons it; only the new link reports,
// and its loss gives one notice.
TEST_F(TcpLcMgrTest, RelaunchDuringPendingConnectLeavesStateToTheNewLink) {
    TcpPeer stalled(/*accept=*/false);
    stalled.Fill();
    TcpLcMgr::LuanchTcpLC("127.0.0.1", stalled.port(), "first");
    // Nothing is sent while connecting: the queue holds the login and then refuses.
    for (int i = 1; i < net::TcpLcQueue::MAX_QUEUE_LEN; ++i) {
        ASSERT_TRUE(TcpLcMgr::SendCmdWaitingRequest(ProtocolId{kMarker}, std::int32_t{i}));
    }
    EXPECT_FALSE(TcpLcMgr::SendCmdWaitingRequest(ProtocolId{kMarker}, std::int32_t{0}));

    TcpPeer peer;
    LaunchConnected(peer, "second");
    driver.Run(10);
    EXPECT_TRUE(recorder->seen.empty());
    EXPECT_EQ(TcpLcMgr::GetTcpLcState(), Status::E_LC_NETWORK_STATE_CONNECTED);
    // The new login, then a marker: nothing of the old queue was carried over.
    ASSERT_TRUE(TcpLcMgr::SendCmdWaitingRequest(ProtocolId{kMarker}, std::int32_t{-1}));
    ASSERT_TRUE(peer.WaitForFrame(kMarker));
    const std::vector<ClientFrame> frames = peer.Frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].msgId, kLogin);
    EXPECT_EQ(catalogue_peer::Catalogue::Get().Text("PVPLoginCS", Xor(frames[0].body, Key())),
              "token: \"second\"");

    peer.CloseClient();
    ASSERT_TRUE(WaitForState(Status::E_LC_NETWORK_STATE_ERROR));
    driver.Run(5);
    EXPECT_EQ(recorder->CountOf(kLostLink), 1);
}

TEST_F(TcpLcMgrTest, TestLoginUsesTheSettings) {
    TcpPeer peer;
    WriteSettings(peer.port());
    TcpLcMgr::TESTCASE_Login();
    ASSERT_TRUE(peer.WaitForFrame(kLogin));
    EXPECT_EQ(Mgr()->CurrentIp(), "127.0.0.1");
    EXPECT_EQ(Mgr()->CurrentPort(), peer.port());
    EXPECT_EQ(
        catalogue_peer::Catalogue::Get().Text("PVPLoginCS", Xor(peer.Frames()[0].body, Key())),
        "token: \"settings-token\"");
}

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// An idle connection waits without the processor: over a second of frames played at their
// real pace, the whole process uses a small fraction of a second of CPU time (a thread that
// polled would use the whole second).
TEST_F(TcpLcMgrTest, IdleConnectionUsesNoCpu) {
    TcpPeer peer;
    LaunchConnected(peer);
    const double cpu_before = ProcessCpuSeconds();
    const auto wall_before = std::chrono::steady_clock::now();
    for (int frame = 0; frame < 50; ++frame) {
        driver.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_before).count();
    const double cpu = ProcessCpuSeconds() - cpu_before;
    EXPECT_GE(wall, 1.0);
    EXPECT_LT(cpu, 0.1) << "over " << wall << " s";
    EXPECT_EQ(TcpLcMgr::GetTcpLcState(), Status::E_LC_NETWORK_STATE_CONNECTED);
}

}  // namespace
