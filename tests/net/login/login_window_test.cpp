/*
 * Drives the login window the way a player and a server would: widgets are typed into and tapped
 * by path, replies are handed in as encoded frames, and the requests that come out are read back
 * from the fixture's exchange. Most tests take the same path: LoggedIn delivers a login reply, the
 * window fills its static server list and current server, and later taps or calls act on that
 * choice. That state is static, so it outlives a window and carries over from one delivered reply
 * to the next within a test. Settle comes before a look at the exchange.
 */
#include "tests/net/login/login_fixture.h"

#include <optional>
#include <string>
#include <vector>

#include "engine/ui/localization.h"
#include "net/download/qx_update_res_panel.h"
#include "net/login/login_ext.h"
#include "net/login/qx_privacy_window.h"
#include "protocol_catalogue/schema/login_road.h"

namespace {

using namespace login_test;
using engine::ui::Localization;
using net::ProtocolId;
using net::QxLoginWindow;

// Paths are relative to the login window's root, and each must match the layout's object names
// exactly.
constexpr const char* kLoginBtn = "LoginPanel/ConfirmBtn";
constexpr const char* kAccount = "LoginPanel/UserNameInput";
constexpr const char* kPassword = "LoginPanel/PasswordInput";
constexpr const char* kServerLabel = "StartGamePanel/CurrServerBtn/Label";
constexpr const char* kStartBtn = "StartGamePanel/StartGameBtn";

// Two zones; server 10000 (the review server) first, so only the first of its kind goes.
constexpr const char* kServers =
    "srvList { srvId: 10000 srvName: 'Review' srvUrl: 'https://r' section: 1 recommend: true }"
    "srvList { srvId: 7 srvName: 'Seven' srvUrl: 'https://s7' section: 1 recommend: false "
    "          state: 1 }"
    "srvList { srvId: 8 srvName: 'Eight' srvUrl: 'https://s8' section: 2 recommend: true "
    "          state: 4 }"
    "srvList { srvId: 10000 srvName: 'Review2' srvUrl: 'https://r2' section: 2 "
    "          recommend: false }"
    "sectionList { sectionId: 1 name: 'North' } sectionList { sectionId: 2 name: 'South' }";

// The fixed fields come first and the caller's text follows, so extra can add any further LoginWSC
// field in protobuf text format. The code and ext values are found again later: ext as the stored
// access token, code as the account of the game-server login.
std::string LoginReply(const std::string& extra) {
    return "accountId: 5 code: 'c0de' accountName: 'ann' ext: 'pt=Velmor&token=tk' " + extra;
}

// Opens a fresh login window for each test and gives short readers for the static server state, so
// that a test can compare plain ids instead of shared records.
class LoginWindowTest : public LoginFixture {
  protected:
    // The base fixture and the packed data come before OpenLogin. The assertion stops the test
    // here when no window was made, because the tests use the pointer without asking again.
    void SetUp() override {
        LoginFixture::SetUp();
        PackedDataReady();
        window = OpenLogin();
        ASSERT_NE(window, nullptr);
        driver.Step();
    }
    // A successful login reply handed to the window.
    void LoggedIn(const std::string& extra) {
        // The second argument is the frame's result: 0 goes with the reply's own message, while
        // the error tests pass a non-zero value with an ErrSC body.
        Deliver(FrameOf(ProtocolId::E_LOGIN_LOGIN_SERVER_10002, 0,
                        Encode("LoginWSC", LoginReply(extra))));
    }
    // An empty optional means no server is chosen. It is kept apart from id 0, which the label
    // test really uses as a server id.
    static std::optional<int32_t> CurrentId() {
        const auto& current = QxLoginWindow::m_staCurrSelectedSrvInfo;
        return current ? std::optional(current->srvId()) : std::nullopt;
    }
    // Ids come in list order and with duplicates kept, so a comparison also checks the order and
    // that a second server 10000 is still there.
    static std::vector<int32_t> StoredIds() {
        std::vector<int32_t> ids;
        for (const auto& s : QxLoginWindow::m_staServerList) {
            ids.push_back(s->srvId());
        }
        return ids;
    }
    // Looks the label up anew on each call and gives null when the widget is not found, so the
    // result must not be held across a window change.
    engine::ui::Label* ServerLabel() {
        engine::SceneObject* o = core::QxFindWindowWidget(kLogin, kServerLabel);
        return o != nullptr ? o->GetComponent<engine::ui::Label>() : nullptr;
    }

