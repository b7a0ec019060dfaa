// The HTTP client with the protocol framing against a game and login server stand-in on
// 127.0.0.1: the stand-in reads and writes bodies with libprotobuf and frames and ciphers them
// with the test's own code (frame_peer.h).

// Before httplib.h: the resolver header it pulls in defines a macro named like a record field.
#include "protocol_catalogue/messages/login_server/game_session.h"
#include "protocol_catalogue/schema/login_road.h"
#include "protocol_catalogue/schema/version_registration.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/events/messenger.h"
#include "core/files/qx_settings.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "net/framing/http_framing.h"
#include "net/framing/qx_protocol.h"
#include "platform/http/http_mgr.h"
#include "tests/net/framing/catalogue_peer.h"
#include "tests/net/framing/command_exchange.h"
#include "tests/net/framing/frame_peer.h"
#include "tests/net/framing/refused_replies.h"
#include "tests/support/loopback_server.h"
#include "tests/support/test_authority.h"

namespace {

using core::QxMacro;
using frame_peer::Bytes;
using frame_peer::Frame;
using frame_peer::Join;
using net::QxProtocol;
using platform::HttpMgr;
using test_support::ServerRunning;

Bytes Encode(std::string_view type, const std::string& text) {
    return catalogue_peer::Catalogue::Get().Encode(type, text);
}
std::string Text(std::string_view type, const Bytes& bytes) {
    return catalogue_peer::Catalogue::Get().Text(type, bytes);
}

// Every frame broadcast, on which event and in which order.
class FrameLog : public engine::Component {
  public:
    // Both handlers write to the one order list, which shows how the two events interleave. Only
    // OnCmd keeps the frame, so frames gets one entry for each reply frame, not two.
    void Listen() {
        core::Messenger::AddListener<QxMacro::CST_NETWORK_CMD_GLOBAL>(this, &FrameLog::OnGlobal);
        core::Messenger::AddListener<QxMacro::CST_NETWORK_CMD>(this, &FrameLog::OnCmd);
    }
    void OnGlobal(const net::RspMsgCntx& f) {
        order.push_back("global " + std::to_string(net::ToInt(f.msgId)));
    }
    void OnCmd(const net::RspMsgCntx& f) {
        order.push_back("cmd " + std::to_string(net::ToInt(f.msgId)));
        frames.push_back(f);
    }
    std::vector<std::string> order;
    std::vector<net::RspMsgCntx> frames;
};

using frame_peer::Exchange;
constexpr const char* kPath = frame_peer::kCommandPath;

// HttpMgr, QxProtocol and Messenger keep their state for the whole process, so the constructor
// sets up the session, framing and key state that a test starts from, and the destructor undoes
// what the tests change.
class LoopbackTest : public testing::Test {
  protected:
    LoopbackTest() {
        QxProtocol::ForgetEncryptKey();
        HttpMgr::LoadSettings();
        HttpMgr::SetSessionId(core::QxSettings::Get("PlaceholderSessionId"));
        net::HttpFraming::Install();
        frames = scene.CreateObject("frames")->AddComponent<FrameLog>();
        frames->Listen();
        exchange.Route(server.server);
        // The route is in place before the server starts, and the address is built afterwards
        // because it needs the server's port.
        server.Start();
        url = "http://127.0.0.1:" + std::to_string(server.port) + kPath;
    }
    ~LoopbackTest() override {
        HttpMgr::SetProtocolFraming(nullptr);
        HttpMgr::TrustAuthoritiesForTests("");
        // The limit becomes 16777216 bytes again; left at the 4096 of the size test, it could
        // refuse replies in later tests.
        HttpMgr::m_replyLimitBytes = 16u << 20;
        HttpMgr::m_commandsHttpsOnly = true;
        QxProtocol::ForgetEncryptKey();
        // Runs before the members are destroyed, so the listeners are gone before the scene that
        // owns the FrameLog they point to.
        core::Messenger::Cleanup();
    }

