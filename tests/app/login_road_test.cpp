// The whole login road of the real program (`qxgame --login`), headless, against servers this
// test starts on 127.0.0.1: a login server and a game server (each reads requests and writes
// replies with libprotobuf in the server's own frames), a pack server that breaks off the first
// download, and a battle server for the long connection. The data folder's settings point the
// program at them; the driver script taps and types as a player would.

#include "tests/app/login_road_servers.h"

#include <gmock/gmock.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/driver/headless_game.h"
#include "core/events/messenger.h"
#include "core/framework/qx_app_manager.h"
#include "core/windows/qx_window_pointer.h"
#include "engine/component.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/storage/storage_db.h"
#include "engine/ui/label.h"
#include "engine/ui/localization.h"
#include "net/framing/qx_protocol.h"
#include "net/login/qx_login_window.h"
#include "net/tcp/msg_node.h"
#include "platform/http/http_mgr.h"
#include "protocol_catalogue/messages/login_server/game_session.h"
#include "protocol_catalogue/schema/login_road.h"

namespace {

namespace fs = std::filesystem;
using frame_peer::Bytes;
using login_road::Decoded;
using login_road::kBattleToken;
using login_road::kSession;
using net_test::Pattern;
using net_test::ReadFile;
using ::testing::ElementsAre;

constexpr const char* kPassword = "hunter2pw";
constexpr std::int32_t kHeartBeat = 1000;
constexpr std::int32_t kLostLink = 444444;

// The messages of the long connection that reach the game, as the game's listeners hear them.
class LinkListener : public engine::Component {
  public:
    void Awake() override {
        core::Messenger::AddListener<core::QxMacro::TCPLC_NETWORK_CMD>(this, &LinkListener::On);
    }
    void OnDestroy() override {
        core::Messenger::RemoveListener<core::QxMacro::TCPLC_NETWORK_CMD>(this, &LinkListener::On);
    }
    void On(const net::MsgNode& node) {
        ids.push_back(node.msgId);
        bodies.push_back(node.msg.value_or(Bytes{}));
    }
    std::vector<std::int32_t> ids;
    std::vector<Bytes> bodies;
};

// The reply frames of commands, as the game's listeners hear them.
class ReplyListener : public engine::Component {
  public:
    void Awake() override {
        core::Messenger::AddListener<core::QxMacro::CST_NETWORK_CMD>(this, &ReplyListener::On);
    }
    void OnDestroy() override {
        core::Messenger::RemoveListener<core::QxMacro::CST_NETWORK_CMD>(this, &ReplyListener::On);
    }
    void On(const net::RspMsgCntx& frame) { frames.push_back(frame); }
    std::vector<net::RspMsgCntx> frames;
};

class LoginRoadTest : public ::testing::Test {
  public:
    void SetUp() override {
        dir = test_support::UniqueTempDir("qx_login_road_");
        fs::remove_all(dir);
        fs::create_directories(dir / "scratch");
        data = dir / "data";
        servers = std::make_unique<login_road::RoadServers>(dir / "scratch");
        servers->Prepare(data);
        previous_sink_ = core::QxDebugger::SetSink([this](const core::QxDebugger::Line& line) {
            std::lock_guard lock(lines_mutex_);
            debug_lines_.push_back(line.text);
        });
    }
    void TearDown() override {
        game_.reset();
        core::QxDebugger::SetSink(previous_sink_);
        fs::remove_all(dir);
    }