    // Not owned by the fixture. The pointer goes stale once the window is closed, so a test that
    // closes it has to assign the newly opened one before using it again.
    QxLoginWindow* window = nullptr;
};

TEST(LoginExt, EveryValueIsPercentEncodedAsAQueryValue) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Letters, digits and the four marks -._~ pass unchanged. A space becomes %20 rather than a
    // plus sign, the percent sign is itself encoded, and a UTF-8 letter is encoded byte by byte,
    // so the two bytes C3 A9 give %C3%A9.
    const Case cases[] = {
        {"Abc019", "Abc019"},         {"a b&c=d", "a%20b%26c%3Dd"}, {"-._~", "-._~"},
        {"/?#%+", "%2F%3F%23%25%2B"}, {"\xC3\xA9", "%C3%A9"},       {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(net::PercentEncodeQueryValue(c.in), c.out) << c.in;
    }
    // The separators between fields stay bare while the same characters inside a value are
    // encoded: the password p&w=1 becomes p%26w%3D1, so a reader splitting on & and = still finds
    // six fields. The text null is passed through like any other value.
    EXPECT_EQ(net::LoginExtText("My Pt", "ann", "p&w=1", "null", "u/1", "t k"),
              "pt=My%20Pt&account=ann&password=p%26w%3D1&subPt=null&uid=u%2F1&token=t%20k");
}

// The account input is checked first, then the password; a failed check sends nothing.
TEST_F(LoginWindowTest, InputRuleGivesTheFirstErrorAndSendsNothing) {
    ASSERT_TRUE(Shown("LoginPanel"));
    struct Case {
        const char* account;
        const char* password;
        const char* error;
    };
    // Both inputs accept only ASCII letters and digits here: an underscore, a space or a non-ASCII
    // letter fails. With both inputs empty the account's error is shown, which proves the order of
    // the two checks.
    const Case cases[] = {
        {"ann 1", "pw1", "REGISTER_ERROR_1"},      {"ann_1", "pw1", "REGISTER_ERROR_1"},
        {"\xC3\xA4nn", "pw1", "REGISTER_ERROR_1"}, {"", "", "REGISTER_ERROR_1"},
        {"ann", "", "REGISTER_ERROR_2"},           {"ann", "pw!", "REGISTER_ERROR_2"},
    };
    for (const Case& c : cases) {
        Type(kAccount, c.account);
        Type(kPassword, c.password);
        ASSERT_TRUE(Tap(kLoginBtn));
        EXPECT_EQ(Toast(), Localization::Get(c.error)) << c.account << " / " << c.password;
    }
    // Gives a request that was wrongly started the time to arrive; without it the count could be
    // zero merely because it was read too early.
    Settle();
    EXPECT_EQ(server.exchange.Count(), 0u);
}

// Follows one login from the typed text to the decoded request, then to the log. The values the
// platform does not supply travel as the text null, not as empty fields.
TEST_F(LoginWindowTest, LoginRequestCarriesTheInputsThePlatformAndTheExt) {
    Type(kAccount, "ann01");
    Type(kPassword, "Secr3t");
    // The label shows one star for each of the six characters, while the request further down must
    // carry the real text.
    EXPECT_EQ(Text("LoginPanel/PasswordInput/Label"), "******");
    ASSERT_TRUE(Tap(kLoginBtn));
    Settle();
    ASSERT_EQ(server.exchange.Ids(), std::vector<int32_t>{10002});
    const frame_peer::Request sent = server.exchange.At(0);
    EXPECT_EQ(sent.session, core::QxSettings::Get("PlaceholderSessionId"));
    // Decoded through the catalogue's descriptors, so fields are reached by name and not through a
    // generated class.
    auto request = catalogue_peer::Catalogue::Get().Decode("LoginWCS", sent.body);
    ASSERT_NE(request, nullptr);
    const auto* d = request->GetDescriptor();
    // GetString fits only singular string fields, and it returns the default for one that is
    // unset. A check that a field is absent therefore needs HasField, as for rapid below.
    auto field = [&](const char* name) {
        return request->GetReflection()->GetString(*request, d->FindFieldByName(name));
    };
    EXPECT_EQ(field("account"), "ann01");
    EXPECT_EQ(field("password"), "Secr3t");
    // The ext repeats the account and password in the query form of LoginExtText, so the inputs
    // appear twice in the request.
    EXPECT_EQ(field("ext"),
              "pt=Velmor&account=ann01&password=Secr3t&subPt=null&uid=null&token=null");
    EXPECT_EQ(field("platform"), "Velmor");
    EXPECT_EQ(field("version"), "1.0.0");
    EXPECT_EQ(field("subPlatform"), "null");
    EXPECT_EQ(field("locale"), "zh_CN");
    EXPECT_EQ(field("games"), "Android");
    EXPECT_EQ(field("idfa"), "null");
    EXPECT_EQ(field("imei"), "null");
    // rfind with start position 0 can match only at the very beginning, which makes this a prefix
    // test. The rest of the text is left open because it depends on the machine.
    EXPECT_EQ(field("systemInfo").rfind("deviceModel=", 0), 0u);
    EXPECT_FALSE(request->GetReflection()->HasField(*request, d->FindFieldByName("rapid")));
    const std::vector<std::string> lines = DebugLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "E_LOGIN_LOGIN_SERVER_10002, version=1.0.0, pt=Velmor, subPlatform=null, "
                        "url=" +
                            server.Url() + ", langLocale=zh_CN"),
              lines.end());
    // The request has to carry the password, but no log line may. The whole log is searched, not
    // just the debug line matched above.
    for (const std::string& line : AllLogLines()) {
        EXPECT_EQ(line.find("Secr3t"), std::string::npos) << line;
    }
}

