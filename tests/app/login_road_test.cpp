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

class LoginRoadTest : public ::testing::Test {
  protected:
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

}  // namespace
