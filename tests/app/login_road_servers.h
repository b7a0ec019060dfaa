#pragma once

// The servers of the login road on 127.0.0.1, for the road's test and its benchmark: a login
// server and a game server (each reads requests and writes replies with libprotobuf in the
// server's own frames), a pack server that breaks off the first download at 40 %, a battle
// server for the long connection, and the application package archive. Prepare() writes a data
// folder's settings that point the program at them.

#include "tests/net/net_fixture.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "tests/net/framing/catalogue_peer.h"
#include "tests/net/framing/command_exchange.h"
#include "tests/net/framing/frame_peer.h"
#include "tests/net/tcp/tcp_peer.h"

namespace login_road {

namespace fs = std::filesystem;
using frame_peer::Bytes;

inline constexpr const char* kBattleToken = "battle-token-k9";
inline constexpr const char* kSession = "S7-road-session-5120";
inline constexpr const char* kLoginExt = "access-ext-k3";
inline constexpr size_t kPackASize = 120000;
inline constexpr size_t kPackBSize = 50000;

inline Bytes Encode(std::string_view type, const std::string& text) {
    return catalogue_peer::Catalogue::Get().Encode(type, text);
}
inline std::string Decoded(std::string_view type, const Bytes& bytes) {
    return catalogue_peer::Catalogue::Get().Text(type, bytes);
}
// The text field `name` of `bytes` read as `type`; "" when it does not parse or is not set.
inline std::string FieldOf(std::string_view type, const Bytes& bytes, const char* name) {
    const std::unique_ptr<google::protobuf::Message> m =
        catalogue_peer::Catalogue::Get().Decode(type, bytes);
    if (m == nullptr) {
        return "";
    }
    const google::protobuf::FieldDescriptor* field = m->GetDescriptor()->FindFieldByName(name);
    return field != nullptr ? m->GetReflection()->GetString(*m, field) : "";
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

class RoadServers {
  public:
    // Builds the package archive and the packs in `scratch`, an existing folder; the inner
    // archive holds its folder entries unless `folder_entries` is false.
    explicit RoadServers(const fs::path& scratch, bool folder_entries = true)
        : package_(scratch / "AppPackage.zip") {
        // The application package: its inner resources hold the packed data file.
        std::vector<test_support::ZipEntry> inner_entries;
        if (folder_entries) {
            inner_entries = {{"Xml/", ""}, {"Xml/RC2/", ""}};
        }
        inner_entries.emplace_back("Xml/RC2/items.pb", net_test::Pattern(3000, 7));
        const std::string inner = net_test::ZipBytes(scratch / "inner.zip", inner_entries);
        test_support::MakeZip(
            package_, {{"assets/", ""}, {"assets/ARes/", ""}, {"assets/ARes/InnerRes.zip", inner}},
            true);
        pack_a = Pack(scratch, "packa", kPackASize, 1);
        pack_b = Pack(scratch, "packb", kPackBSize, 2);
        packs.Put("a.zip", pack_a);
        packs.Put("b.zip", pack_b);
        login.exchange.reply = [this](const frame_peer::Request& r) { return LoginReply(r); };
        game.exchange.reply = [this](const frame_peer::Request& r) { return GameReply(r); };
    }

    // A new battle server, the first pack to be cut again, and the settings of `data` (the data
    // folder's, which take precedence over the shipped ones key by key). The settings name the
    // battle server as `battle_host` (a name or an address of 127.0.0.1), at `battle_port`
    // when it is not 0.
    void Prepare(const fs::path& data, const std::string& battle_host = "127.0.0.1",
                 int battle_port = 0) {
        battle = std::make_unique<tcp_test::TcpPeer>();
        packs.CutNextAt(pack_a.size() * 4 / 10);
        net_test::WriteFile(
            data / "settings.json",
            R"({"PlatformDomain": ")" + login.Domain() +
                R"(", "ServerAddressesLoopbackHttp": "true", "AppPackageArchive": ")" +
                package_.string() + R"(", "TcpLcTestAddress": ")" + battle_host +
                R"(", "TcpLcTestPort": ")" +
                std::to_string(battle_port != 0 ? battle_port : battle->port()) +
                R"(", "TcpLcTestToken": ")" + kBattleToken +
                R"(", "DownloadConnectTimeoutMs": "5000"})");
    }

    CommandServer login;
    CommandServer game;
    net_test::PackServer packs;
    std::unique_ptr<tcp_test::TcpPeer> battle;
    std::string pack_a;
    std::string pack_b;

    static std::string Pack(const fs::path& scratch, const std::string& name, size_t size,
                            unsigned seed) {
        return net_test::ZipBytes(
            scratch / "p.zip",
            {{name + "/", ""}, {name + "/content.bin", net_test::Pattern(size, seed)}});
    }