// The login panel's register button opens the registration panel in its place; the four checks
// go in their order, then the request; the back button returns to the login panel.
TEST_F(LoginWindowTest, RegistrationChecksInOrderThenSendsTheRecord) {
    ASSERT_TRUE(Shown("LoginPanel"));
    EXPECT_FALSE(Shown("RegPanel"));
    ASSERT_TRUE(Tap("LoginPanel/RegBtn"));
    EXPECT_TRUE(Shown("RegPanel"));
    EXPECT_FALSE(Shown("LoginPanel"));
    struct Case {
        const char* name;
        const char* password;
        const char* repeated;
        const char* error;
    };
    // Each row passes all the checks before the one it names. Two equal passwords with a bad
    // character still fail at the second check, a bad repeated password is reported before the two
    // are compared, and the comparison is case-sensitive, so PW1 does not match pw1.
    const Case cases[] = {
        {"new one", "pw1", "pw1", "REGISTER_ERROR_1"}, {"bob", "", "pw1", "REGISTER_ERROR_2"},
        {"bob", "pw!", "pw!", "REGISTER_ERROR_2"},     {"bob", "pw1", "pw 1", "REGISTER_ERROR_3"},
        {"bob", "pw1", "pw2", "REGISTER_ERROR_4"},     {"bob", "pw1", "PW1", "REGISTER_ERROR_4"},
    };
    for (const Case& c : cases) {
        Type("RegPanel/UserNameInput", c.name);
        Type("RegPanel/PasswordInput", c.password);
        Type("RegPanel/PasswordConfirmInput", c.repeated);
        ASSERT_TRUE(Tap("RegPanel/ConfirmBtn"));
        EXPECT_EQ(Toast(), Localization::Get(c.error)) << c.name << " " << c.repeated;
    }
    Settle();
    EXPECT_EQ(server.exchange.Count(), 0u);

    // The last case left bob and pw1 in the other two inputs, so correcting the repeated password
    // alone makes the form valid.
    Type("RegPanel/PasswordConfirmInput", "pw1");
    ASSERT_TRUE(Tap("RegPanel/ConfirmBtn"));
    Settle();
    ASSERT_EQ(server.exchange.Ids(), std::vector<int32_t>{10007});
    // The whole message is compared as text, so an additional field would fail the test too. The
    // repeated password is used only for the check and is not part of the record.
    EXPECT_EQ(Decoded("RegisterCS", server.exchange.At(0).body),
              "account: \"bob\" platform: \"Velmor\" password: \"pw1\" version: \"1.0.0\" "
              "subPlatform: \"null\" games: \"Android\" idfa: \"null\" imei: \"null\"");
    // No reply to the registration has been delivered at this point, so going back does not depend
    // on one.
    ASSERT_TRUE(Tap("RegPanel/BackBtn"));
    EXPECT_FALSE(Shown("RegPanel"));
    EXPECT_TRUE(Shown("LoginPanel"));
}

