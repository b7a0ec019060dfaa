/*
 * Tests the panel on which a player picks a game server, driving it through the real login window.
 * The fixture opens that window, borrows its panel and fills it with a small set of zones and
 * servers. Taps then go through the UI camera and one driver step, and the outcome is read back
 * from the scene objects or from the choices the confirm callback collected. A tap only counts
 * once the driver has stepped, so the helpers step before returning. The last test feeds a login
 * reply instead, so that the window itself supplies the list and receives the choice.
 */
#include "tests/net/login/login_fixture.h"

#include <memory>
#include <string>
#include <vector>

#include "core/dialogs/qx_query_window.h"
#include "core/ui/qx_endless_scroll_view.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_camera.h"
#include "net/login/qx_server_select_panel.h"
#include "protocol_catalogue/schema/login_road.h"
#include "protocol_catalogue/schema/version_registration.h"

namespace {

using namespace login_test;
using net::QxServerSelectPanel;
using Server = std::shared_ptr<protocol::ServerItem>;

Server MakeServer(int id, const char* name, int zone, int state, const char* maintain = "") {
    auto s = std::make_shared<protocol::ServerItem>();
    s->set_srvId(id);
    s->set_srvName(name);
    s->set_srvUrl("https://s" + std::to_string(id));
    s->set_section(zone);
    s->set_state(state);
    s->set_maintainText(maintain);
    return s;
}

std::shared_ptr<protocol::ServerSection> MakeZone(int id, const char* name) {
    auto z = std::make_shared<protocol::ServerSection>();
    z->set_sectionId(id);
    z->set_name(name);
    return z;
}

class ServerSelectPanelTest : public LoginFixture {
  protected:
    // The base fixture and the packed data come before OpenLogin, and the panel can only be taken
    // from an opened window. A failed ASSERT here is fatal, so the test body does not run with a
    // null panel.
    void SetUp() override {
        LoginFixture::SetUp();
        PackedDataReady();
        net::QxLoginWindow* window = OpenLogin();
        ASSERT_NE(window, nullptr);
        panel = window->m_serverSelectPanel.Get();
        ASSERT_NE(panel, nullptr);
        // The servers cover states 1 to 4, two per zone, and zone 3 is left without any on
        // purpose. Only B carries a maintenance text. Tests rely on this order: servers[1] is B
        // and servers[2] is C.
        zones = {MakeZone(1, "North"), MakeZone(2, "South"), MakeZone(3, "Empty")};
        servers = {MakeServer(1, "A", 1, 1), MakeServer(2, "B", 1, 2, "Back at noon"),
                   MakeServer(3, "C", 2, 3), MakeServer(4, "D", 2, 4)};
    }
    // Passes the fixture's current lists, so a test can edit `servers` or `zones` and call this
    // again to see the panel rebuilt. Each confirmed server is appended to `confirmed`.
    void Show(const Server& selected) {
        panel->ShowPanel(servers, zones, selected,
                         {&panel->object(), [this](Server s) { confirmed.push_back(s); }});
        driver.Step();
    }
    // Zone toggles are found by object name, which is the section id as text. A toggle that was
    // not built, or was renamed, gives nullptr under its old id.
    engine::SceneObject* Zone(const char* id) {
        return panel->object().FindChild(std::string("ZoneGrid/") + id);
    }
    // The list's cell of that index, or nullptr.
    engine::SceneObject* Cell(int index) {
        engine::SceneObject* view = panel->endlessView();
        return view != nullptr ? Find(*view, std::to_string(index)) : nullptr;
    }
    // Searches the children depth first and returns the first match; the root itself is not
    // tested. A bare number such as "0" is a weak name, so a match must also have a NameLabel
    // child and be active in the hierarchy, which keeps hidden cells out of the result.
    static engine::SceneObject* Find(engine::SceneObject& root, const std::string& name) {
        for (engine::SceneObject* child : root.children()) {
            if (child->name() == name && child->FindChild("NameLabel") != nullptr &&
                child->active_in_hierarchy()) {
                return child;
            }
            // The search goes on below a child that failed the test, since a cell may sit under an
            // object of the same name.
            if (engine::SceneObject* found = Find(*child, name)) {
                return found;
            }
        }
        return nullptr;
    }
    // The item must have a NameLabel child with a Label on it, as nothing here checks for null.
    // Cells returned by Find are known to have the child.
    static std::string Name(engine::SceneObject* item) {
        auto* label = item->FindChild("NameLabel")->GetComponent<engine::ui::Label>();
        return label->text();
    }
    static bool Marked(engine::SceneObject* item) {
        return item->FindChild("SelectSprite")->GetComponent<engine::ui::Sprite>()->enabled();
    }
    // The names and marks of the list, as "A*" for a marked item.
    std::vector<std::string> Shown() {
        std::vector<std::string> shown;
        // Counts up from index 0 and stops at the first index without a visible cell, so an empty
        // list gives an empty vector and a gap would hide the cells after it.
        for (int i = 0; engine::SceneObject* cell = Cell(i); ++i) {
            shown.push_back(Name(cell) + (Marked(cell) ? "*" : ""));
        }
        return shown;
    }
    // The result says whether the camera accepted the tap, not whether the panel reacted. A null
    // object gives false, though the driver is still stepped.
    bool TapObject(engine::SceneObject* object) {
        const bool queued = object != nullptr && mgr->camera()->TapObject(*object);
        driver.Step();
        return queued;
    }

