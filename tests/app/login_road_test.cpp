// The whole login road of the real program (`qxgame --login`), headless, against servers this
// test starts on 127.0.0.1: a login server and a game server (each reads requests and writes
// replies with libprotobuf in the server's own frames), a pack server that breaks off the first
// download, and a battle server for the long connection. The data folder's settings point the
// program at them; the driver script taps and types as a player would.

#include "tests/net/net_fixture.h"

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
#include "tests/net/framing/catalogue_peer.h"
#include "tests/net/framing/command_exchange.h"
#include "tests/net/framing/frame_peer.h"
#include "tests/net/tcp/tcp_peer.h"

namespace {

namespace fs = std::filesystem;
using frame_peer::Bytes;
using frame_peer::Frame;
using net_test::Pattern;
using net_test::ReadFile;
using net_test::WriteFile;
using ::testing::ElementsAre;

constexpr const char* kPassword = "hunter2pw";
constexpr const char* kBattleToken = "battle-token-k9";
constexpr const char* kSession = "S7-road-session-5120";
constexpr std::int32_t kHeartBeat = 1000;
constexpr std::int32_t kLostLink = 444444;

Bytes Encode(std::string_view type, const std::string& text) {
    return catalogue_peer::Catalogue::Get().Encode(type, text);
}
std::string Decoded(std::string_view type, const Bytes& bytes) {
    return catalogue_peer::Catalogue::Get().Text(type, bytes);
}

// A command server on 127.0.0.1 (plain HTTP, which the settings allow to loopback).
struct CommandServer {
    CommandServer() {
        exchange.Route(running.server);
        running.Start();
    }
    std::string Domain() const { return "http://127.0.0.1:" + std::to_string(running.port); }
    std::string Url() const { return Domain() + frame_peer::kCommandPath; }

