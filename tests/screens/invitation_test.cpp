/*
 * Plays the invite form and the invite quest list as a player would, by taps and typed text, and
 * checks the widgets, the requests the server saw and the saved progress. Each test starts the
 * game itself, opens a window through its helper and then runs frames, because replies, slides and
 * touches take effect only as frames pass. Handlers are also called directly in places, to show
 * that they refuse by themselves and not only because their button is out of reach. The quest
 * tests build on the form's fixture and add their own settings and quests before the start.
 */
#include "web_screen_fixture.h"

#include <string>
#include <vector>

#include "core/events/messenger.h"
#include "core/utils/qx_utils.h"
#include "data/qx_game_const.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "screens/invite/invite_notes_item.h"
#include "screens/invite/invite_quest_window.h"
#include "screens/invite/invite_window.h"

namespace screens_test {
namespace {

constexpr QxWindowID kInvite = QxWindowID::E_WINDOW_ID_INVITE_WINDOW;
constexpr QxWindowID kQuests = QxWindowID::E_WINDOW_INVITE_QUEST_WINDOW;
using QuestType = ldp::QxLocalQuestInfo::QuestType;
using screens::InviteQuestState;

class InvitationTest : public WebScreenTest {
  protected:
    screens::InviteWindow* OpenInvite() {
        auto* window = dynamic_cast<screens::InviteWindow*>(
            core::QxUIWindowMgr::CreateHighPriorityWindow(kInvite));
        driver.Step();
        return window;
    }
    // Typing names no field, so the tap has to come first to choose the one that receives the
    // text. A failed ASSERT here leaves only this helper; the calling test is marked failed but
    // runs on.
    void Type(const std::string& code) {
        ASSERT_TRUE(Tap(kInvite, "BodyGo/CodeInput"));
        ASSERT_TRUE(engine::ui::InputField::Type(code));
    }
};

// The code holds characters with a meaning of their own in a query string. Sent without escaping,
// "a&b= c%" would be cut at the "&" and arrive as "a".
TEST_F(InvitationTest, ABoundCodeReachesTheServerAsTypedAndClosesTheForm) {
    StartSignedIn();
    screens::InviteWindow* window = OpenInvite();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->m_priorityType, core::QxBaseWindow::PriorityType::E_HIGH);
    Type("a&b= c%");
    EXPECT_EQ(Text(kInvite, "BodyGo/CodeInput/InviteCodeLabel"), "a&b= c%");
    ASSERT_TRUE(Tap(kInvite, "BodyGo/InviteBtn"));
    // The reply comes some frames after the press, so the checks below wait until the request is
    // no longer open.
    ASSERT_TRUE(RunUntil([&] { return !window->BindOpen(); }));
    ASSERT_EQ(SeenCount("bindInvCode"), 1u);
    EXPECT_EQ(Seen()[0].query.find("invCode")->second, "a&b= c%");
    EXPECT_EQ(Seen()[0].uid, "player-7");
    EXPECT_FALSE(Widget(kInvite, "BodyGo/InviteBtn")->active_self());
    EXPECT_FALSE(Touchable(kInvite, "BodyGo/CodeInput"));
    EXPECT_TRUE(Tip().empty());
}

TEST_F(InvitationTest, ARefusedCodeSaysSoAndTheFormStays) {
    StartSignedIn();
    // The HTTP status is a plain 200; only the code in the body carries the refusal, so a form
    // that looked at the status alone would take this for success.
    Answer("bindInvCode", 200, R"({"code":201})");
    screens::InviteWindow* window = OpenInvite();
    Type("NOPE");
    ASSERT_TRUE(Tap(kInvite, "BodyGo/InviteBtn"));
    // One request at a time: a second press before the reply sends nothing.
    window->OnInvite(nullptr);
    ASSERT_TRUE(RunUntil([&] { return !window->BindOpen(); }));
    driver.Step();
    EXPECT_EQ(SeenCount("bindInvCode"), 1u);
    EXPECT_EQ(Tip(), Localized("INVITATION_8"));
    EXPECT_TRUE(Widget(kInvite, "BodyGo/InviteBtn")->active_self());
    EXPECT_TRUE(Touchable(kInvite, "BodyGo/CodeInput"));
}

// Two refusals in turn: first a code without a user id, then a user id without a code. Each must
// give its own message.
TEST_F(InvitationTest, AnEmptyCodeOrNoUserIdSendsNothing) {
    Start();
    OpenInvite();
    Type("FRIEND1");
    ASSERT_TRUE(Tap(kInvite, "BodyGo/InviteBtn"));
    EXPECT_EQ(Tip(), Localized("WEB_NO_ACCOUNT"));
    core::QxUIWindowMgr::CloseHightPriorityWindow(QxWindowID::E_WINDOW_TIPS_WINDOW);

    ASSERT_TRUE(data::QxLocalDataMgr::GetInstance().SetUid("player-7"));
    auto* field = Widget(kInvite, "BodyGo/CodeInput")->GetComponent<engine::ui::InputField>();
    // Clears the "FRIEND1" typed above; with the user id now set, that code would be sent.
    field->SetValue("");
    ASSERT_TRUE(Tap(kInvite, "BodyGo/InviteBtn"));
    EXPECT_EQ(Tip(), Localized("INVITE_CODE_EMPTY"));
    // Gives a request sent by mistake time to arrive before the list is checked.
    RunSeconds(0.3);
    EXPECT_TRUE(Seen().empty());
}

// The form is opened twice: closing leaves its body at y -1500, so the second opening has to put
// it back at the origin, or the form would be shown off its place.
TEST_F(InvitationTest, OwnCodeFieldKeepsItsTextAndTheBodyComesBackAfterASlideOut) {
    StartSignedIn();
    OpenInvite();
    auto* own = Widget(kInvite, "BodyGo/CodeLabel")->GetComponent<engine::ui::InputField>();
    own->SetValue("typed over");
    own->Submit();
    EXPECT_EQ(own->value(), "");
    ASSERT_TRUE(Tap(kInvite, "BodyGo/CloseBtn"));
    RunSeconds(0.3);
    EXPECT_FALSE(Shown(kInvite));
    EXPECT_EQ(Widget(kInvite, "BodyGo")->transform().local_position().y, -1500.0f);
    OpenInvite();
    EXPECT_EQ(Widget(kInvite, "BodyGo")->transform().local_position(), glm::vec3(0.0f));
    ASSERT_TRUE(Tap(kInvite, "BodyGo/RewardListBtn"));
    EXPECT_TRUE(Shown(kQuests));
}

class InviteQuestTest : public InvitationTest {
  protected:
    // Progress is compared with each target: the setting gives 3, so quest 6 (target 2) is
    // finished and quest 7 (target 9) is not. Quest 1 is of the normal type and must not appear,
    // which leaves three rows.
    void SetUp() override {
        InvitationTest::SetUp();
        AddSetting("InitPowerLv", "3");
        AddQuest(1, QuestType::Normal, "QuestType_01", 1, data::QxGameConst::GoldId, 999);
        AddQuest(6, QuestType::Invite, "QuestType_01", 2, data::QxGameConst::GoldId, 40);  // met
        AddQuest(7, QuestType::Invite, "QuestType_01", 9, data::QxGameConst::GoldId, 80);  // not
        AddQuest(8, QuestType::Invite, "QuestType_07", 1, data::QxGameConst::ParRadixId, 70);
    }
    screens::InviteQuestWindow* OpenQuests() {
        auto* window = dynamic_cast<screens::InviteQuestWindow*>(
            core::QxUIWindowMgr::CreateHighPriorityWindow(kQuests));
        // Lets the body finish sliding in before the rows are touched.
        RunSeconds(0.3);
        return window;
    }
    std::string RowPath(size_t row, const char* child) {
        engine::SceneObject* grid = Widget(kQuests, "BodyGo/QuestView/QuestGrid");
        return std::string("BodyGo/QuestView/QuestGrid/") + grid->children()[row]->name() + "/" +
               child;
    }
    // Looked up anew on each call, since QUEST_FINISH rebuilds the list and a row kept from before
    // may be gone.
    engine::SceneObject* Row(size_t row) {
        return Widget(kQuests, "BodyGo/QuestView/QuestGrid")->children()[row];
    }
    // The result tells whether the button took the touch, not whether anything was paid; the step
    // then lets the touch act.
    bool TapReward(size_t row) {
        engine::SceneObject* button = Row(row)->FindChild("RewardBtn");
        const bool queued = mgr->camera()->TapObject(*button);
        driver.Step();
        return queued;
    }
    std::vector<InviteQuestState> States(const screens::InviteQuestWindow& w) {
        std::vector<InviteQuestState> states;
        for (const auto& q : w.Quests()) {
            states.push_back(q.QuestState);
        }
        return states;
    }
};

TEST_F(InviteQuestTest, OnlyAFinishedQuestPaysAndOnlyOnce) {
    StartSignedIn();
    GemEar ear;
    screens::InviteQuestWindow* window = OpenQuests();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(Widget(kQuests, "BodyGo/QuestView/QuestGrid")->children().size(), 3u);
    EXPECT_EQ(States(*window),
              (std::vector<InviteQuestState>{InviteQuestState::Finish, InviteQuestState::UnFinish,
                                             InviteQuestState::Finish}));
    auto label = [&](size_t row, const char* name) {
        return Row(row)->FindChild(name)->GetComponent<engine::ui::Label>()->text();
    };
    EXPECT_EQ(label(0, "QuestLabel"), "quest 6");
    EXPECT_EQ(label(0, "TargetLabel"), "(3/2)");
    EXPECT_EQ(label(1, "TargetLabel"), "(3/9)");
    EXPECT_EQ(label(0, "SumLabel"), "40");
    // The money reward is counted in hundredths: 70 is shown as 0.70$.
    EXPECT_EQ(label(2, "SumLabel"), "0.70$");
    EXPECT_FALSE(Row(0)->FindChild("Bg")->active_self());
    EXPECT_TRUE(Row(1)->FindChild("Bg")->active_self());

    // The unfinished quest's button takes no touch, and a call pays nothing.
    EXPECT_FALSE(TapReward(1));
    Row(1)->GetComponent<screens::InviteQuestItem>()->OnClickReward(nullptr);
    EXPECT_TRUE(ear.balances.empty());

    EXPECT_TRUE(TapReward(0));
    EXPECT_EQ(ear.balances, (std::vector<int32_t>{40}));
    EXPECT_FALSE(TapReward(0));
    Row(0)->GetComponent<screens::InviteQuestItem>()->OnClickReward(nullptr);
    EXPECT_EQ(ear.balances.size(), 1u);

    // A money reward is told, not paid in gems.
    EXPECT_TRUE(TapReward(2));
    EXPECT_EQ(Tip(), "You received 0.70$!");
    EXPECT_EQ(ear.balances.size(), 1u);

    // Rebuilt lists (on opening and on QUEST_FINISH) remember what was paid.
    core::Messenger::Broadcast<core::QxMacro::QUEST_FINISH>();
    driver.Step();
    EXPECT_EQ(States(*window),
              (std::vector<InviteQuestState>{InviteQuestState::Received, InviteQuestState::UnFinish,
                                             InviteQuestState::Received}));
    EXPECT_FALSE(TapReward(0));
    // Drops the data held in memory, so the balance and the taken mark read next have to come from
    // the save.
    data::QxLocalDataMgr::Release();
    EXPECT_EQ(data::QxLocalDataMgr::GetInstance().GetGem(), 40);
    EXPECT_TRUE(data::QxLocalDataMgr::GetInstance().IsQuestRewardTaken(6));
}

TEST_F(InviteQuestTest, TheBodySlidesInAndOut) {
    StartSignedIn();
    // Opened without OpenQuests, whose 0.3 seconds would already have played the slide this test
    // watches.
    core::QxUIWindowMgr::CreateHighPriorityWindow(kQuests);
    EXPECT_EQ(Widget(kQuests, "BodyGo")->transform().local_position().y, -1500.0f);
    RunSeconds(0.1);
    const float halfway = Widget(kQuests, "BodyGo")->transform().local_position().y;
    EXPECT_GT(halfway, -1500.0f);
    EXPECT_LT(halfway, 0.0f);
    RunSeconds(0.2);
    EXPECT_EQ(Widget(kQuests, "BodyGo")->transform().local_position(), glm::vec3(0.0f));
    ASSERT_TRUE(Tap(kQuests, "BodyGo/BackBtn"));
    EXPECT_TRUE(Shown(kQuests));  // still sliding
    RunSeconds(0.3);
    EXPECT_FALSE(Shown(kQuests));
}

// Rows are made straight from the prefab, without a reply from the server. The background follows
// the index: 0 and 2 go without, 1 has it. Exactly one of the two state marks is shown for each
// user.
TEST_F(InvitationTest, InvitedUserRowsMarkActivityAndEverySecondBackground) {
    Start();
    OpenInvite();
    engine::SceneObject* prefab = Widget(kInvite, "BodyGo/NotesItemPrefab");
    engine::SceneObject* grid = Widget(kInvite, "BodyGo/InviteView/InviteGrid");
    struct Case {
        const char* user;
        bool active;
        int index;
        bool bg;
    };
    const Case cases[] = {{"u0", true, 0, false}, {"u1", false, 1, true}, {"u2", false, 2, false}};
    for (const Case& c : cases) {
        engine::SceneObject* row = core::QxUtils::InstantiateGo(prefab, grid);
        row->GetComponent<screens::InviteNotesItem>()->Init(c.user, c.active, c.index);
        EXPECT_EQ(row->FindChild("CodeLabel")->GetComponent<engine::ui::Label>()->text(), c.user);
        EXPECT_EQ(row->FindChild("ActiveState")->active_self(), c.active) << c.user;
        EXPECT_EQ(row->FindChild("UnActiveState")->active_self(), !c.active) << c.user;
        EXPECT_EQ(row->FindChild("Bg")->active_self(), c.bg) << c.user;
    }
}

}  // namespace
}  // namespace screens_test