    std::vector<std::string> AllLogLines() {
        std::vector<std::string> lines;
        {
            std::lock_guard lock(lines_mutex_);
            lines = debug_lines_;
        }
        for (const engine::log::Entry& entry : log.Entries()) {
            lines.push_back(entry.text);
        }
        std::istringstream trace_lines(trace.str());
        for (std::string line; std::getline(trace_lines, line);) {
            lines.push_back(line);
        }
        return lines;
    }
    std::optional<int32_t> StoredInt(const char* key) {
        engine::StorageDb* store = engine::SharedStorage();
        return store != nullptr ? store->GetInt(key) : std::nullopt;
    }
    // Boots the program on the login road with the prepared data folder.
    void Boot() {
        std::string error;
        game_ = app::HeadlessGame::Boot({data, &trace, std::nullopt, true}, &error);
        ASSERT_NE(game_, nullptr) << error;
    }
    // Plays a script of tests/app/scripts/ and asserts it ran through.
    void PlayScript(const char* name) {
        const char* source = std::getenv("QX_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        const std::string script = ReadFile(fs::path(source) / "tests/app/scripts" / name);
        ASSERT_FALSE(script.empty()) << name;
        const app::ScriptOutcome outcome = game_->Play(script);
        ASSERT_TRUE(outcome.ok()) << name << ": " << outcome.Describe();
    }
    // The trace lines of bus event `event` whose first argument is `description`.
    size_t TraceCount(const std::string& event, const std::string& description) {
        size_t count = 0;
        std::istringstream lines(trace.str());
        for (std::string line; std::getline(lines, line);) {
            count += line.find("\"event\":\"" + event + "\"") != std::string::npos &&
                     line.find("\"args\":[\"" + description + "\"]") != std::string::npos;
        }
        return count;
    }
    // Engine-log lines (what the user sees on stderr) holding `text`.
    size_t LogCount(const std::string& text) {
        size_t count = 0;
        for (const engine::log::Entry& entry : log.Entries()) {
            count += entry.text.find(text) != std::string::npos;
        }
        return count;
    }
    std::string LoginText(const char* widget) {
        engine::SceneObject* o =
            core::QxFindWindowWidget(core::QxWindowID::E_WINDOW_ID_LOGIN, widget);
        auto* label = o != nullptr ? o->GetComponent<engine::ui::Label>() : nullptr;
        return label != nullptr ? label->text() : "<none>";
    }

    engine::log::Capture log;
    fs::path dir;
    fs::path data;
    std::unique_ptr<login_road::RoadServers> servers;
    std::ostringstream trace;
    std::unique_ptr<app::HeadlessGame> game_;

  private:
    core::QxDebugger::Sink previous_sink_;
    std::mutex lines_mutex_;
    std::vector<std::string> debug_lines_;
};

TEST_F(LoginRoadTest, TheWholeRoadFromUnpackingToTheLongConnection) {
    std::string error;
    game_ = app::HeadlessGame::Boot({data, &trace, std::nullopt, true}, &error);
    ASSERT_NE(game_, nullptr) << error;
    auto* link = game_->scene().CreateObject("LinkListener")->AddComponent<LinkListener>();
    game_->scene().DontDestroyOnLoad(&link->object());

    const std::string script = login_road::RoadScript();
    ASSERT_FALSE(script.empty());
    const app::ScriptOutcome road = game_->Play(script);
    ASSERT_TRUE(road.ok()) << road.Describe();

    // 1. The package's inner resources were copied out and unpacked before the login panel.
    EXPECT_EQ(ReadFile(data / "Xml/RC2/items.pb"), Pattern(3000, 7));
    EXPECT_FALSE(fs::exists(data / "assets/ARes/InnerRes.zip"));

    // 2. The account login went as its own frame: length byte, the placeholder session, the
    // id, and the body in the clear.
    const std::vector<std::int32_t> login_ids = servers->login.exchange.Ids();
    ASSERT_THAT(login_ids, ElementsAre(10002, 16001));
    const frame_peer::Request account = servers->login.exchange.At(0);
    EXPECT_EQ(account.session, core::QxSettings::Get("PlaceholderSessionId"));
    const std::string account_text = Decoded("LoginWCS", account.body);
    EXPECT_THAT(account_text, ::testing::HasSubstr("account: \"ann01\""));
    EXPECT_THAT(account_text, ::testing::HasSubstr("password: \"hunter2pw\""));
    EXPECT_THAT(account_text,
                ::testing::HasSubstr("ext: \"pt=Velmor&account=ann01&password=hunter2pw"));
    // The review server never reached the list.
    EXPECT_EQ(net::QxLoginWindow::GetSeverNameById(net::QxLoginWindow::CST_REVIEW_SERVER_ID), "");
    EXPECT_EQ(net::QxLoginWindow::GetSeverNameById(2), "Birch");

    // 3. Both agreements were accepted; the consent is stored.
    EXPECT_EQ(StoredInt("PrivacyVal"), 1);

    // 4. The server of the second zone was chosen and is shown with its state.
    ASSERT_NE(net::QxLoginWindow::m_staCurrSelectedSrvInfo, nullptr);
    EXPECT_EQ(net::QxLoginWindow::m_staCurrSelectedSrvInfo->srvId(), 4);
    EXPECT_EQ(LoginText("StartGamePanel/CurrServerBtn/Label"),
              "Dune" + engine::ui::Localization::Get("HOT_1"));

    // 5. Two packs: the first broke off at 40 % and was resumed from there; both are unpacked
    // and the last one's version is stored.
    EXPECT_EQ(servers->packs.Ranges(),
              (std::vector<std::string>{
                  "", "bytes=" + std::to_string(servers->pack_a.size() * 4 / 10) + "-", ""}));
    EXPECT_EQ(ReadFile(data / "packa/content.bin"), Pattern(login_road::kPackASize, 1));
    EXPECT_EQ(ReadFile(data / "packb/content.bin"), Pattern(login_road::kPackBSize, 2));
    EXPECT_EQ(StoredInt("ResVersion"), 6);
    EXPECT_EQ(core::QxAppManager::m_staResVersion, 6);

    // 6. The game server took the login to the chosen server; the session and its key came
    // from the reply, and the next request goes ciphered with that key.
    ASSERT_THAT(servers->game.exchange.Ids(), ElementsAre(1001));
    EXPECT_EQ(Decoded("LoginCS", servers->game.exchange.At(0).body),
              "account: \"c0de-77\" srvId: 4");
    EXPECT_EQ(platform::HttpMgr::GetSessionId(), kSession);
    EXPECT_TRUE(net::QxProtocol::HasEncryptKey());
    protocol::HeartBeatCS beat;
    beat.set_serverSyncTimestamp(1'700'000'000'500);
    platform::HttpMgr::Request(1007, beat, false, false);
    ASSERT_TRUE(game_->Play("until CST_NETWORK_CMD 20\n").ok());
    ASSERT_EQ(servers->game.exchange.Count(), 2u);
    const frame_peer::Request next = servers->game.exchange.At(1);
    EXPECT_EQ(next.session, kSession);
    EXPECT_EQ(Decoded("HeartBeatCS", frame_peer::Xor(next.body, frame_peer::Key(kSession))),
              "serverSyncTimestamp: 1700000000500");

    // 7. The long connection to the battle server of the settings: its login carries the token,
    // three heartbeats come in 450 frames, pushed messages reach the game, and the peer's close
    // gives exactly one lost-link notice.
    ASSERT_TRUE(servers->battle->WaitConnected());
    ASSERT_TRUE(game_->Play("wait 9\n").ok());
    const std::span<const std::uint8_t> constant = net::QxProtocol::SessionKeyConstant();
    const Bytes link_key(constant.begin(), constant.end());
    std::vector<tcp_test::ClientFrame> sent = servers->battle->Frames();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(Decoded("PVPLoginCS", frame_peer::Xor(sent[0].body, link_key)),
              std::string("token: \"") + kBattleToken + "\"");
    int beats = 0;
    for (const tcp_test::ClientFrame& f : sent) {
        beats += f.msgId == kHeartBeat ? 1 : 0;
    }
    EXPECT_EQ(beats, 3);
    ASSERT_TRUE(servers->battle->Send(
        frame_peer::Join({tcp_test::ServerFrame(6101, frame_peer::Xor({1, 2, 3}, link_key)),
                          tcp_test::ServerFrame(6102, frame_peer::Xor({4, 5}, link_key))})));
    ASSERT_TRUE(game_->Play("until TCPLC_NETWORK_CMD 10\nwait 0.2\n").ok());
    servers->battle->CloseClient();
    ASSERT_TRUE(game_->Play("wait 2\n").ok());
    EXPECT_THAT(link->ids, ElementsAre(6101, 6102, kLostLink));
    EXPECT_THAT(link->bodies, ElementsAre(Bytes{1, 2, 3}, Bytes{4, 5}, Bytes{}));
    size_t lost_lines = 0;
    for (const engine::log::Entry& entry : log.Entries()) {
        lost_lines +=
            entry.text.find("long connection to the battle server was lost") != std::string::npos;
    }
    EXPECT_EQ(lost_lines, 1u);

    // The trace tells each delivered reply frame and link message by id and length only.
    const size_t login_len =
        login_road::Encode("LoginSC", std::string("userState: 0 sessionId: '") + kSession + "'")
            .size();
    EXPECT_EQ(TraceCount("CST_NETWORK_CMD",
                         "RspMsgCntx msgId=1001 code=0 cmdLen=" + std::to_string(login_len)),
              1u);
    EXPECT_EQ(TraceCount("TCPLC_NETWORK_CMD", "MsgNode msgId=6101 retCode=0 msgLen=3"), 1u);
    EXPECT_EQ(TraceCount("TCPLC_NETWORK_CMD", "MsgNode msgId=6102 retCode=0 msgLen=2"), 1u);
    EXPECT_EQ(TraceCount("TCPLC_NETWORK_CMD", "MsgNode msgId=444444 retCode=0 msgLen=0"), 1u);

    // 8. No log or trace line of the whole run holds a secret.
    const std::vector<std::string> lines = AllLogLines();
    EXPECT_FALSE(lines.empty());
    for (const std::string& line : lines) {
        for (const std::string& secret :
             {std::string(kPassword), std::string(kBattleToken), std::string(kSession),
              std::string(login_road::kLoginExt), std::string("account=ann01")}) {
            EXPECT_EQ(line.find(secret), std::string::npos) << secret << " in: " << line;
        }
    }
}

// A new player registers, a second registration of the same name shows the server's error,
// and the new account then logs in. Nothing typed reaches a log or the trace.
TEST_F(LoginRoadTest, RegisterThenLogInWithTheNewAccount) {
    Boot();
    PlayScript("register_account.txt");
    engine::SceneObject* toast =
        core::QxFindWindowWidget(core::QxWindowID::E_WINDOWS_ID_POPUP, "PanelRoot/Content");
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->GetComponent<engine::ui::Label>()->text(), "Account taken");
    PlayScript("login_registered.txt");

