/*
 * Checks the two panels around the login: the privacy window, which walks the player through one
 * or two pages before it calls back, and the notice panel, which fills a text, a main picture and
 * a grid from a login reply. Both report through a callback paired with a scene object, and the
 * tests count the calls. Consent lives in shared storage and outlasts a window, so tests that
 * depend on it set it or read it explicitly. A tap takes effect only after the driver has made a
 * step.
 */
#include "tests/net/login/login_fixture.h"

#include <string>
#include <vector>

#include "engine/ui/grid.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/texture_widget.h"
#include "engine/ui/ui_camera.h"
#include "net/login/qx_login_notice_panel.h"
#include "net/login/qx_privacy_window.h"
#include "protocol_catalogue/schema/login_road.h"

namespace {

using namespace login_test;
using engine::ui::Localization;
using net::QxLoginNoticePanel;
using net::QxPrivacyWindow;

// Creates privacy windows directly, without the login window, and counts how often agreeing
// reached the callback.
class PrivacyWindowTest : public LoginFixture {
  protected:
    // The callback is tied to the window manager's object, not to the privacy window, which is
    // gone after the last page.
    QxPrivacyWindow* Make(int showType) {
        QxPrivacyWindow* w =
            QxPrivacyWindow::Create({&mgr->object(), [this] { ++agreed; }}, showType);
        EXPECT_NE(w, nullptr);
        return w;
    }
    static std::string Title(QxPrivacyWindow* w) { return w->m_titleLb.Get()->text(); }
    static std::string Body(QxPrivacyWindow* w) { return w->m_tipsLb.Get()->text(); }
    // Taps the window's button; false when it could not be tapped.
    bool Press(QxPrivacyWindow* w, const char* button) {
        // TapObject only queues the tap; the step delivers it. The return value tells whether it
        // could be queued, not what the button did.
        const bool queued = mgr->camera()->TapObject(*w->object().FindChild(button));
        driver.Step();
        return queued;
    }
    bool Gone() { return scene.FindComponents<QxPrivacyWindow>().empty(); }

    int agreed = 0;
};

// The three show types: which pages they show, and which agree gives consent.
TEST_F(PrivacyWindowTest, EachShowTypeShowsItsPagesAndOnlyThePolicyGivesConsent) {
    struct Case {
        int showType;
        std::vector<std::string> titles;  // the title of each page, first to last
        bool consent;
    };
    const std::vector<Case> cases = {
        {0, {"PRIVACY_USER", "PRIVACY"}, true},
        {1, {"PRIVACY_USER"}, false},  // the user agreement alone is no consent to the policy
        {2, {"PRIVACY"}, true},
        {-3, {"PRIVACY"}, true},  // unsigned test: a negative type shows the policy
        {7, {"PRIVACY"}, true},
    };
    for (const Case& c : cases) {
        // Consent and the counter are reset for each row, so a row that must not give consent
        // cannot pass or fail on the one before.
        engine::SharedStorage()->SetInt(QxPrivacyWindow::kConsentKey, 0);
        agreed = 0;
        QxPrivacyWindow* w = Make(c.showType);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->object().parent(), nullptr);  // at the scene's top level
        for (size_t page = 0; page < c.titles.size(); ++page) {
            const bool policy = c.titles[page] == "PRIVACY";
            EXPECT_EQ(Title(w), Localization::Get(c.titles[page])) << c.showType;
            // The policy's text comes from the localization table, while the agreement's text is
            // the asset held by the window itself.
            EXPECT_EQ(Body(w), policy ? Localization::Get("PRIVACY_TIPS") : w->m_texAsset)
                << c.showType;
            // Checked before every tap. For type 0 the first agree only turns the page, so the
            // counter is still 0 on the second and becomes 1 after it.
            EXPECT_EQ(agreed, 0);
            ASSERT_TRUE(Press(w, "AgreeBtn")) << c.showType;
        }
        EXPECT_EQ(agreed, 1) << c.showType;
        EXPECT_TRUE(Gone()) << c.showType;
        EXPECT_EQ(StoredInt(QxPrivacyWindow::kConsentKey), c.consent ? 1 : 0) << c.showType;
    }
}

TEST_F(PrivacyWindowTest, TheSecondPageStartsAtTheTop) {
    QxPrivacyWindow* w = Make(0);
    driver.Step();
    engine::SceneObject* view = w->object().FindChild("ScrollView");
    // Taken before the scroll, as the position that turning the page has to restore.
    const glm::vec3 start = view->transform().local_position();
    view->GetComponent<engine::ui::ScrollView>()->MoveRelative({0, 300});
    // Makes sure the view really moved; otherwise the comparison at the end would hold without any
    // reset.
    ASSERT_NE(view->transform().local_position(), start);
    ASSERT_TRUE(Press(w, "AgreeBtn"));
    EXPECT_EQ(view->transform().local_position(), start);
}