    // Borrowed from the login window, which keeps ownership.
    QxServerSelectPanel* panel = nullptr;
    std::vector<std::shared_ptr<protocol::ServerSection>> zones;
    std::vector<Server> servers;
    std::vector<Server> confirmed;
};

TEST_F(ServerSelectPanelTest, ZonesListTheirServersAndTheChosenServerIsMarked) {
    Show(servers[1]);
    EXPECT_TRUE(panel->object().active_self());
    ASSERT_NE(Zone("1"), nullptr);
    ASSERT_NE(Zone("3"), nullptr);
    EXPECT_EQ(Zone("2")->GetComponentInChildren<engine::ui::Label>()->text(), "South");
    EXPECT_TRUE(Zone("1")->GetComponent<engine::ui::Toggle>()->value());
    EXPECT_FALSE(Zone("2")->GetComponent<engine::ui::Toggle>()->value());
    EXPECT_EQ(Shown(), (std::vector<std::string>{"A", "B*"}));
    EXPECT_EQ(panel->selectedIndex(), 1);
    ASSERT_NE(panel->currentServerItem(), nullptr);
    EXPECT_EQ(Name(panel->currentServerItem()), "B");
    // The top item shows the same server as the marked cell "B*" but carries no mark itself.
    EXPECT_FALSE(Marked(panel->currentServerItem()));
    EXPECT_EQ(panel->currentServerItem()->transform().local_position(),
              QxServerSelectPanel::kTopItemPosition);

    // The list's layout values.
    engine::SceneObject* view = panel->endlessView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->transform().local_position(), QxServerSelectPanel::kListPosition);
    const auto& info = view->GetComponent<core::QxEndlessScrollView>()->m_info;
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->m_maxSubItem, 2);
    EXPECT_EQ(info->m_maxColShow, 3);
    EXPECT_EQ(info->m_maxRowShow, 3);
    EXPECT_EQ(info->m_itemHeight, 80);
    EXPECT_EQ(info->m_subItemWidth, 246);
    EXPECT_EQ(info->m_clipRegion, glm::vec4(0, 0, 780, 246));
    EXPECT_EQ(info->m_uiPanelDepth, 12);

    // A zone without servers shows an empty list; the others keep theirs.
    ASSERT_TRUE(TapObject(Zone("3")));
    EXPECT_TRUE(Shown().empty());
    ASSERT_TRUE(TapObject(Zone("2")));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"C", "D"}));

    // A second show refills the top item and rebuilds the zones.
    zones.pop_back();
    Show(servers[2]);
    EXPECT_EQ(Name(panel->currentServerItem()), "C");
    EXPECT_EQ(Zone("3"), nullptr);
}