    ASSERT_THAT(servers->login.exchange.Ids(), ElementsAre(10007, 10007, 10002));
    EXPECT_EQ(Decoded("RegisterCS", servers->login.exchange.At(0).body).find("account: \"bea02\""),
              0u);
    EXPECT_THAT(Decoded("LoginWCS", servers->login.exchange.At(2).body),
                ::testing::HasSubstr("account: \"bea02\""));
    EXPECT_EQ(TraceCount("CST_NETWORK_CMD", "RspMsgCntx msgId=10007 code=0 cmdLen=0"), 1u);
    EXPECT_EQ(
        TraceCount("CST_NETWORK_CMD",
                   "RspMsgCntx msgId=10007 code=2 cmdLen=" +
                       std::to_string(login_road::Encode("ErrSC", "msg: 'Account taken'").size())),
        1u);
    ASSERT_NE(net::QxLoginWindow::m_staCurrSelectedSrvInfo, nullptr);
    EXPECT_EQ(net::QxLoginWindow::m_staCurrSelectedSrvInfo->srvId(), 2);
    for (const std::string& line : AllLogLines()) {
        EXPECT_EQ(line.find("s3cretBea"), std::string::npos) << line;
    }
}

// A relogin reply (1004) that hands over an empty session keeps the key of the login: the
// frame after it in the same reply decodes, and the next request goes ciphered with that key.
TEST_F(LoginRoadTest, ReloginWithAnEmptySessionKeepsTheKey) {
    Boot();
    const std::string road = login_road::RoadScript();
    ASSERT_TRUE(game_->Play(road).ok());
    servers->ReloginWithEmptySessionNext();
    auto* replies = game_->scene().CreateObject("ReplyListener")->AddComponent<ReplyListener>();
    game_->scene().DontDestroyOnLoad(&replies->object());
    protocol::HeartBeatCS beat;
    beat.set_serverSyncTimestamp(41);
    platform::HttpMgr::Request(1007, beat, false, false);
    ASSERT_TRUE(game_->Play("until CST_NETWORK_CMD 20\nwait 0.2\n").ok());
    EXPECT_EQ(platform::HttpMgr::GetSessionId(), "");
    EXPECT_TRUE(net::QxProtocol::HasEncryptKey());
    // Deciphered with the kept key, the body after the relogin reads as the server time.
    ASSERT_EQ(replies->frames.size(), 2u);
    EXPECT_EQ(replies->frames[0].msgId, net::ProtocolId::E_RELOGIN_1004);
    ASSERT_TRUE(replies->frames[1].cmd.has_value());
    EXPECT_EQ(Decoded("SyncServerTimeSC", *replies->frames[1].cmd), "serverSyncTimestamp: 88");
    const size_t time_len =
        login_road::Encode("SyncServerTimeSC", "serverSyncTimestamp: 88").size();
    EXPECT_EQ(TraceCount("CST_NETWORK_CMD",
                         "RspMsgCntx msgId=1007 code=0 cmdLen=" + std::to_string(time_len)),
              1u);
    EXPECT_EQ(TraceCount("CST_NETWORK_CMD", "RspMsgCntx msgId=1004 code=0 cmdLen=2"), 1u);

    beat.set_serverSyncTimestamp(42);
    platform::HttpMgr::Request(1007, beat, false, false);
    ASSERT_TRUE(game_->Play("until CST_NETWORK_CMD 20\n").ok());
    ASSERT_THAT(servers->game.exchange.Ids(), ElementsAre(1001, 1007, 1007));
    const frame_peer::Request next = servers->game.exchange.At(2);
    EXPECT_EQ(next.session, "");
    EXPECT_EQ(Decoded("HeartBeatCS", frame_peer::Xor(next.body, frame_peer::Key(kSession))),
              "serverSyncTimestamp: 42");
}

// The battle server named by a host name is resolved and connected.
TEST_F(LoginRoadTest, HostNameOfTheBattleServerConnects) {
    servers->Prepare(data, "localhost");
    Boot();
    ASSERT_TRUE(game_->Play(login_road::RoadScript()).ok());
    ASSERT_TRUE(servers->battle->WaitConnected());
    ASSERT_TRUE(game_->Play("wait 3.5\n").ok());
    std::vector<tcp_test::ClientFrame> sent = servers->battle->Frames();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].msgId, 10001);
    EXPECT_EQ(LogCount("battle server"), 0u);
}