TEST_F(PrivacyWindowTest, ShippedLayoutHoldsTheUserAgreement) {
    QxPrivacyWindow* w = Make(1);
    EXPECT_NE(w->m_texAsset.find("User Agreement"), std::string::npos);
    EXPECT_NE(w->m_quitBtn.Get(), nullptr);
    EXPECT_NE(w->m_agreeBtn.Get(), nullptr);
}

// Quitting only sets a flag, so the window stays open and the test can go on to the second page
// and try the button there too.
TEST_F(PrivacyWindowTest, QuitEndsTheProgramOnEveryPage) {
    QxPrivacyWindow* w = Make(0);
    ASSERT_TRUE(Press(w, "QuitBtn"));
    EXPECT_TRUE(engine::application::QuitRequested());
    // Cleared so that the second check sees the request made on the second page and not the first
    // one again.
    engine::application::ClearQuit();
    ASSERT_TRUE(Press(w, "AgreeBtn"));
    ASSERT_TRUE(Press(w, "QuitBtn"));
    EXPECT_TRUE(engine::application::QuitRequested());
    EXPECT_EQ(agreed, 0);
    EXPECT_EQ(StoredInt(QxPrivacyWindow::kConsentKey), 0);
}

// The login window's two buttons open the policy and the agreement without a callback; agreeing
// to the policy there stores consent, so no consent run follows the next login.
TEST_F(PrivacyWindowTest, TheLoginWindowsButtonsOpenTheirPages) {
    // The platform is set to ask for consent, so at the end only the stored value can keep the
    // window from opening.
    platform::QxPlatformDataMgr::SharedInstance().ParseConfig(PlatformFile(server.Domain(), true));
    PackedDataReady();
    ASSERT_NE(OpenLogin(), nullptr);
    ASSERT_TRUE(Tap("PrivacyBtn1"));
    std::vector<QxPrivacyWindow*> open = scene.FindComponents<QxPrivacyWindow>();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(Title(open[0]), Localization::Get("PRIVACY_USER"));
    ASSERT_TRUE(Press(open[0], "AgreeBtn"));
    // Agreeing to the user agreement closes its window but stores nothing; only the policy below
    // does.
    EXPECT_EQ(StoredInt(QxPrivacyWindow::kConsentKey), 0);
    ASSERT_TRUE(Tap("PrivacyBtn"));
    open = scene.FindComponents<QxPrivacyWindow>();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(Title(open[0]), Localization::Get("PRIVACY"));
    ASSERT_TRUE(Press(open[0], "AgreeBtn"));
    EXPECT_EQ(StoredInt(QxPrivacyWindow::kConsentKey), 1);

    Deliver(FrameOf(net::ProtocolId::E_LOGIN_LOGIN_SERVER_10002, 0,
                    Encode("LoginWSC", "accountId: 1 code: 'c' accountName: 'a'")));
    EXPECT_TRUE(Gone());
}

// Uses the notice panel that belongs to an opened login window, with pictures whose widths all
// differ, so a width alone tells which picture a widget shows.
class NoticePanelTest : public LoginFixture {
  protected:
    void SetUp() override {
        LoginFixture::SetUp();
        PackedDataReady();
        net::QxLoginWindow* window = OpenLogin();
        ASSERT_NE(window, nullptr);
        panel = window->m_noticePanel.Get();
        ASSERT_NE(panel, nullptr);
        // Pictures of 4 x 2, 8 x 2 and 16 x 2 pixels (only the PNG header is read).
        for (auto [name, width] : {std::pair{"one", 4}, {"two", 8}, {"three", 16}}) {
            net_test::WriteFile(data / "AssetBundles/Textures" / name, Png(width));
        }
    }
    static std::string Png(int width) {
        // The length is given because the text contains zero bytes; without it the string would
        // end at the first of them.
        std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
        // Width and height are four-byte numbers with the highest byte first. Only the last byte
        // of the width is set, so it must stay below 256.
        png += std::string("\0\0\0", 3) + static_cast<char>(width) + std::string("\0\0\0\x02", 4);
        return png + std::string(5, '\0');
    }
    // Goes through an encoded and decoded message, so the panel gets the same kind of record that
    // a real reply would give it. The step lets the change take effect before anything is read.
    void Show(const std::string& reply) {
        auto info = std::make_shared<protocol::LoginWSC>();
        net::QxProtocol::PBDeserialize(*info, Encode("LoginWSC", reply));
        panel->Show(*info, {&panel->object(), [this] { ++closed; }});
        driver.Step();
    }
    // The width of each extra picture in the grid, 0 for one without a picture, in order.
    std::vector<int> Extras() {
        std::vector<int> widths;
        for (engine::SceneObject* child : panel->TexGrid.Get()->object().children()) {
            // Items of an earlier Show can still be children while they wait to be destroyed, and
            // hidden ones are not on display; neither may be counted.
            if (child->IsDestroying() || !child->active_self()) {
                continue;
            }
            const auto& t = child->GetComponent<engine::ui::TextureWidget>()->main_texture;
            // An item without a picture still takes its place as 0, so the position in the result
            // matches the position in the reply.
            widths.push_back(t ? t->width : 0);
        }
        return widths;
    }
    // The first picture of a reply goes to this widget of its own; Extras sees only those after
    // it.
    int FirstWidth() {
        const auto& t = panel->NoticeTexture.Get()->main_texture;
        return t ? t->width : 0;
    }