// A login reply: the review server goes, the panels change, the account is kept and the
// previous server (else the first recommended one) becomes current.
TEST_F(LoginWindowTest, LoginReplyDropsTheReviewServerAndChoosesTheServer) {
    Type(kAccount, "ann");
    Type(kPassword, "pw1");
    LoggedIn(std::string(kServers) + " prevSrvId: 7");
    // The list came in as 10000, 7, 8, 10000. Only the first 10000 is gone, and the rest keep
    // their order.
    EXPECT_EQ(StoredIds(), (std::vector<int32_t>{7, 8, 10000}));
    // Server 7 is not recommended and server 8 is, so this shows the previous id winning over the
    // recommendation.
    EXPECT_EQ(CurrentId(), 7);
    EXPECT_TRUE(Shown("StartGamePanel"));
    EXPECT_FALSE(Shown("LoginPanel"));
    EXPECT_TRUE(platform::QxPlatformFuncWrapMgr::m_haveLogined);
    EXPECT_EQ(platform::QxPlatformFuncWrapMgr::m_staAccessToken, "pt=Velmor&token=tk");
    EXPECT_EQ(data::QxUserDataMgr::GetInstance().GetUserAccount(), "ann");
    // The reply has no password field set here, so the stored one can only come from the input
    // typed before.
    EXPECT_EQ(data::QxUserDataMgr::GetInstance().GetUserPassword(), "pw1");
    EXPECT_EQ(QxLoginWindow::GetSeverNameById(8), "Eight");
    // An id that is not in the list gives an empty name instead of an error.
    EXPECT_EQ(QxLoginWindow::GetSeverNameById(99), "");
    ASSERT_NE(window->m_staLoginWSCInfo, nullptr);

    struct Case {
        const char* name;
        std::string reply;
        std::optional<int32_t> current;
    };
    // In the first two rows the fallback is 8: the recommended 10000 has been removed and 7 is not
    // recommended. The second row matters because another 10000 is still in the list, and even so
    // it must not be chosen as the previous server.
    const std::vector<Case> cases = {
        {"previous server not listed: first recommended", std::string(kServers) + " prevSrvId: 3",
         8},
        {"previous id of the review server counts as none",
         std::string(kServers) + " prevSrvId: 10000", 8},
        {"no previous and none recommended: none",
         "srvList { srvId: 4 srvName: 'Four' srvUrl: 'https://s4' section: 1 recommend: false }",
         std::nullopt},
    };
    for (const Case& c : cases) {
        // The current server is static, so without this reset a choice made by the row before
        // could stand in for the result of this one.
        QxLoginWindow::m_staCurrSelectedSrvInfo = nullptr;
        LoggedIn(c.reply);
        EXPECT_EQ(CurrentId(), c.current) << c.name;
    }
}

// A later list keeps the current server, taking the newer record of the same id.
TEST_F(LoginWindowTest, ALaterListKeepsTheCurrentServerAndTakesItsNewRecord) {
    LoggedIn(std::string(kServers) + " prevSrvId: 7");
    Deliver(FrameOf(ProtocolId::E_GET_GAME_SERVER_LIST_10001, 0,
                    Encode("ServerListWSC",
                           "srvList { srvId: 10000 srvName: 'R' srvUrl: 'https://r' section: 1 "
                           "          recommend: true }"
                           "srvList { srvId: 9 srvName: 'Nine' srvUrl: 'https://s9' section: 1 "
                           "          recommend: true }"
                           "srvList { srvId: 7 srvName: 'Seven+' srvUrl: 'https://s7' "
                           "          section: 1 recommend: false state: 3 }")));
    // Incoming 10000, 9, 7 becomes 9, 7: the same removal applies to this reply as to the login
    // reply, and the old list is replaced, not merged.
    EXPECT_EQ(StoredIds(), (std::vector<int32_t>{9, 7}));
    // Server 9 is recommended and stands first, yet the player's server stays chosen.
    EXPECT_EQ(CurrentId(), 7);
    // The id alone would also match the old record; the changed name proves that the current
    // pointer now refers to the new one.
    EXPECT_EQ(QxLoginWindow::m_staCurrSelectedSrvInfo->srvName(), "Seven+");
    EXPECT_EQ(Text(kServerLabel), "Seven+" + Localization::Get("BUSY_1"));
}