// The mark follows the server across zones, so confirm hands back the marked server.
TEST_F(ServerSelectPanelTest, AfterAZoneSwitchTheMarkFollowsTheServer) {
    Show(servers[0]);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"A*", "B"}));
    ASSERT_TRUE(TapObject(Zone("2")));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"C", "D"}));  // not "C*": A is not here
    ASSERT_TRUE(TapObject(Cell(1)));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"C", "D*"}));
    ASSERT_TRUE(TapObject(Cell(0)));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"C*", "D"}));
    ASSERT_TRUE(TapObject(Zone("1")));
    // The choice is now C in zone 2, so neither cell here is marked: A lost its mark when D was
    // tapped, and index 0 alone does not bring it back.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"A", "B"}));

    // A toggle named after no listed zone does nothing.
    Zone("3")->SetName("99");
    ASSERT_TRUE(TapObject(Zone("99")));
    // Under its own name this toggle would have emptied the list, so A and B still showing proves
    // the tap changed nothing.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"A", "B"}));

    ASSERT_TRUE(TapObject(panel->object().FindChild("ConfirmBtn")));
    ASSERT_EQ(confirmed.size(), 1u);
    // C was the last server tapped, although the list on view at confirm time is that of zone 1.
    EXPECT_EQ(confirmed[0]->srvId(), 3);
    EXPECT_FALSE(panel->object().active_self());
}

TEST_F(ServerSelectPanelTest, AMaintainedServerShowsItsTextAndIsNotHandedBack) {
    Show(servers[1]);
    ASSERT_TRUE(TapObject(panel->object().FindChild("ConfirmBtn")));
    ASSERT_TRUE(QueryShown());
    EXPECT_EQ(window_test::Text(kQuery, "PanelRoot/Content"), "Back at noon");
    EXPECT_EQ(window_test::Text(kQuery, "PanelRoot/Title"), engine::ui::Localization::Get("TIP"));
    // A refused confirm leaves the panel open, so the player can choose another server.
    EXPECT_TRUE(panel->object().active_self());
    EXPECT_TRUE(confirmed.empty());
    core::QxQueryWindow::HideWindowProc();
    ASSERT_TRUE(TapObject(panel->object().FindChild("BackBtn")));
    EXPECT_FALSE(panel->object().active_self());
    EXPECT_TRUE(confirmed.empty());
}

// Each state's sprite, name effect colour and grey; other states leave the item as it was.
TEST_F(ServerSelectPanelTest, ServerStatesShowTheirSpriteColourAndGrey) {
    auto atlas = std::make_shared<engine::ui::Atlas>();
    atlas->name = "LoginServerStates";
    atlas->sprite_material = std::make_shared<engine::ui::Material>(
        engine::ui::Material{"LoginServerStates", "UI/Transparent", "states_tex"});
    Show(servers[0]);
    engine::SceneObject* item = panel->currentServerItem();
    ASSERT_NE(item, nullptr);
    auto* sprite = item->FindChild("StateSprite")->GetComponent<engine::ui::Sprite>();
    auto* name = item->FindChild("NameLabel")->GetComponent<engine::ui::Label>();
    // The atlas material brings the "UI/Transparent" shader that the rows without grey expect
    // below.
    sprite->SetAtlas(atlas);
    struct Case {
        int state;
        const char* sprite;
        glm::vec4 effect;
        bool gray;
    };
    // The rows run in order on one item, so each starts from what the row before left. State 5 is
    // unknown and follows state 2 for that reason: it must keep serverState1 and the 80/255 effect
    // colour, while the grey shader is gone again.
    const Case cases[] = {
        {2, "serverState1", {80 / 255.0f, 80 / 255.0f, 80 / 255.0f, 1}, true},
        {1, "serverState1", {23 / 255.0f, 138 / 255.0f, 45 / 255.0f, 1}, false},
        {3, "serverState2", {180 / 255.0f, 89 / 255.0f, 23 / 255.0f, 1}, false},
        {4, "serverState3", {175 / 255.0f, 32 / 255.0f, 21 / 255.0f, 1}, false},
        {2, "serverState1", {80 / 255.0f, 80 / 255.0f, 80 / 255.0f, 1}, true},
        {5, "serverState1", {80 / 255.0f, 80 / 255.0f, 80 / 255.0f, 1}, false},
    };
    for (const Case& c : cases) {
        // `gray` serves twice, as the selected argument of the call and as the expected grey
        // shader.
        QxServerSelectPanel::UpdateServerItem(item, *MakeServer(9, "Z", 1, c.state), c.gray);
        EXPECT_EQ(sprite->spriteName(), c.sprite) << c.state;
        EXPECT_EQ(name->effect_color, c.effect) << c.state;
        EXPECT_EQ(sprite->material()->shader,
                  c.gray ? engine::ui::Sprite::Environment().gray_shader : "UI/Transparent")
            << c.state;
        EXPECT_EQ(Marked(item), c.gray) << c.state;  // the mark follows isSelected
        EXPECT_EQ(name->text(), "Z");
    }
    const std::vector<std::string> lines = DebugLines();
    // Compares whole lines, so the message must end with the unknown state's number.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "错误的服务器状态: 5"), lines.end());
}