    QxLoginNoticePanel* panel = nullptr;
    int closed = 0;
};

TEST_F(NoticePanelTest, ShowsTheTextAndPicturesAndASecondShowReplacesThem) {
    Show(
        "notice: 'Maintenance tonight' noticeImgs: 'one' noticeImgs: 'two.v2' noticeImgs: 'three'");
    EXPECT_EQ(panel->m_noticeLabel.Get()->text(), "Maintenance tonight");
    EXPECT_EQ(FirstWidth(), 4);
    EXPECT_EQ(Extras(), (std::vector<int>{8, 16}));  // "two.v2" is looked up as "two"
    EXPECT_NE(panel->object().FindChild("ScrollView/TexGrid/insItem2"), nullptr);
    EXPECT_FALSE(panel->object().active_self());  // Show leaves the panel as it was

    // Activated so that the view can be scrolled as it would be on screen.
    panel->object().SetActive(true);
    driver.Step();
    engine::SceneObject* view = panel->object().FindChild("ScrollView");
    const glm::vec3 start = view->transform().local_position();
    view->GetComponent<engine::ui::ScrollView>()->MoveRelative({0, 200});
    ASSERT_NE(view->transform().local_position(), start);
    Show("notice: 'Second' noticeImgs: 'three' noticeImgs: 'one'");
    EXPECT_EQ(view->transform().local_position(), start);  // back at its start
    EXPECT_EQ(FirstWidth(), 16);
    EXPECT_EQ(Extras(), (std::vector<int>{4}));
    // A reply without pictures must clear the main widget as well as the grid, not just leave the
    // old ones standing.
    Show("notice: 'Text only'");
    EXPECT_EQ(FirstWidth(), 0);
    EXPECT_TRUE(Extras().empty());
}

// Names from the server that leave the picture folder are refused; a missing picture leaves
// its widget empty.
TEST_F(NoticePanelTest, PictureNamesThatLeaveTheirFolderAreRefused) {
    // The file exists at the place both names lead to and is 32 wide, so a name that got through
    // would show as 32 and not as 0.
    net_test::WriteFile(data / "AssetBundles/secret", Png(32));
    Show(
        "noticeImgs: '../secret' noticeImgs: 'missing' noticeImgs: 'a/../../secret' "
        "noticeImgs: 'two'");
    EXPECT_EQ(FirstWidth(), 0);
    // The first name belongs to the main widget. The other three fill the grid in order: missing
    // gives 0, the second refused name gives 0, and two gives 8, so one bad name does not stop
    // those after it.
    EXPECT_EQ(Extras(), (std::vector<int>{0, 0, 8}));
    size_t refused = 0;
    for (const engine::log::Entry& e : log.Entries()) {
        // The comparison adds 1 or 0. Two names are refused; the missing picture is not counted,
        // because its name stays inside the folder.
        refused += e.text.find("a picture name that leaves its folder") != std::string::npos;
    }
    EXPECT_EQ(refused, 2u);
}

TEST_F(NoticePanelTest, CloseHidesThePanelAndCallsBack) {
    Show("notice: 'x'");
    // Show does not activate the panel, and the close button has to be on screen to be tapped.
    panel->object().SetActive(true);
    ASSERT_TRUE(mgr->camera()->TapObject(*panel->m_closeBtn.Get()));
    driver.Step();
    EXPECT_FALSE(panel->object().active_self());
    EXPECT_EQ(closed, 1);
}

}  // namespace