// Runs every state through SetCurrSelectServerInfo and reads the label afterwards. The text is the
// server name followed directly by the localized suffix, with no separator.
TEST_F(LoginWindowTest, CurrentServerLabelTakesTheStateSuffixAndColour) {
    struct Case {
        int state;
        const char* suffix;
        glm::vec4 color;
    };
    const glm::vec4 white(1.0f);
    // Colours are compared exactly, so the expected channels are written as the same divisions by
    // 255. States 1 and 3 share a colour and differ only in suffix. States 5 and 0 have neither
    // suffix nor colour of their own, so the bare name and white are expected.
    const Case cases[] = {
        {1, "NORMAL_1", {119 / 255.0f, 1, 81 / 255.0f, 1}},
        {2, "MAINTAINING_1", {170 / 255.0f, 170 / 255.0f, 170 / 255.0f, 1}},
        {3, "BUSY_1", {119 / 255.0f, 1, 81 / 255.0f, 1}},
        {4, "HOT_1", {1, 32 / 255.0f, 63 / 255.0f, 1}},
        {5, nullptr, white},
        {0, nullptr, white},
    };
    for (const Case& c : cases) {
        // Reset for each row, so the red from state 4 cannot be what the row for state 5 reads.
        ServerLabel()->color = white;
        auto server = std::make_shared<protocol::ServerItem>();
        // Using the state as the id makes every row a different server, which the true argument
        // below allows to replace the current one.
        server->set_srvId(c.state);
        server->set_srvName("S");
        server->set_state(c.state);
        window->SetCurrSelectServerInfo(server, true);
        EXPECT_EQ(Text(kServerLabel), c.suffix ? "S" + Localization::Get(c.suffix) : "S")
            << c.state;
        EXPECT_EQ(ServerLabel()->color, c.color) << c.state;
    }
    // Without rewriting, another server does not replace the current one.
    auto other = std::make_shared<protocol::ServerItem>();
    other->set_srvId(42);
    window->SetCurrSelectServerInfo(other, false);
    // The last row had state 0 and so id 0, and that server is still the current one after 42 was
    // offered.
    EXPECT_EQ(CurrentId(), 0);
}

// Consent is asked after the login reply only while the platform asks for it and none is
// stored.
TEST_F(LoginWindowTest, PrivacyConsentIsAskedOnlyWhenWantedAndNotGiven) {
    struct Case {
        bool showPrivacy;
        int stored;
        bool asked;
    };
    // Only the first row asks. Stored consent silences the question in the second, and the
    // platform's setting does so in the third even though nothing is stored.
    for (const Case c : {Case{true, 0, true}, Case{true, 1, false}, Case{false, 0, false}}) {
        platform::QxPlatformDataMgr::SharedInstance().ParseConfig(
            PlatformFile(server.Domain(), c.showPrivacy));
        // Written before the reply is delivered, since the decision is made while the reply is
        // handled.
        engine::SharedStorage()->SetInt("PrivacyVal", c.stored);
        LoggedIn(kServers);
        const auto windows = scene.FindComponents<net::QxPrivacyWindow>();
        EXPECT_EQ(!windows.empty(), c.asked) << c.showPrivacy << " " << c.stored;
        for (net::QxPrivacyWindow* w : windows) {
            // Removed at once, so the search in the next row does not find a window left from this
            // one.
            scene.DestroyImmediate(&w->object());
        }
    }
}