// Up to five servers in the whole list, a zone's list drags even when it fits.
TEST_F(ServerSelectPanelTest, AListOfFiveServersOrFewerAlwaysDrags) {
    // Returns the negated flag: true means dragging works even if the content fits. It uses
    // EXPECT_TRUE because a gtest ASSERT cannot be used in a function that returns a value.
    auto DragsWhenFitting = [&](const char* zone) {
        EXPECT_TRUE(TapObject(Zone(zone)));
        auto* scroll = panel->endlessView()->GetComponentInChildren<engine::ui::ScrollView>(true);
        return !scroll->disable_drag_if_fits;
    };
    servers.push_back(MakeServer(5, "E", 2, 1));
    Show(servers[0]);
    EXPECT_TRUE(DragsWhenFitting("2"));
    EXPECT_TRUE(DragsWhenFitting("1"));
    // The sixth server goes to zone 2, yet zone 1 with its unchanged two servers must switch as
    // well, which shows that the total counts and not the zone's own size.
    servers.push_back(MakeServer(6, "F", 2, 1));
    Show(servers[0]);
    EXPECT_FALSE(DragsWhenFitting("2"));
    EXPECT_FALSE(DragsWhenFitting("1"));
}

// The login window's current-server button opens the panel with its list; the confirmed
// choice becomes the current server, shown on the button.
TEST_F(ServerSelectPanelTest, TheCurrentServerButtonOpensThePanelAndTakesTheChoice) {
    // Server 1 is both the previous and the recommended one, so the panel is expected to open on
    // zone 1 with A marked.
    Deliver(FrameOf(net::ProtocolId::E_LOGIN_LOGIN_SERVER_10002, 0,
                    Encode("LoginWSC",
                           "accountId: 1 code: 'c' accountName: 'a' prevSrvId: 1 "
                           "srvList { srvId: 1 srvName: 'A' srvUrl: 'https://a' section: 1 "
                           "          recommend: true state: 1 }"
                           "srvList { srvId: 3 srvName: 'C' srvUrl: 'https://c' section: 2 "
                           "          recommend: false state: 4 }"
                           "sectionList { sectionId: 1 name: 'North' }"
                           "sectionList { sectionId: 2 name: 'South' }")));
    ASSERT_TRUE(Tap("StartGamePanel/CurrServerBtn"));
    ASSERT_TRUE(panel->object().active_self());
    EXPECT_EQ(Shown(), (std::vector<std::string>{"A*"}));
    ASSERT_TRUE(TapObject(Zone("2")));
    ASSERT_TRUE(TapObject(Cell(0)));
    ASSERT_TRUE(TapObject(panel->object().FindChild("ConfirmBtn")));
    // The window opened the panel with its own callback, so the choice lands in its static current
    // server and not in `confirmed`.
    EXPECT_EQ(net::QxLoginWindow::m_staCurrSelectedSrvInfo->srvId(), 3);
    EXPECT_EQ(Text("StartGamePanel/CurrServerBtn/Label"),
              "C" + engine::ui::Localization::Get("HOT_1"));
}

}  // namespace