    // The login server: it registers new accounts (a taken name is an error) and logs in the
    // accounts it knows with their passwords, answering with two zones, the review server
    // first, and the previous server; the version check lists the two packs.
    Bytes LoginReply(const frame_peer::Request& r) {
        auto server = [&](int id, const char* name, int zone, bool recommend, int state) {
            return "srvList { srvId: " + std::to_string(id) + " srvName: '" + name + "' srvUrl: '" +
                   game.Url() + "' section: " + std::to_string(zone) +
                   " recommend: " + (recommend ? "true" : "false") +
                   " state: " + std::to_string(state) + " } ";
        };
        switch (r.id) {
            case 10007: {
                const std::string name = FieldOf("RegisterCS", r.body, "account");
                std::lock_guard lock(accounts_mutex_);
                if (!accounts_.emplace(name, FieldOf("RegisterCS", r.body, "password")).second) {
                    return frame_peer::Frame(10007, 2, Encode("ErrSC", "msg: 'Account taken'"));
                }
                return frame_peer::Frame(10007, 0, {});
            }
            case 10002: {
                const std::string name = FieldOf("LoginWCS", r.body, "account");
                std::lock_guard lock(accounts_mutex_);
                const auto known = accounts_.find(name);
                if (known == accounts_.end() ||
                    known->second != FieldOf("LoginWCS", r.body, "password")) {
                    return frame_peer::Frame(10002, 3, Encode("ErrSC", "msg: 'Wrong password'"));
                }
                return frame_peer::Frame(
                    10002, 0,
                    Encode(
                        "LoginWSC",
                        std::string("accountId: 77 code: 'c0de-77' accountName: 'ann01' ext: '") +
                            kLoginExt + "' prevSrvId: 2 " + server(10000, "Review", 11, true, 1) +
                            server(1, "Amber", 11, true, 1) + server(2, "Birch", 11, false, 3) +
                            server(3, "Cedar", 12, false, 1) + server(4, "Dune", 12, false, 4) +
                            "sectionList { sectionId: 11 name: 'North' } "
                            "sectionList { sectionId: 12 name: 'South' }"));
            }
            case 16001:
                return frame_peer::Frame(
                    16001, 0,
                    Encode("VersionWSC", "res { version: '5' url: '" + packs.Url("a.zip") +
                                             "' } res { version: '6' url: '" + packs.Url("b.zip") +
                                             "' }"));
            default:
                return frame_peer::Frame(r.id, 1, Encode("ErrSC", "msg: 'unexpected'"));
        }
    }
    // The next later request is answered first with a relogin (1004) that hands over an empty
    // session, then with the server time ciphered with the key of the login.
    void ReloginWithEmptySessionNext() { relogin_empty_next_ = true; }
    // The next game-server login is answered with an empty reply.
    void EmptyReplyToTheNextLogin() { empty_login_next_ = true; }

  private:
    // The game server: the login hands over the session, the player data comes ciphered with
    // its key; any later request is answered with the server time, ciphered.
    Bytes GameReply(const frame_peer::Request& r) {
        const Bytes key = frame_peer::Key(kSession);
        if (r.id == 1001) {
            if (empty_login_next_.exchange(false)) {
                return {};
            }
            return frame_peer::Join(
                {frame_peer::Frame(
                     1001, 0,
                     Encode("LoginSC", std::string("userState: 0 sessionId: '") + kSession + "'")),
                 frame_peer::Frame(1002, 0, Encode("PlayerSC", "id: 9 name: 'Ann' gold: 120"),
                                   key)});
        }
        const Bytes time =
            frame_peer::Frame(r.id, 0, Encode("SyncServerTimeSC", "serverSyncTimestamp: 88"), key);
        if (relogin_empty_next_.exchange(false)) {
            return frame_peer::Join(
                {frame_peer::Frame(1004, 0, Encode("ReloginSC", "sessionId: ''")), time});
        }
        return time;
    }

    fs::path package_;
    std::atomic<bool> relogin_empty_next_{false};
    std::atomic<bool> empty_login_next_{false};
    std::mutex accounts_mutex_;
    std::map<std::string, std::string> accounts_{{"ann01", "hunter2pw"}};
};

// The road's driver script, from the source tree; "" when QX_SOURCE_DIR is not set.
inline std::string RoadScript() {
    const char* source = std::getenv("QX_SOURCE_DIR");
    return source != nullptr
               ? net_test::ReadFile(fs::path(source) / "tests/app/scripts/login_road.txt")
               : "";
}

}  // namespace login_road