// Covers the two things a start needs, in the order they are checked: a login first, then a chosen
// server.
TEST_F(LoginWindowTest, StartWithoutLoginOrServerShowsAMessageAndSendsNothing) {
    window->CheckVersionAndRes();
    EXPECT_EQ(Toast(), Localization::Get("LOGIN_FIRST"));
    // The reply names no previous server and its only entry is not recommended, so the login
    // succeeds but leaves no current server.
    LoggedIn("srvList { srvId: 4 srvName: 'Four' srvUrl: 'https://s4' section: 1 }");
    ASSERT_FALSE(CurrentId().has_value());
    ASSERT_TRUE(Tap(kStartBtn));
    EXPECT_EQ(Toast(), Localization::Get("SERVER_NOT_CHOSEN"));
    // Called directly, past the start button's own check, to show that this step too sends nothing
    // without a server.
    window->PreLoginGameServer();
    Settle();
    EXPECT_EQ(server.exchange.Count(), 0u);
}

// The start button's version check, and what each kind of version reply leads to.
TEST_F(LoginWindowTest, VersionReplyLeadsToTheGameLoginTheUpdateOrTheUpdateDialog) {
    // The server's address is the test's own exchange, so the version check and the game login
    // both end up in the same list of requests.
    LoggedIn("srvList { srvId: 3 srvName: 'Three' srvUrl: '" + server.Url() +
             "' section: 1 recommend: true state: 1 }");
    // A distinct number, so that the resversion in the request can be traced to this static and
    // not to a default.
    core::QxAppManager::m_staResVersion = 7;
    ASSERT_TRUE(Tap(kStartBtn));
    Settle();
    ASSERT_EQ(server.exchange.Ids(), std::vector<int32_t>{16001});
    EXPECT_EQ(Decoded("VersionWCS", server.exchange.At(0).body),
              "version: \"1.0.0\" resversion: \"7\" platform: \"null\" resplatform: \"Android\"");

    // Without "ver" and without packs: the game-server login follows at once.
    Deliver(FrameOf(ProtocolId::E_CHECK_GAME_VERSION_16001, 0, {}));
    Settle();
    ASSERT_EQ(server.exchange.Ids(), (std::vector<int32_t>{16001, 1001}));
    // The account sent to the game server is the code from the login reply, not the name the
    // player typed.
    EXPECT_EQ(Decoded("LoginCS", server.exchange.At(1).body), "account: \"c0de\" srvId: 3");
    // From here on commands go to the chosen server's address.
    EXPECT_EQ(platform::HttpMgr::m_staCmdUrl, server.Url());

    // The same version with packs: the update starts instead.
    Deliver(FrameOf(ProtocolId::E_CHECK_GAME_VERSION_16001, 0,
                    Encode("VersionWSC", "ver { version: '1.0.0' } res { version: '8' url: '" +
                                             server.Domain() + "/none.zip' }")));
    EXPECT_TRUE(window->m_updateResPanel.Get()->object().active_self());
    EXPECT_FALSE(Shown("StartGamePanel"));
    // Ended here (its worker joined), so no download is left writing into the data folder.
    scene.DestroyImmediate(&window->m_updateResPanel.Get()->object());

    // A newer client: the one-button dialog with the notice opens the address.
    std::string opened;
    // The opener holds a reference to the local string, so it has to be taken out again before
    // this test ends.
    engine::application::SetUrlOpener([&](const std::string& url) { opened = url; });
    Deliver(FrameOf(ProtocolId::E_CHECK_GAME_VERSION_16001, 0,
                    Encode("VersionWSC",
                           "ver { version: '1.1.0' url: 'https://get.example/app' "
                           "notice: 'Please update' }")));
    ASSERT_TRUE(QueryShown());
    EXPECT_EQ(window_test::Text(kQuery, "PanelRoot/Content"), "Please update");
    EXPECT_EQ(window_test::Text(kQuery, "PanelRoot/Title"), Localization::Get("TIP"));
    window_test::RunSeconds(driver, 1);
    ASSERT_TRUE(window_test::Tap(driver, kQuery, "PanelRoot/BtnGrid/RightBtn"));
    EXPECT_EQ(opened, "https://get.example/app");
    engine::application::SetUrlOpener({});
    Settle();
    // Still the two requests from before: neither the update nor the dialog led to another login.
    EXPECT_EQ(server.exchange.Count(), 2u);
}