    // Runs frames until `done` holds, for at most 40 seconds (past the client's own time-outs,
    // for a loaded machine).
    void RunUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
        // Running out of time is not reported here. The function just returns, and the caller's
        // own checks must notice that the condition was not met.
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            // Scene time moves 0.02 seconds a frame while the loop sleeps about a millisecond, so
            // it can run well ahead of real time. The deadline therefore uses the steady clock.
            scene.RunFrame(0.02, time += 0.02);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Sends `record` and runs frames until the request is over.
    template <class T>
    void Send(const std::string& to, std::int32_t id, const T& record) {
        HttpMgr::Request(to, id, record, false);
        RunUntil([] { return HttpMgr::GetInstance()->InFlight() == 0; });
        // The frame that hands the outcome over.
        scene.RunFrame(0.02, time += 0.02);
    }

    engine::log::Capture log;
    engine::Scene scene;
    double time = 0;
    FrameLog* frames = nullptr;
    Exchange exchange;
    // Members are destroyed in reverse order: the server goes before the exchange, to which its
    // route handler holds a pointer.
    ServerRunning<httplib::Server> server;
    std::string url;
};

TEST_F(LoopbackTest, VersionCheckAccountLoginAndGameLoginHandTheSessionOver) {
    const std::string placeholder = HttpMgr::GetSessionId();
    const std::string session = "Zr8-session-4417";
    exchange.reply = [&](const frame_peer::Request& r) -> Bytes {
        switch (r.id) {
            case 16001:
                return Frame(16001, 0, Encode("VersionWSC", "ver { version: '1.0.0' }"));
            case 10002:
                return Frame(10002, 0,
                             Encode("LoginWSC",
                                    "accountId: 5 code: 'c0de' accountName: 'ann' "
                                    "srvList { srvId: 1 srvName: 'One' srvUrl: '" +
                                        url + "' section: 1 recommend: true }"));
            case 1001:
                // Two frames in one reply: 1001 is exempt and goes plain, 1002 is ciphered with
                // the key of the session that 1001 carries. The client must therefore adopt the
                // session between the two, not after the whole reply.
                return Join(
                    {Frame(1001, 0, Encode("LoginSC", "userState: 0 sessionId: '" + session + "'")),
                     Frame(1002, 0, Encode("PlayerSC", "id: 9 name: 'Ann' gold: 120"),
                           frame_peer::Key(session))});
            default:
                // The key is derived from the session the request came with, so the client can
                // read this reply only if it used the same session for sending and for its key.
                return Frame(r.id, 0, Encode("SyncServerTimeSC", "serverSyncTimestamp: 77"),
                             frame_peer::Key(r.session));
        }
    };

    protocol::VersionWCS version;
    version.set_version("1.0.0");
    version.set_resversion("0");
    Send(url, 16001, version);
    protocol::LoginWCS account;
    account.set_account("ann");
    account.set_password("hunter2-pw");
    account.set_ext("pt=Velmor&account=ann&password=hunter2-pw");
    Send(url, 10002, account);
    ASSERT_EQ(frames->frames.size(), 2u);
    const auto servers = QxProtocol::PBDeserialize<protocol::LoginWSC>(*frames->frames[1].cmd);
    ASSERT_EQ(servers->srvList().size(), 1u);
    protocol::LoginCS login;
    // The code from the account reply, not the account name, identifies the player to the game
    // server.
    login.set_account(servers->code());
    login.set_srvId(servers->srvList()[0]->srvId());
    Send(servers->srvList()[0]->srvUrl().value(), 1001, login);

    // The session and key come from the 1001 frame; the 1002 frame after it is deciphered.
    EXPECT_EQ(HttpMgr::GetSessionId(), session);
    ASSERT_EQ(frames->frames.size(), 4u);
    const auto player = QxProtocol::PBDeserialize<protocol::PlayerSC>(*frames->frames[3].cmd);
    EXPECT_EQ(player->name(), "Ann");
    EXPECT_EQ(player->gold(), 120);

    // The next request of a ciphered id goes under the new session, ciphered with its key.
    protocol::HeartBeatCS beat;
    // The value does not fit in 32 bits, so a codec that cut it to an int would be noticed.
    beat.set_serverSyncTimestamp(1'700'000'000'123);
    Send(url, 1007, beat);
    ASSERT_EQ(exchange.Count(), 4u);
    const frame_peer::Request sync = exchange.At(3);
    EXPECT_EQ(sync.session, session);
    // The body must differ from the plain encoding, and the next check shows that the right key
    // was used: XOR is its own inverse, so the function that ciphers also deciphers.
    EXPECT_NE(sync.body, Encode("HeartBeatCS", "serverSyncTimestamp: 1700000000123"));
    EXPECT_EQ(Text("HeartBeatCS", frame_peer::Xor(sync.body, frame_peer::Key(session))),
              "serverSyncTimestamp: 1700000000123");
    ASSERT_EQ(frames->frames.size(), 5u);
    EXPECT_EQ(QxProtocol::PBDeserialize<protocol::SyncServerTimeSC>(*frames->frames[4].cmd)
                  ->serverSyncTimestamp(),
              77);

    // What the server read, with libprotobuf, from the exempt requests.
    EXPECT_EQ(exchange.At(0).session, placeholder);
    EXPECT_EQ(Text("VersionWCS", exchange.At(0).body), "version: \"1.0.0\" resversion: \"0\"");
    EXPECT_EQ(exchange.At(1).session, placeholder);
    // Text format prints fields by field number, not in the order they were set, so ext comes
    // before password.
    EXPECT_EQ(Text("LoginWCS", exchange.At(1).body),
              "account: \"ann\" ext: \"pt=Velmor&account=ann&password=hunter2-pw\" "
              "password: \"hunter2-pw\"");
    // The game login itself still goes under the placeholder, since the new session arrives only
    // in its reply.
    EXPECT_EQ(exchange.At(2).session, placeholder);
    EXPECT_EQ(Text("LoginCS", exchange.At(2).body), "account: \"c0de\" srvId: 1");

    // Each frame on the global event, then on the other, in reply order.
    EXPECT_EQ(frames->order,
              (std::vector<std::string>{"global 16001", "cmd 16001", "global 10002", "cmd 10002",
                                        "global 1001", "cmd 1001", "global 1002", "cmd 1002",
                                        "global 1007", "cmd 1007"}));
    // Neither the session id, the key's source, nor the password reached a log line.
    for (const auto& entry : log.Entries()) {
        EXPECT_EQ(entry.text.find(session), std::string::npos) << entry.text;
        EXPECT_EQ(entry.text.find("hunter2-pw"), std::string::npos) << entry.text;
    }
}

class RefusedOverLoopback : public LoopbackTest,
                            public testing::WithParamInterface<refused_replies::Case> {};

TEST_P(RefusedOverLoopback, BroadcastsNothingAndLogsItsLine) {
    exchange.reply = [](const frame_peer::Request&) { return GetParam().reply; };
    Send(url, 16001, protocol::VersionWCS{});
    // The request did reach the server, and only once, so the missing broadcast is due to the
    // refused reply and there was no second try.
    EXPECT_EQ(exchange.Count(), 1u);
    EXPECT_TRUE(frames->order.empty());
    EXPECT_TRUE(log.Contains(engine::log::Level::Error, GetParam().line));
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedOverLoopback, testing::ValuesIn(refused_replies::All()),
                         refused_replies::Name);

TEST_F(LoopbackTest, ReplyOverTheSizeLimitIsRefused) {
    HttpMgr::m_replyLimitBytes = 4096;
    size_t bodySize = 0;
    exchange.reply = [&](const frame_peer::Request&) {
        return Frame(16001, 0, Bytes(bodySize, 0x20));
    };
    // A frame has 9 bytes before its body: 4 for the total, 1 for the code and 4 for the id. A
    // body of 4087 makes a reply of exactly 4096 bytes, which is accepted. The lambda holds
    // bodySize by reference, so each assignment sets the size of the next reply.
    bodySize = 4096 - 9;  // the whole reply at the limit
    Send(url, 16001, protocol::VersionWCS{});
    ASSERT_EQ(frames->frames.size(), 1u);
    EXPECT_EQ(frames->frames[0].cmdLen, 4096 - 9);

    // 4088 + 9 = 4097, one byte over the limit.
    bodySize = 4096 - 8;
    Send(url, 16001, protocol::VersionWCS{});
    EXPECT_EQ(exchange.Count(), 2u);
    EXPECT_EQ(frames->frames.size(), 1u);
    // Unlike a malformed reply, one that is too large leaves no error line in the log.
    EXPECT_EQ(log.Count(engine::log::Level::Error), 0u);
    // The web API requests share the limit; their callers see why.
    auto call = HttpMgr::Request(url);
    // bodySize is still 4088, so this reply is over the limit by the same one byte.
    RunUntil([&] { return call->done; });
    EXPECT_EQ(call->error, "reply larger than 4096 bytes");
}

TEST_F(LoopbackTest, HttpsWorksWithTheTrustedTestAuthorityOnly) {
    test_support::TestAuthority authority;
    ServerRunning<httplib::SSLServer> tls(authority.server_certificate(), authority.server_key());
    Exchange secure;
    secure.reply = [](const frame_peer::Request&) {
        return Frame(16001, 0, Encode("VersionWSC", "ver { version: '2.0.0' }"));
    };
    secure.Route(tls.server);
    tls.Start();
    const std::string https = "https://127.0.0.1:" + std::to_string(tls.port) + kPath;

    Send(https, 16001, protocol::VersionWCS{});
    // The handler was not reached: the client rejected the certificate before it sent the command,
    // so no request data went to an untrusted server.
    EXPECT_EQ(secure.Count(), 0u);
    EXPECT_TRUE(frames->frames.empty());

    // The change takes effect on the next request to the same running server, with no new setup of
    // the client.
    HttpMgr::TrustAuthoritiesForTests(authority.AuthorityPem());
    Send(https, 16001, protocol::VersionWCS{});
    EXPECT_EQ(secure.Count(), 1u);
    ASSERT_EQ(frames->frames.size(), 1u);
    EXPECT_EQ(
        QxProtocol::PBDeserialize<protocol::VersionWSC>(*frames->frames[0].cmd)->ver()->version(),
        "2.0.0");

    // Another authority is no substitute for the one that signed.
    test_support::TestAuthority stranger("another test authority");
    HttpMgr::TrustAuthoritiesForTests(stranger.AuthorityPem());
    auto call = HttpMgr::Request(https);
    // This form of request returns a call object with the error text, so the test can tell a
    // certificate failure from other ones.
    RunUntil([&] { return call->done; });
    EXPECT_FALSE(call->reply.has_value());
    EXPECT_NE(call->error.find("certificate"), std::string::npos) << call->error;
    EXPECT_EQ(secure.Count(), 1u);
}

TEST_F(LoopbackTest, CommandsGoOverPlainHttpOnlyToLoopback) {
    protocol::LoginWCS account;
    account.set_password("pw");
    const std::string remote = "http://login.velmor.example/home/Code";
    HttpMgr::Request(remote, 10002, account, false);
    HttpMgr::Request(remote, 1007, protocol::HeartBeatCS{}, false);
    // No frame has run since the two calls, so the refusal happens inside Request and nothing is
    // queued for later.
    EXPECT_EQ(HttpMgr::GetInstance()->InFlight(), 0u);
    EXPECT_EQ(log.Count(engine::log::Level::Error), 2u);
    EXPECT_TRUE(log.Contains(engine::log::Level::Error, "message 10002 not sent"));

    // With the rule off, a password still never goes over plain HTTP outside loopback.
    HttpMgr::m_commandsHttpsOnly = false;
    // The record holds a password, and the count of errors rises from 2 to 3, so this refusal does
    // not depend on the switch.
    HttpMgr::Request(remote, 10002, account, false);
    EXPECT_EQ(HttpMgr::GetInstance()->InFlight(), 0u);
    EXPECT_EQ(log.Count(engine::log::Level::Error), 3u);

    // Loopback takes plain HTTP.
    exchange.reply = [](const frame_peer::Request&) { return Bytes{}; };
    // The same id and record as in the refused call, with the rule still off: only the address
    // differs.
    Send(url, 10002, account);
    EXPECT_EQ(exchange.Count(), 1u);
}

}  // namespace