// A battle server that refuses the connection, or a host name that does not resolve: the user
// reads, once, where the connect went and why it failed (each a test of its own: the settings
// are read once a process).
void ExpectConnectFailureShown(LoginRoadTest& t, const std::string& host, int port,
                               const std::string& why) {
    t.servers->Prepare(t.data, host, port);
    t.Boot();
    ASSERT_TRUE(t.game_->Play(login_road::RoadScript()).ok());
    ASSERT_TRUE(t.game_->Play("until TCPLC_NETWORK_CMD 15\nwait 0.5\n").ok());
    EXPECT_EQ(t.LogCount("cannot connect to the battle server at " + host + " port " +
                         std::to_string(port) + ": " + why),
              1u);
    EXPECT_EQ(t.LogCount("was lost"), 0u);
}

TEST_F(LoginRoadTest, ARefusedConnectShowsItsReason) {
    tcp_test::RefusingPort refusing;
    ExpectConnectFailureShown(*this, "127.0.0.1", refusing.port(), "Connection refused");
}

TEST_F(LoginRoadTest, AHostNameThatDoesNotResolveShowsItsReason) {
    ExpectConnectFailureShown(*this, "no-such-host.invalid", 9001, "cannot resolve the host");
}

// An inner archive without folder entries, as many archivers write it, is unpacked all the
// same and the road reaches the login panel.
TEST_F(LoginRoadTest, AnInnerArchiveWithoutFolderEntriesIsUnpacked) {
    servers = std::make_unique<login_road::RoadServers>(dir / "scratch", false);
    servers->Prepare(data);
    Boot();
    ASSERT_TRUE(game_
                    ->Play("until-window E_WINDOW_ID_LOGIN 10\n"
                           "until-shown E_WINDOW_ID_LOGIN LoginPanel 30\n")
                    .ok());
    EXPECT_EQ(ReadFile(data / "Xml/RC2/items.pb"), Pattern(3000, 7));
}

