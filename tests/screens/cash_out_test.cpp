/*
 * Tests the windows in which a player exchanges a balance for a gift card: list, detail, code,
 * history, terms and the account check in front of some windows. Goods, quests and settings are
 * put into the configuration before the game starts; replies are prepared by endpoint name, and
 * the requests that arrive are counted and read back. The path through the windows is list row,
 * detail, exchange request, then either a saved note and the code window or a tip. Windows slide
 * or grow into place, so tests let 0.3 seconds pass before they tap.
 */
#include "web_screen_fixture.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/events/messenger.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "screens/cashout/account_entry.h"
#include "screens/cashout/notes_item.h"
#include "screens/cashout/redeem_detail_window.h"

namespace screens_test {
namespace {

constexpr QxWindowID kList = QxWindowID::E_WINDOW_ID_REDEEM_LIST_WINDOW;
constexpr QxWindowID kDetail = QxWindowID::E_WINDOW_ID_REDEEM_DETAIL_WINDOW;
constexpr QxWindowID kNotes = QxWindowID::E_WINDOW_ID_REDEEM_NOTES_WINDOW;
constexpr QxWindowID kCode = QxWindowID::E_WINDOW_ID_REDEEM_CODE_WINDOW;
constexpr QxWindowID kTerms = QxWindowID::E_WINDOW_REDEEM_PROTOCOL;
constexpr QxWindowID kInvite = QxWindowID::E_WINDOW_ID_INVITE_WINDOW;
using QuestType = ldp::QxLocalQuestInfo::QuestType;

// Works on two goods, 3 and 4, of which the first has quest 1 as its condition. Tests that need
// other quests clear and refill the list before they start the game.
class CashOutTest : public WebScreenTest {
  protected:
    // The goods take an id, a title, a cost in hundredths and the ids of their quests. Title
    // "0.30" and cost 30 name the same sum, so a test that has to tell them apart changes one of
    // them.
    void SetUp() override {
        WebScreenTest::SetUp();
        AddQuest(1, QuestType::ReadPacket, "QuestType_01", 5);
        AddGoods(3, "0.30", 30, {1});
        AddGoods(4, "1", 100, {});
    }
    // Opens the list and taps the first goods row: the detail window of goods 3.
    void OpenDetailOfFirstGoods() {
        core::QxUIWindowMgr::CreateHighPriorityWindow(kList);
        RunSeconds(0.3);
        // The rows are clones that share one name, and the path leads to the first of them. The
        // wait before it lets the list finish sliding, so that the tap lands on the row.
        ASSERT_TRUE(Tap(kList, "BodyGo/RedPacketGrid/RedeemPrefab(Clone)"));
        ASSERT_TRUE(Shown(kDetail));
    }
    std::string CodeShown() const {
        auto* input = Widget(kCode, "BodyGo/CodeLabel")->GetComponent<engine::ui::InputField>();
        return input->value();
    }
    // Asks for the instance at each call, so it follows a released and reloaded save. The
    // reference itself must not be kept across a Release.
    const std::vector<data::RedeemNotes>& History() const {
        return data::QxLocalDataMgr::GetInstance().GetRedPacketData().RedeemNotesList;
    }
};

TEST_F(CashOutTest, ListShowsEachGoodsPriceAsMoneyAndOpensItsDetail) {
    StartSignedIn();
    core::QxUIWindowMgr::CreateHighPriorityWindow(kList);
    EXPECT_EQ(Widget(kList, "BodyGo")->transform().local_position().y, -1500.0f);  // slides in
    RunSeconds(0.3);
    EXPECT_EQ(Widget(kList, "BodyGo")->transform().local_position(), glm::vec3(0.0f));
    engine::SceneObject* grid = Widget(kList, "BodyGo/RedPacketGrid");
    // One row for each configured goods. The pointer to the grid is used again after the list is
    // closed and reopened, which relies on the window being hidden and not destroyed.
    ASSERT_EQ(grid->children().size(), 2u);
    auto amount = [&](size_t row) {
        return grid->children()[row]
            ->FindChild("RedeemAmountLabel")
            ->GetComponent<engine::ui::Label>()
            ->text();
    };
    EXPECT_EQ(amount(0), "0.30$");
    EXPECT_EQ(amount(1), "1.00$");
    EXPECT_EQ(Text(kList, "BodyGo/RedPacketInfo/PlayerIdLabel"), "player-7");
    // The balance is given in hundredths, so 30 shows as 0.30. This label puts the dollar sign in
    // front, while the rows put it behind.
    core::Messenger::Broadcast<core::QxMacro::RED_PACKET_CHANGE>(30);
    EXPECT_EQ(Text(kList, "BodyGo/RedPacketInfo/RedPacketLabel"), "$0.30");
    // A changed goods row shows anew when its id is exchanged, and only then.
    data::QxLocalGameDataMgr::GetInstance().GetRedPacketInfo(3)->set_mCostCount(50);
    // The row of goods 3 has a new cost by now, but this event names goods 4, so row 0 must keep
    // its old text.
    core::Messenger::Broadcast<core::QxMacro::EXCHANGE_CARD>(4);
    EXPECT_EQ(amount(0), "0.30$");
    core::Messenger::Broadcast<core::QxMacro::EXCHANGE_CARD>(3);
    // The row shows the cost divided by 100: 50 gives 0.50. The detail window opened further down
    // still says 0.30, because it takes the title.
    EXPECT_EQ(amount(0), "0.50$");

    // Reopening rebuilds the rows rather than adding to them.
    ASSERT_TRUE(Tap(kList, "BodyGo/CloseBtn"));
    RunSeconds(0.3);
    EXPECT_FALSE(Shown(kList));
    core::QxUIWindowMgr::CreateHighPriorityWindow(kList);
    // The rows are counted after a step, so that old ones removed during the reopening are gone by
    // then. Rows that piled up would give 4.
    driver.Step();
    EXPECT_EQ(grid->children().size(), 2u);

    RunSeconds(0.3);
    ASSERT_TRUE(Tap(kList, "BodyGo/RedPacketGrid/RedeemPrefab(Clone)"));
    ASSERT_TRUE(Shown(kDetail));
    EXPECT_EQ(Text(kDetail, "SumLabel"), "0.30$");  // the title, not the cost
}

TEST_F(CashOutTest, AnExchangeSucceedsOnceAndItsCodeIsKept) {
    StartSignedIn();
    Answer("exchange", 200, R"({"code":0,"data":{"giftCard":"GIFT-7Q"}})");
    OpenDetailOfFirstGoods();
    auto* detail = High<screens::RedeemDetailWindow>(kDetail);

    // Holds back the server's reply, which keeps the request open for as long as the checks below
    // need it.
    Hold();
    ASSERT_TRUE(Tap(kDetail, "RedeemBtn"));
    ASSERT_TRUE(RunUntilSeen(1));
    EXPECT_TRUE(detail->ExchangeOpen());
    // While the request is open the button takes no touch, and a press sends nothing.
    EXPECT_FALSE(Touchable(kDetail, "RedeemBtn"));
    EXPECT_FALSE(core::QxTapWindowWidget(kDetail, "RedeemBtn"));
    // Calls the handler directly, past the gray button, so it is the window's own check for an
    // open request that has to stop it.
    detail->OnRedeemRedPacket(nullptr);
    // A wrongly sent second request would reach the server in this time and be counted below.
    RunSeconds(0.1);
    Release();
    ASSERT_TRUE(RunUntil([&] { return Shown(kCode); }));
    EXPECT_EQ(SeenCount("exchange"), 1u);
    const SeenRequest request = Seen().front();
    EXPECT_EQ(request.query.find("goodsId")->second, "3");
    EXPECT_EQ(request.uid, "player-7");

    EXPECT_EQ(CodeShown(), "GIFT-7Q");
    ASSERT_EQ(History().size(), 1u);
    EXPECT_EQ(History()[0].MallGoodsId, 3);
    EXPECT_EQ(History()[0].RedeemCode, "GIFT-7Q");
    EXPECT_EQ(History()[0].RedeemState, "Succeed");
    // A plain lower bound in Unix seconds: it shows that the note was stamped from the clock and
    // not left at 0.
    EXPECT_GT(History()[0].TimeStamp, 1600000000);
    EXPECT_TRUE(Tip().empty());

    // The button stays gray for the life of the window.
    RunSeconds(1);
    EXPECT_FALSE(detail->ExchangeOpen());
    EXPECT_FALSE(Touchable(kDetail, "RedeemBtn"));
    // The request is closed now, yet a press must still send nothing: after a success the window
    // stays spent, unlike after a refusal.
    detail->OnRedeemRedPacket(nullptr);
    RunSeconds(0.5);
    EXPECT_EQ(SeenCount("exchange"), 1u);
    EXPECT_EQ(History().size(), 1u);

    // The code outlives the app.
    data::QxLocalDataMgr::Release();
    // Release drops the copy in memory, so this instance has to read the note back from the stored
    // save.
    EXPECT_EQ(data::QxLocalDataMgr::GetInstance().GetRedPacketData().RedeemNotesList.size(), 1u);
}

// One failing reply: the HTTP status and body the server gives, and the tip that must follow.
struct RefusedCase {
    const char* name;
    int status;
    const char* body;
    const char* tipKey;  // the tip's key; its text is "{0}"-formatted for the refusal
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RefusedCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedExchange : public CashOutTest, public testing::WithParamInterface<RefusedCase> {};

// Whatever goes wrong, nothing is kept, no code window opens, the tip says why and the button
// takes touches again.
TEST_P(RefusedExchange, KeepsNothingAndSaysWhy) {
    StartSignedIn();
    Answer("exchange", GetParam().status, GetParam().body);
    OpenDetailOfFirstGoods();
    ASSERT_TRUE(Tap(kDetail, "RedeemBtn"));
    auto* detail = High<screens::RedeemDetailWindow>(kDetail);
    // Waits for the request to close and not for the tip, so a refusal that says nothing fails at
    // the comparison below instead of running out of time.
    ASSERT_TRUE(RunUntil([&] { return !detail->ExchangeOpen(); }));
    driver.Step();
    std::string expected = Localized(GetParam().tipKey);
    if (std::string(GetParam().tipKey) == "WEB_REFUSED") {
        // The 7 is the code in the body of the OtherCode case, the one case with this key. The
        // text must contain the placeholder, since replace throws when find comes back with npos.
        expected.replace(expected.find("{0}"), 3, "7");
    }
    EXPECT_EQ(Tip(), expected);
    EXPECT_FALSE(Shown(kCode));
    EXPECT_TRUE(History().empty());
    EXPECT_TRUE(Touchable(kDetail, "RedeemBtn"));
}

// The status is judged before the body: the 500 case carries a complete, good body and still
// counts as no reply. Code 206 has a tip of its own and any other number tried here names itself
// in the tip. Code 0 alone is not enough, as the gift card must be present, not empty and text or
// a number.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedExchange,
    testing::Values(
        RefusedCase{"AlreadyRedeemed", 200, R"({"code":206,"data":{}})", "REDEEMTIPS"},
        RefusedCase{"OtherCode", 200, R"({"code":7})", "WEB_REFUSED"},
        RefusedCase{"ServerError", 500, R"({"code":0,"data":{"giftCard":"X"}})", "WEB_NO_REPLY"},
        RefusedCase{"CodeNotANumber", 200, R"({"code":"ok","data":{"giftCard":"X"}})",
                    "WEB_BAD_REPLY"},
        RefusedCase{"NotJson", 200, "<html></html>", "WEB_BAD_REPLY"},
        RefusedCase{"NoGiftCard", 200, R"({"code":0,"data":{}})", "WEB_BAD_REPLY"},
        RefusedCase{"NoData", 200, R"({"code":0})", "WEB_BAD_REPLY"},
        RefusedCase{"EmptyGiftCard", 200, R"({"code":0,"data":{"giftCard":""}})", "WEB_BAD_REPLY"},
        RefusedCase{"GiftCardNotText", 200, R"({"code":0,"data":{"giftCard":{"a":1}}})",
                    "WEB_BAD_REPLY"}),
    [](const auto& info) { return info.param.name; });

TEST_F(CashOutTest, AGiftCardNumberIsTakenInItsTextForm) {
    StartSignedIn();
    // Both members come in the other JSON type here: the code as the text "0" and the card as a
    // number. Text that is no number, such as "ok" in the cases above, is refused.
    Answer("exchange", 200, R"({"code":"0","data":{"giftCard":40012}})");
    OpenDetailOfFirstGoods();
    ASSERT_TRUE(Tap(kDetail, "RedeemBtn"));
    ASSERT_TRUE(RunUntil([&] { return Shown(kCode); }));
    EXPECT_EQ(CodeShown(), "40012");
}

TEST_F(CashOutTest, WithoutAUserIdNothingIsSent) {
    // Started without signing in, so there is no user id. The half second further down would let a
    // request arrive, and the button has to stay usable for a later try.
    Start();
    OpenDetailOfFirstGoods();
    ASSERT_TRUE(Tap(kDetail, "RedeemBtn"));
    RunSeconds(0.5);
    EXPECT_EQ(Tip(), Localized("WEB_NO_ACCOUNT"));
    EXPECT_TRUE(Seen().empty());
    EXPECT_TRUE(Touchable(kDetail, "RedeemBtn"));
}

TEST_F(CashOutTest, DetailListsItsConditionsWithThePlayersProgress) {
    // Removes the quest from SetUp, whose id 1 is used again here with the same values, so that
    // the list holds exactly the four quests below.
    info_->mQuestInfoList().clear();
    AddQuest(1, QuestType::ReadPacket, "QuestType_01", 5);  // power 2 of 5
    AddQuest(2, QuestType::ReadPacket, "QuestType_02", 3);  // rate level 3 of 3: its step shown
    AddQuest(3, QuestType::ReadPacket, "QuestType_99", 4);  // unknown: 0 of 4
    AddQuest(4, QuestType::ReadPacket, "QuestType_07", 1);  // level 1 of 1
    // The settings give the levels a new player begins with, so they have to be in place before
    // the game starts.
    AddSetting("InitPowerLv", "2");
    AddSetting("InitDistanceLv", "3");
    AddSetting("DistanceOffset", "0.2");  // the rate step
    // The ids are listed backwards and include 8, which has no quest, to show that the rows follow
    // the order of the quest list and that an unknown id adds no row.
    auto goods = AddGoods(9, "2.5", 250, {4, 3, 2, 1, 8});
    StartSignedIn();
    core::QxUIWindowMgr::CreateHighPriorityWindow(kDetail, {goods});
    EXPECT_EQ(Text(kDetail, "SumLabel"), "2.50$");
    engine::SceneObject* grid = Widget(kDetail, "QuestView/QuestGrid");
    ASSERT_EQ(grid->children().size(), 4u);  // in configuration order; 8 names no quest
    struct Row {
        const char* task;
        bool finished;
    };
    // The second row shows 3 x 0.2 = 0.6 but counts as finished, because it is the level, 3 of 3,
    // that is compared with the target and not the number shown.
    const Row rows[] = {{"(2/5)", false}, {"(0.6/3)", true}, {"(0/4)", false}, {"(1/1)", true}};
    const glm::vec4 finish{0.15f, 0.57f, 0.21f, 1.0f};
    for (size_t i = 0; i < 4; ++i) {
        auto* task = grid->children()[i]->FindChild("TaskLabel")->GetComponent<engine::ui::Label>();
        EXPECT_EQ(task->text(), rows[i].task) << i;
        // The color is compared exactly, float by float, and it is what tells a finished row from
        // an open one.
        EXPECT_EQ(task->color == finish, rows[i].finished) << i;
        EXPECT_EQ(
            grid->children()[i]->FindChild("DescLabel")->GetComponent<engine::ui::Label>()->text(),
            "quest " + std::to_string(i + 1));
    }
}

TEST_F(CashOutTest, TheTermsLinkOpensTheTermsAndTheRestOfTheLineDoesNot) {
    StartSignedIn();
    OpenDetailOfFirstGoods();
    engine::SceneObject* tips = Widget(kDetail, "TipsLabel");
    auto* label = tips->GetComponent<engine::ui::Label>();
    const std::string text = label->text();
    ASSERT_NE(text.find("[url=RedeemTOS]"), std::string::npos);
    engine::ui::UiCamera* camera = mgr->camera();
    // The line's middle is plain text; the link is near its end.
    auto tapAt = [&](float dx) {
        // The offset is in world units from the label's centre and is turned into a screen point,
        // so the tap takes the same way through the camera as a finger's would.
        glm::vec3 at =
            camera->WorldToScreenPoint(tips->transform().Position() + glm::vec3(dx, 0, 0));
        camera->pointer().Tap({at.x, at.y});
        driver.Step();
    };
    tapAt(-60);
    EXPECT_FALSE(Shown(kTerms));
    float link = 0;
    // Searches the line from left to right in steps of 5 and stops at the first hit. The value 0
    // stands for nothing found, which works because the middle of the line is plain text.
    for (float dx = -250; dx <= 250 && link == 0; dx += 5) {
        if (label->LinkAt(tips->transform().Position() + glm::vec3(dx, 0, 0)) == "RedeemTOS") {
            link = dx;
        }
    }
    ASSERT_NE(link, 0.0f);
    // The first hit may lie right at the edge of the link, so the tap goes 5 units further in.
    tapAt(link + 5);
    ASSERT_TRUE(Shown(kTerms));
    RunSeconds(0.3);
    ASSERT_TRUE(Tap(kTerms, "BodyGo/OkBtn"));
    RunSeconds(0.3);
    EXPECT_FALSE(Shown(kTerms));
}

TEST_F(CashOutTest, CodeWindowPutsBackAnEditedCodeAndCopyOnlyCloses) {
    StartSignedIn();
    core::QxUIWindowMgr::CreateHighPriorityWindow(kCode, {std::string("ABC-123")});
    EXPECT_EQ(CodeShown(), "ABC-123");
    // The window grows from 0.3 to full size within 0.3 seconds; the taps below wait for that.
    EXPECT_EQ(Widget(kCode, "BodyGo")->transform().local_scale(), glm::vec3(0.3f));
    RunSeconds(0.3);
    EXPECT_EQ(Widget(kCode, "BodyGo")->transform().local_scale(), glm::vec3(1.0f));
    // The tap selects the field. Type and Selected are static and act on the field that has the
    // focus, so without it the text would go nowhere.
    ASSERT_TRUE(Tap(kCode, "BodyGo/CodeLabel"));
    engine::ui::InputField::Type("X");
    EXPECT_EQ(CodeShown(), "ABC-123X");
    engine::ui::InputField::Selected()->Submit();
    // An edit is visible while typing, and submitting puts the given code back, so the player
    // cannot leave the window showing a code that was not issued.
    EXPECT_EQ(CodeShown(), "ABC-123");
    ASSERT_TRUE(Tap(kCode, "BodyGo/CopyBtn"));
    RunSeconds(0.3);
    EXPECT_FALSE(Shown(kCode));
}

TEST_F(CashOutTest, HistoryListsTheSavedExchangesNewestFirst) {
    data::QxLocalDataMgr& save = StartSignedIn();
    data::RedeemNotes first;
    first.MallGoodsId = 3;
    first.RedeemCode = "OLD";
    first.TimeStamp = 1700000000;
    data::RedeemNotes second;
    second.MallGoodsId = 12;  // goods the configuration lacks
    second.RedeemCode = "NEW";
    second.TimeStamp = 1800000000;
    // The notes are added oldest first, and the rows must come out the other way round: row 0 is
    // the later one.
    ASSERT_TRUE(save.AddRedeemNotes(first));
    ASSERT_TRUE(save.AddRedeemNotes(second));
    core::QxUIWindowMgr::CreateHighPriorityWindow(kNotes);
    engine::SceneObject* grid = Widget(kNotes, "BodyGo/NotesView/NotesGrid");
    ASSERT_EQ(grid->children().size(), 2u);
    auto text = [&](size_t row, const char* label) {
        return grid->children()[row]->FindChild(label)->GetComponent<engine::ui::Label>()->text();
    };
    // The goods of the newer note are not configured, so its price is replaced by a dash and the
    // row still appears.
    EXPECT_EQ(text(0, "GiftLabel"), "-");
    EXPECT_EQ(text(1, "GiftLabel"), "0.30$");
    EXPECT_EQ(text(1, "TimeLabel"), screens::NotesItem::DateText(1700000000));
    // Despite its name the label shows the state of the exchange; the code itself appears in the
    // code window that the button opens.
    EXPECT_EQ(text(1, "CodeLabel"), "Succeed");
    // The path leads to the first clone, which is the newest note, hence the code NEW.
    ASSERT_TRUE(Tap(kNotes, "BodyGo/NotesView/NotesGrid/NotesItemPrefab(Clone)/CodeBtn"));
    ASSERT_TRUE(Shown(kCode));
    EXPECT_EQ(CodeShown(), "NEW");
}

TEST(NotesDate, YearMonthAndDayInLocalTime) {
    // 2023-11-14 22:13:20 UTC.
    const std::string date = screens::NotesItem::DateText(1700000000);
    ASSERT_EQ(date.size(), 8u);
    // The time zone of the machine is not set by the test. At this moment zones two or more hours
    // east of UTC are already on the 15th, so neighbouring days are accepted as well.
    EXPECT_TRUE(date == "20231114" || date == "20231115" || date == "20231113") << date;
    EXPECT_EQ(screens::NotesItem::DateText(0).substr(0, 3), "197");
}

TEST_F(CashOutTest, EntryOpensTheWindowOnlyAfterAGoodAccountReply) {
    StartSignedIn();
    struct Case {
        const char* name;
        const char* body;
        bool opens;
    };
    // The good reply stands last because its window stays open; a refused case after it would find
    // the window already shown.
    const Case cases[] = {
        {"refused", R"({"code":5,"data":{"invitedUsers":[]}})", false},
        {"without its users", R"({"code":0,"data":{}})", false},
        {"good", R"({"code":0,"data":{"invitedUsers":[{"uid":"7","actived":"1"}]}})", true},
    };
    for (const Case& c : cases) {
        Answer("getAccount", 200, c.body);
        // The list of requests grows over the loop, so the wait is for one more than there were
        // before.
        const size_t before = Seen().size();
        ASSERT_TRUE(screens::OpenAfterAccount(kInvite)) << c.name;
        ASSERT_TRUE(RunUntilSeen(before + 1)) << c.name;
        // The reply ends with the window or a tip.
        ASSERT_TRUE(RunUntil([&] { return Shown(kInvite) || !Tip().empty(); })) << c.name;
        EXPECT_EQ(Shown(kInvite), c.opens) << c.name;
        EXPECT_EQ(Tip().empty(), c.opens) << c.name;
        // Closes the tip before the next round, since a leftover one would end the wait at once
        // and spoil the last case, which expects no tip.
        core::QxUIWindowMgr::CloseHightPriorityWindow(QxWindowID::E_WINDOW_TIPS_WINDOW);
    }
    // A window this entry does not serve is turned down at once through the return value.
    EXPECT_FALSE(screens::OpenAfterAccount(QxWindowID::E_WINDOW_ID_MAIN_WINDOW));
}

TEST(InvitedUsers, ReadFromTheTextFormOfTheirMembers) {
    auto users = screens::ReadInvitedUsers(nlohmann::json::parse(
        R"({"invitedUsers":[{"uid":"a","actived":"1"},{"uid":"b","actived":"true"},
            {"uid":7,"actived":true},{"uid":"d","actived":"0"},{"uid":"e","actived":1}]})"));
    ASSERT_TRUE(users.has_value());
    ASSERT_EQ(users->size(), 5u);
    // Members are compared by their text form, so "1", "true", true and 1 all count as active and
    // "0" does not. In the same way the number 7 becomes the id "7".
    const bool active[] = {true, true, true, false, true};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ((*users)[i].IsActive, active[i]) << i;
    }
    EXPECT_EQ((*users)[2].UserId, "7");
    // In turn: no list, a list that is an object, a user without the active member, a user that is
    // a number, and a root that is an array. A single bad user voids the whole result instead of
    // being skipped.
    for (const char* bad : {R"({})", R"({"invitedUsers":{}})", R"({"invitedUsers":[{"uid":"a"}]})",
                            R"({"invitedUsers":[3]})", R"([])"}) {
        EXPECT_FALSE(screens::ReadInvitedUsers(nlohmann::json::parse(bad)).has_value()) << bad;
    }
}

}  // namespace
}  // namespace screens_test