    frame_peer::Exchange exchange;
    test_support::ServerRunning<httplib::Server> running;
};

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
        // The application package: its inner resources hold the packed data file.
        const std::string inner = net_test::ZipBytes(
            dir / "scratch/inner.zip",
            {{"Xml/", ""}, {"Xml/RC2/", ""}, {"Xml/RC2/items.pb", Pattern(3000, 7)}});
        test_support::MakeZip(
            dir / "AppPackage.zip",
            {{"assets/", ""}, {"assets/ARes/", ""}, {"assets/ARes/InnerRes.zip", inner}}, true);
        pack_a = Pack("packa", 120000, 1);
        pack_b = Pack("packb", 50000, 2);
        packs.Put("a.zip", pack_a);
        packs.Put("b.zip", pack_b);
        packs.CutNextAt(pack_a.size() * 4 / 10);
        // The data folder's settings, which take precedence over the shipped ones key by key.
        WriteFile(data / "settings.json",
                  R"({"PlatformDomain": ")" + login.Domain() +
                      R"(", "ServerAddressesLoopbackHttp": "true", "AppPackageArchive": ")" +
                      (dir / "AppPackage.zip").string() +
                      R"(", "TcpLcTestAddress": "127.0.0.1", "TcpLcTestPort": ")" +
                      std::to_string(battle.port()) + R"(", "TcpLcTestToken": ")" + kBattleToken +
                      R"(", "DownloadConnectTimeoutMs": "5000"})");
        login.exchange.reply = [this](const frame_peer::Request& r) { return LoginReply(r); };
        game.exchange.reply = [](const frame_peer::Request& r) { return GameReply(r); };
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

    std::string Pack(const std::string& name, size_t size, unsigned seed) {
        return net_test::ZipBytes(dir / "scratch/p.zip",
                                  {{name + "/", ""}, {name + "/content.bin", Pattern(size, seed)}});
    }

    // The login server: the account login answers with two zones, the review server first, and
    // the previous server; the version check lists the two packs.
    Bytes LoginReply(const frame_peer::Request& r) const {
        auto server = [&](int id, const char* name, int zone, bool recommend, int state) {
            return "srvList { srvId: " + std::to_string(id) + " srvName: '" + name + "' srvUrl: '" +
                   game.Url() + "' section: " + std::to_string(zone) +
                   " recommend: " + (recommend ? "true" : "false") +
                   " state: " + std::to_string(state) + " } ";
        };
        switch (r.id) {
            case 10002:
                return Frame(
                    10002, 0,
                    Encode("LoginWSC",
                           "accountId: 77 code: 'c0de-77' accountName: 'ann01' "
                           "ext: 'access-ext-k3' prevSrvId: 2 " +
                               server(10000, "Review", 11, true, 1) +
                               server(1, "Amber", 11, true, 1) + server(2, "Birch", 11, false, 3) +
                               server(3, "Cedar", 12, false, 1) + server(4, "Dune", 12, false, 4) +
                               "sectionList { sectionId: 11 name: 'North' } "
                               "sectionList { sectionId: 12 name: 'South' }"));
            case 16001:
                return Frame(16001, 0,
                             Encode("VersionWSC", "res { version: '5' url: '" + packs.Url("a.zip") +
                                                      "' } res { version: '6' url: '" +
                                                      packs.Url("b.zip") + "' }"));
            default:
                return Frame(r.id, 1, Encode("ErrSC", "msg: 'unexpected'"));
        }
    }
    // The game server: the login hands over the session, the player data comes ciphered with
    // its key; any later request is answered with the server time, ciphered.
    static Bytes GameReply(const frame_peer::Request& r) {
        const Bytes key = frame_peer::Key(kSession);
        if (r.id == 1001) {
            return frame_peer::Join(
                {Frame(
                     1001, 0,
                     Encode("LoginSC", std::string("userState: 0 sessionId: '") + kSession + "'")),
                 Frame(1002, 0, Encode("PlayerSC", "id: 9 name: 'Ann' gold: 120"), key)});
        }
        return Frame(r.id, 0, Encode("SyncServerTimeSC", "serverSyncTimestamp: 88"), key);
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
    std::string pack_a;
    std::string pack_b;
    CommandServer login;
    CommandServer game;
    net_test::PackServer packs;
    tcp_test::TcpPeer battle;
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

    const char* source = std::getenv("QX_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const app::ScriptOutcome road =
        game_->Play(ReadFile(fs::path(source) / "tests/app/scripts/login_road.txt"));
    ASSERT_TRUE(road.ok()) << road.Describe();

    // 1. The package's inner resources were copied out and unpacked before the login panel.
    EXPECT_EQ(ReadFile(data / "Xml/RC2/items.pb"), Pattern(3000, 7));
    EXPECT_FALSE(fs::exists(data / "assets/ARes/InnerRes.zip"));

    // 2. The account login went as its own frame: length byte, the placeholder session, the
    // id, and the body in the clear.
    const std::vector<std::int32_t> login_ids = login.exchange.Ids();
    ASSERT_THAT(login_ids, ElementsAre(10002, 16001));
    const frame_peer::Request account = login.exchange.At(0);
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
    EXPECT_EQ(packs.Ranges(),
              (std::vector<std::string>{"", "bytes=" + std::to_string(pack_a.size() * 4 / 10) + "-",
                                        ""}));
    EXPECT_EQ(ReadFile(data / "packa/content.bin"), Pattern(120000, 1));
    EXPECT_EQ(ReadFile(data / "packb/content.bin"), Pattern(50000, 2));
    EXPECT_EQ(StoredInt("ResVersion"), 6);
    EXPECT_EQ(core::QxAppManager::m_staResVersion, 6);

    // 6. The game server took the login to the chosen server; the session and its key came
    // from the reply, and the next request goes ciphered with that key.
    ASSERT_THAT(game.exchange.Ids(), ElementsAre(1001));
    EXPECT_EQ(Decoded("LoginCS", game.exchange.At(0).body), "account: \"c0de-77\" srvId: 4");
    EXPECT_EQ(platform::HttpMgr::GetSessionId(), kSession);
    EXPECT_TRUE(net::QxProtocol::HasEncryptKey());
    protocol::HeartBeatCS beat;
    beat.set_serverSyncTimestamp(1'700'000'000'500);
    platform::HttpMgr::Request(1007, beat, false, false);
    ASSERT_TRUE(game_->Play("until CST_NETWORK_CMD 20\n").ok());
    ASSERT_EQ(game.exchange.Count(), 2u);
    const frame_peer::Request next = game.exchange.At(1);
    EXPECT_EQ(next.session, kSession);
    EXPECT_EQ(Decoded("HeartBeatCS", frame_peer::Xor(next.body, frame_peer::Key(kSession))),
              "serverSyncTimestamp: 1700000000500");

    // 7. The long connection to the battle server of the settings: its login carries the token,
    // three heartbeats come in 450 frames, pushed messages reach the game, and the peer's close
    // gives exactly one lost-link notice.
    ASSERT_TRUE(battle.WaitConnected());
    ASSERT_TRUE(game_->Play("wait 9\n").ok());
    const std::span<const std::uint8_t> constant = net::QxProtocol::SessionKeyConstant();
    const Bytes link_key(constant.begin(), constant.end());
    std::vector<tcp_test::ClientFrame> sent = battle.Frames();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(Decoded("PVPLoginCS", frame_peer::Xor(sent[0].body, link_key)),
              std::string("token: \"") + kBattleToken + "\"");
    int beats = 0;
    for (const tcp_test::ClientFrame& f : sent) {
        beats += f.msgId == kHeartBeat ? 1 : 0;
    }
    EXPECT_EQ(beats, 3);
    ASSERT_TRUE(battle.Send(
        frame_peer::Join({tcp_test::ServerFrame(6101, frame_peer::Xor({1, 2, 3}, link_key)),
                          tcp_test::ServerFrame(6102, frame_peer::Xor({4, 5}, link_key))})));
    ASSERT_TRUE(game_->Play("until TCPLC_NETWORK_CMD 10\nwait 0.2\n").ok());
    battle.CloseClient();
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
              std::string("access-ext-k3"), std::string("account=ann01")}) {
            EXPECT_EQ(line.find(secret), std::string::npos) << secret << " in: " << line;
        }
    }
}

}  // namespace