// Calls PreLoginGameServer with one server record after another, each under the same id 3, and
// checks that every refusal names its reason and sends nothing until the last call is allowed.
TEST_F(LoginWindowTest, GameServerLoginNeedsAServerInServiceAtAnHttpsAddress) {
    // Under maintenance: its text, and no login.
    LoggedIn("srvList { srvId: 3 srvName: 'Three' srvUrl: '" + server.Url() +
             "' section: 1 recommend: true state: 2 maintainText: 'Back at noon' }");
    window->PreLoginGameServer();
    ASSERT_TRUE(QueryShown());
    EXPECT_EQ(window_test::Text(kQuery, "PanelRoot/Content"), "Back at noon");
    EXPECT_EQ(window_test::Text(kQuery, "PanelRoot/Title"), Localization::Get("TIPS"));

    // An address of the server's own that is no https: refused, the command address kept.
    const std::string before = platform::HttpMgr::m_staCmdUrl;
    LoggedIn(
        "srvList { srvId: 3 srvName: 'Three' srvUrl: 'http://game.example/home/Code?k=1' "
        "section: 1 recommend: true state: 1 }");
    window->PreLoginGameServer();
    EXPECT_EQ(Toast(), Localization::Get("SERVER_ADDRESS_REFUSED"));
    EXPECT_EQ(platform::HttpMgr::m_staCmdUrl, before);
    // The log names the address without its query: the text goes on right after Code, where ?k=1
    // stood.
    EXPECT_TRUE(log.Contains(engine::log::Level::Error, "http://game.example/home/Code is not"));

    // Plain HTTP to loopback only under the setting.
    LoggedIn("srvList { srvId: 3 srvName: 'Three' srvUrl: '" + server.Url() +
             "' section: 1 recommend: true state: 1 }");
    // Written after the login reply and just before the call, so the refusal shows that the
    // setting is read when the login is tried.
    net_test::WriteFile(data / "settings.json", R"({"ServerAddressesLoopbackHttp": "false"})");
    window->PreLoginGameServer();
    EXPECT_EQ(Toast(), Localization::Get("SERVER_ADDRESS_REFUSED"));
    Settle();
    EXPECT_EQ(server.exchange.Count(), 0u);
    std::filesystem::remove(data / "settings.json");
    // The same server and the same call as before; only the settings file has gone, and now the
    // login is sent.
    window->PreLoginGameServer();
    Settle();
    // One request in total, so none of the three refused attempts was sent late.
    EXPECT_EQ(server.exchange.Ids(), std::vector<int32_t>{1001});
}

