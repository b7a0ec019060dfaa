/*
 * Drives QxProtocol in both directions: requests go through PackMsg and are read back by
 * frame_peer, while replies are built by the two peers and go through ParseRspCmd. The payload key
 * and the session id outlive a single call, and a login reply sets them while it is being parsed,
 * so what a test sees depends on the frames before it. Message ids differ in treatment: 1007 is
 * ciphered once a key exists, while 1001, 1004 and 10002 travel as they are. A failed login also
 * opens a dialog, which needs a scene and a window manager.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/dialogs/qx_dialog_components.h"
#include "core/files/qx_settings.h"
#include "core/windows/qx_ui_window_mgr.h"
#include "engine/log.h"
#include "engine/register_components.h"
#include "engine/scene.h"
#include "engine/templates/component_registry.h"
#include "engine/templates/resources.h"
#include "engine/ui/localization.h"
#include "engine/virtual_clock_driver.h"
#include "net/framing/qx_protocol.h"
#include "platform/http/http_mgr.h"
#include "protocol_catalogue/messages/login_server/game_session.h"
#include "protocol_catalogue/schema/login_road.h"
#include "protocol_catalogue/schema/version_registration.h"
#include "tests/net/framing/catalogue_peer.h"
#include "tests/net/framing/frame_peer.h"
#include "tests/net/framing/refused_replies.h"
#include "tests/support/window_test_helpers.h"

namespace {

using frame_peer::Bytes;
using frame_peer::Frame;
using frame_peer::Header;
using frame_peer::Join;
using net::QxProtocol;
using platform::HttpMgr;

// The text is in protobuf text format, such as "id: 7 name: 'Ann'", and type names the message
// whose wire bytes come back.
Bytes Encode(std::string_view type, const std::string& text) {
    return catalogue_peer::Catalogue::Get().Encode(type, text);
}

// An id other than 1001 gets a ReloginSC body, so pass 1001 or 1004. The session is pasted between
// single quotes and must not contain one. No key is given to Frame, because login replies are read
// unciphered even when a key is already set.
Bytes LoginReply(std::int32_t id, const std::string& session) {
    return Frame(
        id, 0,
        Encode(id == 1001 ? "LoginSC" : "ReloginSC", "userState: 1 sessionId: '" + session + "'"));
}

Bytes Serialized(const auto& record) {
    return QxProtocol::PBSerialize(record);
}

// Starts each test before any login: no payload key, the placeholder session id.
class QxProtocolTest : public testing::Test {
  protected:
    // Key and session id are static state that outlives the fixture object, so they are put back
    // on both sides: before the test, and after it so that its login does not reach a later one.
    QxProtocolTest() { Reset(); }
    ~QxProtocolTest() override { Reset(); }
    static void Reset() {
        QxProtocol::ForgetEncryptKey();
        HttpMgr::SetSessionId(core::QxSettings::Get("PlaceholderSessionId"));
    }
    // Hands the session over through a reply, as the game server does.
    static void LogIn(const std::string& session) {
        // A failed ASSERT here returns from LogIn alone; the calling test goes on and may then
        // fail again for want of a key.
        ASSERT_TRUE(QxProtocol::ParseRspCmd(LoginReply(1001, session)).has_value());
        ASSERT_EQ(HttpMgr::GetSessionId(), session);
    }
    // The bodies of a reply's frames ("-" for none), or {"refused"}.
    static std::vector<std::string> Bodies(const Bytes& reply) {
        // Parsing has side effects: a login frame in the reply changes the key and session id, so
        // calling this twice on the same bytes need not give the same result.
        auto frames = QxProtocol::ParseRspCmd(reply);
        if (!frames) {
            return {"refused"};
        }
        std::vector<std::string> bodies;
        for (const auto& f : *frames) {
            bodies.push_back(f.cmd ? std::string(f.cmd->begin(), f.cmd->end()) : "-");
        }
        return bodies;
    }

    // Each test object has its own capture, which lets tests check exact counts of lines rather
    // than look for one among many.
    engine::log::Capture log;
};

protocol::HeartBeatCS Heartbeat(std::int64_t stamp) {
    protocol::HeartBeatCS beat;
    beat.set_serverSyncTimestamp(stamp);
    return beat;
}

TEST_F(QxProtocolTest, RequestFrameHoldsLengthSessionBigEndianIdAndBody) {
    protocol::LoginCS login;
    login.set_account("code-77");
    login.set_srvId(3);
    const auto frame = QxProtocol::PackMsg(1001, "0123456789", login);
    ASSERT_TRUE(frame.has_value());
    // The layout is one length byte, the session, four id bytes and the body. With a ten-character
    // session the id starts at offset 11, and 1001 is 0x03E9, high byte first.
    EXPECT_EQ((*frame)[0], 10);
    EXPECT_EQ(std::string(frame->begin() + 1, frame->begin() + 11), "0123456789");
    EXPECT_EQ(Bytes(frame->begin() + 11, frame->begin() + 15), (Bytes{0x00, 0x00, 0x03, 0xE9}));

    const auto request = frame_peer::ReadRequest(*frame);
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->id, 1001);
    EXPECT_EQ(catalogue_peer::Catalogue::Get().Text("LoginCS", request->body),
              "account: \"code-77\" srvId: 3");
}

TEST_F(QxProtocolTest, SessionIdOfMoreThan255BytesIsRefusedNotWrapped) {
    // The session length has to fit the single leading byte, so 255 is the largest that can be
    // sent.
    const std::string longest(255, 's');
    const auto fits = QxProtocol::PackMsg(16001, longest, protocol::VersionWCS{});
    ASSERT_TRUE(fits.has_value());
    EXPECT_EQ((*fits)[0], 255);

    // 250 + 6 characters make 256, which would wrap to a length byte of 0 and make a reader take
    // the session as the start of the id. The marker at the end shows whether the refused session
    // id leaks into the error line.
    const std::string tooLong = std::string(250, 's') + "SECRET";
    EXPECT_FALSE(QxProtocol::PackMsg(16001, tooLong, protocol::VersionWCS{}).has_value());
    EXPECT_TRUE(log.Contains(engine::log::Level::Error, "longer than 255 bytes"));
    EXPECT_FALSE(log.Contains(engine::log::Level::Error, "SECRET"));
}

TEST_F(QxProtocolTest, LoginChangesExemptRequestsInTheirSessionOnlyAndCiphersTheOthers) {
    const std::string placeholder = HttpMgr::GetSessionId();
    // Packs under the placeholder session and reads the frame back at once. The key is looked up
    // at packing time, so this has to run before LogIn for the bodies to be plain.
    const auto before = [&](std::int32_t id, const auto& record) {
        return frame_peer::ReadRequest(*QxProtocol::PackMsg(id, placeholder, record));
    };
    protocol::LoginWCS account;
    account.set_account("ann");
    const auto exemptBefore = before(10002, account);
    const auto cipheredBefore = before(1007, Heartbeat(1234567));
    // No key yet: every body goes as it is.
    EXPECT_EQ(cipheredBefore->body, Serialized(Heartbeat(1234567)));

    const std::string session = "Sess-42-abcdef";
    LogIn(session);
    const auto exemptAfter = frame_peer::ReadRequest(*QxProtocol::PackMsg(10002, session, account));
    const auto cipheredAfter =
        frame_peer::ReadRequest(*QxProtocol::PackMsg(1007, session, Heartbeat(1234567)));
    EXPECT_EQ(exemptAfter->session, session);
    EXPECT_EQ(exemptAfter->body, exemptBefore->body);
    EXPECT_EQ(cipheredAfter->session, session);
    EXPECT_NE(cipheredAfter->body, cipheredBefore->body);
    // XOR undoes itself, so applying the peer's own key for this session must give back the plain
    // body. The inequality above rules out a body that was never ciphered.
    EXPECT_EQ(frame_peer::Xor(cipheredAfter->body, frame_peer::Key(session)), cipheredBefore->body);
}

struct SplitCase {
    const char* name;
    Bytes reply;
    std::vector<std::string> bodies;
};

// GoogleTest finds this by the type's namespace and prints the case name in failures instead of
// dumping the reply's bytes.
void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.name;
}

class ReplySplitting : public QxProtocolTest, public testing::WithParamInterface<SplitCase> {};

// An empty reply counts as a success with no frames, which differs from a refusal. No login has
// run, so bodies come through without deciphering.
TEST_P(ReplySplitting, GivesTheFramesInReplyOrder) {
    EXPECT_EQ(Bodies(GetParam().reply), GetParam().bodies);
    EXPECT_EQ(log.Count(engine::log::Level::Error), 0u);
}

// The name becomes part of the test's name, so it must be unique and hold just letters, digits and
// underscores. A total of 5 in Header means no body, and a nonzero code such as 7 does not change
// how the frame is split.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplySplitting,
    testing::Values(SplitCase{"Empty", {}, {}},
                    SplitCase{"OneFrameWithoutBody", Header(5, 0, 1002), {"-"}},
                    SplitCase{"FramesBackToBack",
                              Join({Frame(1002, 0, frame_peer::ToBytes("ab")), Header(5, 7, 16002),
                                    Frame(5010, 0, frame_peer::ToBytes("xyz"))}),
                              {"ab", "-", "xyz"}}),
    [](const auto& info) { return std::string(info.param.name); });

class RefusedReply : public QxProtocolTest,
                     public testing::WithParamInterface<refused_replies::Case> {};

// Expecting exactly one entry also shows that parsing stops at the first bad frame instead of
// going on and logging again.
TEST_P(RefusedReply, DropsEveryFrameWithItsLogLine) {
    EXPECT_FALSE(QxProtocol::ParseRspCmd(GetParam().reply).has_value());
    const auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, engine::log::Level::Error);
    EXPECT_EQ(entries[0].text, GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedReply, testing::ValuesIn(refused_replies::All()),
                         refused_replies::Name);

TEST_F(QxProtocolTest, LoginReplyKeysTheFramesAfterItInTheSameReply) {
    // The first and third frames carry the same player, plain and then ciphered. Frames must
    // therefore be handled one by one in reply order: deciphering them together, with the key from
    // before or after the whole reply, would spoil one of the two.
    const std::string session = "f7Qe-91xk";
    const Bytes player = Encode("PlayerSC", "id: 7 name: 'Ann' level: 3 gold: 250");
    const auto frames =
        QxProtocol::ParseRspCmd(Join({Frame(1002, 0, player), LoginReply(1001, session),
                                      Frame(1002, 0, player, frame_peer::Key(session))}));
    ASSERT_TRUE(frames.has_value());
    ASSERT_EQ(frames->size(), 3u);
    // Before the login the body was taken as it came; after it, deciphered with the new key.
    EXPECT_EQ(*(*frames)[0].cmd, player);
    EXPECT_EQ((*frames)[1].msgId, net::ProtocolId::E_LOGIN_GAME_SERVER_1001);
    EXPECT_EQ(*(*frames)[2].cmd, player);
    EXPECT_EQ((*frames)[2].cmdLen, static_cast<int32_t>(player.size()));
    EXPECT_EQ(QxProtocol::PBDeserialize<protocol::PlayerSC>(*(*frames)[2].cmd)->gold(), 250);
    EXPECT_EQ(HttpMgr::GetSessionId(), session);
    EXPECT_TRUE(QxProtocol::HasEncryptKey());
}

TEST_F(QxProtocolTest, RelogReplacesTheKeyAndAnEmptySessionKeepsIt) {
    LogIn("first-session");
    const Bytes body = Serialized(Heartbeat(99));
    // The second frame is ciphered with the new session's key, so it comes out right just if the
    // relog took effect before it was read.
    auto frames =
        QxProtocol::ParseRspCmd(Join({LoginReply(1004, "second-session"),
                                      Frame(1007, 0, body, frame_peer::Key("second-session"))}));
    ASSERT_TRUE(frames.has_value());
    EXPECT_EQ(*frames->back().cmd, body);
    EXPECT_EQ(HttpMgr::GetSessionId(), "second-session");

    // An empty session id on either login reply: the session id becomes empty, the key stays.
    for (const std::int32_t id : {1004, 1001}) {
        SCOPED_TRACE(id);
        frames = QxProtocol::ParseRspCmd(
            Join({LoginReply(id, ""), Frame(1007, 0, body, frame_peer::Key("second-session"))}));
        ASSERT_TRUE(frames.has_value());
        EXPECT_EQ(HttpMgr::GetSessionId(), "");
        EXPECT_TRUE(QxProtocol::HasEncryptKey());
        EXPECT_EQ(*frames->back().cmd, body);
        const auto request = frame_peer::ReadRequest(*QxProtocol::PackMsg(1007, "", Heartbeat(99)));
        EXPECT_EQ(request->body, frame_peer::Xor(body, frame_peer::Key("second-session")));
    }
}

TEST_F(QxProtocolTest, RefusedReplyKeepsTheSessionAnEarlierFrameHandedOver) {
    // The second header announces 20 - 5 = 15 body bytes and none follow. The caller gets no
    // frames at all, yet the login handled before the error is not rolled back.
    EXPECT_FALSE(
        QxProtocol::ParseRspCmd(Join({LoginReply(1001, "kept"), Header(20, 0, 1002)})).has_value());
    EXPECT_EQ(HttpMgr::GetSessionId(), "kept");
    EXPECT_TRUE(QxProtocol::HasEncryptKey());
}

TEST_F(QxProtocolTest, UnreadableLoginBodyRefusesTheReplyAndKeepsTheSession) {
    const std::string before = HttpMgr::GetSessionId();
    // 0x12 opens field 2 as length-delimited and 0x05 promises five bytes, but one follows, so the
    // protobuf body cannot be read. The failure must come before the session or key is touched.
    EXPECT_FALSE(QxProtocol::ParseRspCmd(Frame(1001, 0, {0x12, 0x05, 'a'})).has_value());
    EXPECT_TRUE(log.Contains(engine::log::Level::Error,
                             "ParseCmd unreadable body of E_LOGIN_GAME_SERVER_1001"));
    EXPECT_EQ(HttpMgr::GetSessionId(), before);
    EXPECT_FALSE(QxProtocol::HasEncryptKey());
}

// A nonzero code means the body is an ErrSC instead of the id's usual message. Whether it is
// ciphered still depends on the id, not on the code.
TEST_F(QxProtocolTest, ErrorBodyOfACipheredIdIsDecipheredToo) {
    LogIn("err-session");
    const auto frames = QxProtocol::ParseRspCmd(
        Frame(1007, 9, Encode("ErrSC", "msg: 'Not now' code: 31"), frame_peer::Key("err-session")));
    ASSERT_TRUE(frames.has_value());
    EXPECT_EQ(frames->front().code, 9);
    const auto error = QxProtocol::GetErrorMsg(*frames->front().cmd);
    EXPECT_EQ(error->msg(), "Not now");
    EXPECT_EQ(error->code(), 31);
}

// 0x08 is the tag for field 1 as a varint and 0x0D for field 1 as four little-endian bytes. 300
// becomes 0xAC 0x02: the low seven bits, 44, with the continuation bit, then 300 >> 7 = 2. A
// negative int32 is sign-extended to 64 bits and so takes ten bytes. Zero is written out, not
// dropped as a default.
TEST_F(QxProtocolTest, SerializerWritesABareNumberAsFieldOne) {
    EXPECT_EQ(QxProtocol::PBSerialize(std::int32_t{0}), (Bytes{0x08, 0x00}));
    EXPECT_EQ(QxProtocol::PBSerialize(std::int32_t{300}), (Bytes{0x08, 0xAC, 0x02}));
    EXPECT_EQ(QxProtocol::PBSerialize(std::int32_t{-1}),
              (Bytes{0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}));
    EXPECT_EQ(QxProtocol::PBSerialize(true), (Bytes{0x08, 0x01}));
    EXPECT_EQ(QxProtocol::PBSerialize(1.0f), (Bytes{0x0D, 0x00, 0x00, 0x80, 0x3F}));
}

TEST_F(QxProtocolTest, DeserializeGivesADefaultRecordOrMergesIntoOne) {
    const auto frames = QxProtocol::ParseRspCmd(Header(5, 0, 16001));
    ASSERT_TRUE(frames.has_value());
    // The frame has no body, so cmd is an empty optional. Callers get a default record rather than
    // null and can read its fields without a check.
    const auto none = QxProtocol::PBDeserialize<protocol::VersionWSC>(frames->front().cmd);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->ver(), nullptr);
    EXPECT_TRUE(none->res().empty());
    const auto read = QxProtocol::PBDeserialize<protocol::VersionWSC>(
        std::optional<Bytes>(Encode("VersionWSC", "res { version: '9' }")));
    ASSERT_EQ(read->res().size(), 1u);
    EXPECT_EQ(read->res()[0]->version(), "9");
    const auto error = QxProtocol::GetErrorMsg({});
    EXPECT_EQ(error->msg(), "");
    EXPECT_EQ(error->code(), 0);

    // Merging follows protobuf rules: repeated entries are appended, and fields absent from the
    // new bytes keep their values. The two res entries therefore survive the second call, and the
    // empty body in the third changes nothing.
    protocol::VersionWSC merged;
    const Bytes two = Encode("VersionWSC", "res { version: '2' } res { version: '3' }");
    QxProtocol::PBDeserialize(merged, two);
    QxProtocol::PBDeserialize(merged, Encode("VersionWSC", "ver { version: '1.0.1' }"));
    QxProtocol::PBDeserialize(merged, {});
    ASSERT_EQ(merged.res().size(), 2u);
    EXPECT_EQ(merged.res()[1]->version(), "3");
    ASSERT_NE(merged.ver(), nullptr);
    EXPECT_EQ(merged.ver()->version(), "1.0.1");
}

TEST_F(QxProtocolTest, SessionKeyConstantIsTheSixCharacterSetting) {
    const std::string setting = core::QxSettings::Get("SessionKeyConstant");
    ASSERT_EQ(setting.size(), 6u);
    const auto constant = QxProtocol::SessionKeyConstant();
    EXPECT_EQ(std::string(constant.begin(), constant.end()), setting);
}

std::filesystem::path ShippedResources() {
    // Without QX_SOURCE_DIR the path is relative, so the tests then have to run from the folder
    // that holds assets.
    const char* root = std::getenv("QX_SOURCE_DIR");
    return std::filesystem::path(root != nullptr ? root : ".") / "assets" / "Resources";
}

// A failed login reply opens the query dialog, so these run under the window manager.
class FailedLoginTest : public QxProtocolTest {
  protected:
    FailedLoginTest() {
        // The component types are registered before a window is built from the layouts, and the
        // manager has its resources before the first dialog opens.
        core::RegisterDialogComponents(registry);
        engine::RegisterUiComponents(registry);
        engine::ui::Localization::Set("English", {{"TIP", "Notice"}, {"CONFIRM", "OK"}});
        engine::ui::Localization::SetLanguage("English");
        mgr = core::QxUIWindowMgr::CreateUIRoot(scene);
        mgr->SetResources(&resources);
    }
    // The texts are static and would otherwise stay for later tests; the base destructor then
    // clears the key and session.
    ~FailedLoginTest() override { engine::ui::Localization::Reset(); }

    // Declaration order matters: resources is initialised from registry and driver from scene, so
    // each must be declared after what it uses, which also destroys it first.
    engine::ComponentRegistry registry;
    engine::Resources resources{ShippedResources(), registry};
    engine::Scene scene;
    engine::VirtualClockDriver driver{scene};
    core::QxUIWindowMgr* mgr = nullptr;
};

TEST_F(FailedLoginTest, ShowsTheErrorInAOneButtonDialogAndChangesNothing) {
    LogIn("still-this-one");
    const Bytes error = Encode("ErrSC", "msg: 'Server is full' code: 4");
    // The frame's code, 3, and the code inside the ErrSC body, 4, are separate values. Each round
    // ends with the dialog closed, so the second id has to open it afresh.
    for (std::int32_t id : {1001, 1004}) {
        const auto frames = QxProtocol::ParseRspCmd(Frame(id, 3, error));
        ASSERT_TRUE(frames.has_value());
        ASSERT_EQ(frames->size(), 1u);
        EXPECT_EQ(frames->front().code, 3);
        // Exempt: delivered as it came.
        EXPECT_EQ(*frames->front().cmd, error);
        EXPECT_EQ(HttpMgr::GetSessionId(), "still-this-one");
        EXPECT_TRUE(QxProtocol::HasEncryptKey());

        const auto query = core::QxWindowID::E_WINDOW_ID_QUERY;
        // Parsing alone does not play frames; the virtual clock has to run for the dialog to be on
        // screen, and again after the tap for it to be gone.
        window_test::RunSeconds(driver, 0.5);
        EXPECT_TRUE(window_test::Shown(*mgr, query)) << id;
        EXPECT_EQ(window_test::Text(query, "PanelRoot/Title"), "Notice");
        EXPECT_EQ(window_test::Text(query, "PanelRoot/Content"), "Server is full");
        EXPECT_FALSE(
            core::QxFindWindowWidget(query, "PanelRoot/BtnGrid/LeftBtn")->active_in_hierarchy());
        window_test::Tap(driver, query, "PanelRoot/BtnGrid/RightBtn");
        window_test::RunSeconds(driver, 0.5);
        EXPECT_FALSE(window_test::Shown(*mgr, query));
    }
    // The key still deciphers what follows.
    const Bytes body = Serialized(Heartbeat(5));
    EXPECT_EQ(Bodies(Frame(1007, 0, body, frame_peer::Key("still-this-one"))),
              std::vector<std::string>{std::string(body.begin(), body.end())});
}

}  // namespace

namespace {

// A reply of tiny frames: taken whole up to the bound, refused whole past it.
TEST_F(QxProtocolTest, AReplyOfMoreFramesThanTheBoundIsRefused) {
    // Frames without a body keep the reply small, so the refusal comes from the frame count and
    // not from a length check.
    const Bytes frame = Header(5, 0, 1007);
    Bytes reply;
    for (size_t i = 0; i < QxProtocol::kMaxFramesPerReply; ++i) {
        reply.insert(reply.end(), frame.begin(), frame.end());
    }
    const auto taken = QxProtocol::ParseRspCmd(reply);
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(taken->size(), QxProtocol::kMaxFramesPerReply);
    EXPECT_EQ(log.Count(engine::log::Level::Error), 0u);

    reply.insert(reply.end(), frame.begin(), frame.end());
    EXPECT_FALSE(QxProtocol::ParseRspCmd(reply).has_value());
    // The text spells out 16384 while the loop follows the constant, so a changed bound that the
    // log line reports has to be changed here too.
    EXPECT_TRUE(log.Contains(engine::log::Level::Error, "ParseCmd more than 16384 frames"));
}

}  // namespace