// A game-server login that gets no answer (here an empty reply; every kind of fault is held
// by the HTTP client's own test) is told to the player in the query dialog, whose button sends
// the login again.
TEST_F(LoginRoadTest, AGameServerLoginWithoutAnAnswerIsToldAndRetried) {
    servers->EmptyReplyToTheNextLogin();
    Boot();
    std::string road = login_road::RoadScript();
    // The road up to the game-server login, without waiting for its reply.
    const size_t last = road.rfind("until CST_NETWORK_CMD");
    ASSERT_NE(last, std::string::npos);
    road.resize(last);
    ASSERT_TRUE(game_->Play(road).ok());
    const app::ScriptOutcome retry = game_->Play(
        "until-window E_WINDOW_ID_QUERY 30\n"
        "wait 1\n"
        "tap E_WINDOW_ID_QUERY PanelRoot/BtnGrid/RightBtn\n"
        "until CST_NETWORK_CMD 30\n");
    ASSERT_TRUE(retry.ok()) << retry.Describe();
    EXPECT_EQ(LogCount("the game server did not answer the login: the reply is empty"), 1u);
    ASSERT_THAT(servers->game.exchange.Ids(), ElementsAre(1001, 1001));
    EXPECT_EQ(platform::HttpMgr::GetSessionId(), kSession);
}

}  // namespace