// The reply table: errors toast their text (the account login also logs its code; a failed
// player creation says nothing); a new player is reported once the player data arrives.
TEST_F(LoginWindowTest, RepliesByIdAndTheirErrors) {
    const Bytes error = Encode("ErrSC", "msg: 'No such account' code: 3");
    Deliver(FrameOf(ProtocolId::E_LOGIN_LOGIN_SERVER_10002, 3, error));
    EXPECT_EQ(Toast(), "No such account");
    const std::vector<std::string> lines = DebugLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "E_LOGIN_LOGIN_SERVER_10002  ERROR......msgCntx.code = 3"),
              lines.end());
    // The text differs for each id, so a toast left by another reply cannot pass for this one.
    for (ProtocolId id :
         {ProtocolId::E_CHECK_GAME_VERSION_16001, ProtocolId::E_REGISTER_ACCOUNT_10007,
          ProtocolId::E_QUICK_REGISTER_10010, ProtocolId::E_LOGIN_GAME_SERVER_1001,
          ProtocolId::E_GET_GAME_SERVER_LIST_10001}) {
        core::QxPopupWindow::HidePopupWindow();
        Deliver(FrameOf(id, 1, Encode("ErrSC", "msg: 'fault " + std::to_string(ToInt(id)) + "'")));
        EXPECT_EQ(Toast(), "fault " + std::to_string(ToInt(id)));
    }
    // Clears the last fault text; otherwise the empty toast expected for the failed player
    // creation would prove nothing.
    core::QxPopupWindow::HidePopupWindow();
    Deliver(FrameOf(ProtocolId::E_CREATE_PLAYER_1002, 1, error));
    EXPECT_EQ(Toast(), "");
    EXPECT_EQ(window->m_staLoginWSCInfo, nullptr);

    // The order matters: 0 comes after 2, so the row checks that the creating state is cleared
    // again and not merely left unset.
    for (int state : {1, 2, 0, 3}) {
        Deliver(FrameOf(ProtocolId::E_LOGIN_GAME_SERVER_1001, 0,
                        Encode("LoginSC", "userState: " + std::to_string(state))));
        EXPECT_EQ(window->IsCreatingPlayer(), state == 1 || state == 2) << state;
    }
    // The loop ended on state 3, so the creating state has to be set again before the player data
    // can end it.
    Deliver(FrameOf(ProtocolId::E_LOGIN_GAME_SERVER_1001, 0, Encode("LoginSC", "userState: 2")));
    Deliver(FrameOf(ProtocolId::E_CREATE_PLAYER_1002, 0, Encode("PlayerSC", "id: 4 name: 'A'")));
    EXPECT_FALSE(window->IsCreatingPlayer());

    // A quick registration fills the inputs and logs in with them.
    Deliver(FrameOf(ProtocolId::E_QUICK_REGISTER_10010, 0,
                    Encode("AutoRegisterWSC", "account: 'quick1' password: 'Qpw2'")));
    EXPECT_EQ(Text("LoginPanel/UserNameInput/Label"), "quick1");
    Settle();
    // The only request of the whole test. None of the errors or game-server replies above caused
    // one.
    ASSERT_EQ(server.exchange.Ids(), std::vector<int32_t>{10002});
}

// A body that does not decode is reported for that frame; the state stays and the next good
// frame goes through.
TEST_F(LoginWindowTest, AFrameThatDoesNotDecodeChangesNothingAndTheRoadGoesOn) {
    const Bytes cut = {0x22, 0x40, 0x08};  // field 4, a length beyond the body
    Deliver(FrameOf(ProtocolId::E_LOGIN_LOGIN_SERVER_10002, 0, cut));
    EXPECT_TRUE(log.Contains(engine::log::Level::Error, "the reply 10002 does not decode"));
    EXPECT_EQ(window->m_staLoginWSCInfo, nullptr);
    EXPECT_TRUE(Shown("LoginPanel"));
    // The same bytes with a non-zero result are read as an ErrSC instead, which has its own log
    // text.
    Deliver(FrameOf(ProtocolId::E_LOGIN_LOGIN_SERVER_10002, 1, cut));
    EXPECT_TRUE(log.Contains(engine::log::Level::Error, "the error reply 10002 does not decode"));

    LoggedIn(kServers);
    EXPECT_NE(window->m_staLoginWSCInfo, nullptr);
    EXPECT_TRUE(Shown("StartGamePanel"));
}

// A window made while a relogin is asked for runs its account step at once; a destroyed window
// hears no more replies.
TEST_F(LoginWindowTest, AutoReloginAndListenersEndWithTheWindow) {
    core::QxUIWindowMgr::CloseWindow(kLogin);
    // One frame passes between closing and delivering, so the reply arrives when the window is
    // already gone.
    driver.Step();
    Deliver(FrameOf(ProtocolId::E_LOGIN_LOGIN_SERVER_10002, 0,
                    Encode("LoginWSC", LoginReply(kServers))));
    // The list is static and can be read without a window. It stays empty because no listener was
    // left to fill it.
    EXPECT_TRUE(QxLoginWindow::m_staServerList.empty());

    QxLoginWindow::m_staIsFirstLogin = false;
    // Both statics are set before the window is opened, since the account step runs while it is
    // being made and reads them then.
    core::QxAppManager::m_needAutoRelogin = true;
    window = OpenLogin();
    ASSERT_NE(window, nullptr);
    // The request is used up by the first window that acts on it, so a later one does not log in
    // again on its account.
    EXPECT_FALSE(core::QxAppManager::m_needAutoRelogin);
    EXPECT_TRUE(Shown("LoginPanel"));
    const std::vector<std::string> lines = DebugLines();
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), "offline auto login when backing to login window"),
        lines.end());
}

}  // namespace
