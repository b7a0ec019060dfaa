#include <cmath>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/windows/qx_window_pointer.h"
#include "data/qx_game_const.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "screen_fixture.h"
#include "screens/wheel/pass_lottery_draw_window.h"

namespace screens_test {
namespace {

constexpr QxWindowID kWheel = QxWindowID::E_WINDOW_ID_PASS_LOTTERY_DRAW_WINDOW;
constexpr QxWindowID kLock = QxWindowID::E_WINDOW_ID_LOCK_SCREEN;
constexpr int32_t kGems = data::QxGameConst::GoldId;
constexpr int32_t kCash = data::QxGameConst::ParRadixId;

// Counts the calls of the wheel's finishing callback.
class Finished : public engine::Component {
  public:
    void Done() { ++calls; }
    int calls = 0;
};

class PrizeWheelTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        AddSetting("MiniValue", "0.2");
        finished = scene.CreateObject("Caller")->AddComponent<Finished>();
    }
    screens::PassLotteryDrawWindow* Open(int32_t table) {
        Start();
        core::QxWindowArgs args{table, engine::Callback<>(finished, &Finished::Done)};
        return dynamic_cast<screens::PassLotteryDrawWindow*>(
            core::QxUIWindowMgr::CreateWindow(kWheel, args));
    }
    glm::vec3 CellAt(int n) const {
        return Widget(kWheel, ("Ring/Cell" + std::to_string(n)).c_str())->transform().Position();
    }
    glm::vec3 Hand() const { return Widget(kWheel, "HandGo")->transform().Position(); }
    bool IsOpen(QxWindowID id) const { return mgr->GetWindow(static_cast<int>(id)) != nullptr; }

    Finished* finished = nullptr;
};

// A weight so heavy that another cell's draw beats it with a chance far below 1 in 10^12 (the
// draw gives every cell weight + 1 plus a draw below the total weight).
constexpr int32_t kSure = 1000000000;

// Eight cells; the third wins.
std::vector<Reward> EightCellsThirdWins() {
    std::vector<Reward> rows;
    for (int i = 1; i <= 8; ++i) {
        rows.push_back({kGems, 10 * i, i == 3 ? kSure : 0});
    }
    return rows;
}

TEST_F(PrizeWheelTest, SpinRunsFiveLapsStopsOnThePrizeAndCreditsItOnce) {
    AddRewardTable(1, EightCellsThirdWins());
    screens::PassLotteryDrawWindow* wheel = Open(1);
    ASSERT_NE(wheel, nullptr);
    ASSERT_TRUE(wheel->m_targetObject.has_value());
    EXPECT_EQ(wheel->m_targetObject->Id, 3);
    EXPECT_EQ(wheel->UsedCells(), 8);
    GemEar ear;
    const glm::vec3 last = CellAt(8);
    const glm::vec3 prize = CellAt(3);

    ASSERT_TRUE(Tap(kWheel, "StartBtn"));
    EXPECT_TRUE(Shown(kLock));
    // A tap on the spinning wheel lands on the lock screen, not on the button.
    EXPECT_FALSE(core::QxTapWindowWidget(kWheel, "StartBtn"));

    int laps = 0;
    bool atLast = false;
    double paidAt = -1;
    glm::vec3 handWhenPaid{0.0f};
    glm::vec3 hand = Hand();
    for (int frame = 0; frame < 500 && IsOpen(kWheel); ++frame) {
        driver.Step();
        if (paidAt < 0 && !ear.balances.empty()) {
            // The hand rests during the second before the payout.
            paidAt = scene.clock().real_time_since_startup;
            handWhenPaid = hand;
        }
        if (!IsOpen(kWheel)) {
            break;
        }
        hand = Hand();
        const bool nowAtLast = glm::distance(hand, last) < 0.5f;
        laps += nowAtLast && !atLast ? 1 : 0;
        atLast = nowAtLast;
    }
    EXPECT_EQ(laps, 5);
    // Five laps of 0.8 s, four returns of 0.1 s, the run-out over three cells in 0.3 s, then
    // one real second; each chained tween may start a frame late.
    EXPECT_NEAR(paidAt, 4.0 + 0.4 + 0.3 + 1.0, 0.25);
    EXPECT_LT(glm::distance(handWhenPaid, prize), 0.5f);
    EXPECT_EQ(ear.balances, (std::vector<int32_t>{30}));
    EXPECT_EQ(data::QxLocalDataMgr::GetInstance().GetGem(), 30);
    EXPECT_FALSE(IsOpen(kWheel));
    EXPECT_FALSE(Shown(kLock));
    EXPECT_EQ(finished->calls, 1);

    RunSeconds(2);
    EXPECT_EQ(ear.balances.size(), 1u);
}

// Fewer rows than the ring has cells: the cells without a row are hidden and the hand only
// visits the others.
TEST_F(PrizeWheelTest, AShortTableFillsOnlyItsCellsAndStillPays) {
    AddRewardTable(2, {{kGems, 100, 0}, {kCash, 5, 0}, {kGems, 300, kSure}});
    screens::PassLotteryDrawWindow* wheel = Open(2);
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->UsedCells(), 3);
    EXPECT_EQ(wheel->m_targetObject->Id, 3);
    for (int n = 1; n <= 8; ++n) {
        EXPECT_EQ(Widget(kWheel, ("Ring/Cell" + std::to_string(n)).c_str())->active_self(), n <= 3)
            << n;
    }
    GemEar ear;
    const std::vector<glm::vec3> shown = {CellAt(1), CellAt(2), CellAt(3)};
    ASSERT_TRUE(Tap(kWheel, "StartBtn"));
    bool offTheRing = false;
    for (int frame = 0; frame < 400 && ear.balances.empty(); ++frame) {
        driver.Step();
        if (IsOpen(kWheel)) {
            // Straight segments between shown cells only: the hand never nears a hidden one.
            offTheRing |= glm::distance(Hand(), CellAt(5)) < 60.0f;
        }
    }
    EXPECT_FALSE(offTheRing);
    EXPECT_EQ(ear.balances, (std::vector<int32_t>{300}));
}

TEST_F(PrizeWheelTest, CellsShowGemsInDecimalAndCashAsMoney) {
    AddRewardTable(3, {{kCash, 5, 1}, {kGems, 50, 1}, {kCash, 1, 1}});
    ASSERT_NE(Open(3), nullptr);
    EXPECT_EQ(Text(kWheel, "Ring/Cell1/AmountLabel"), "1.00$");
    EXPECT_EQ(Text(kWheel, "Ring/Cell2/AmountLabel"), "50");
    EXPECT_EQ(Text(kWheel, "Ring/Cell3/AmountLabel"), "0.20$");
    EXPECT_EQ(
        Widget(kWheel, "Ring/Cell2/IconSprite")->GetComponent<engine::ui::Sprite>()->spriteName(),
        std::to_string(kGems));
}

TEST_F(PrizeWheelTest, ACashPrizeClosesTheWheelWithoutPaying) {
    AddRewardTable(4, {{kCash, 5, 1}});
    ASSERT_NE(Open(4), nullptr);
    GemEar ear;
    ASSERT_TRUE(Tap(kWheel, "StartBtn"));
    ASSERT_TRUE(RunUntil([&] { return !IsOpen(kWheel); }));
    EXPECT_TRUE(ear.balances.empty());
    EXPECT_EQ(data::QxLocalDataMgr::GetInstance().GetGem(), 0);
    EXPECT_EQ(finished->calls, 1);
    EXPECT_FALSE(Shown(kLock));
}

TEST_F(PrizeWheelTest, AFailedAdvertLeavesTheWheelStillAndClosable) {
    AddRewardTable(1, EightCellsThirdWins());
    ASSERT_NE(Open(1), nullptr);
    platform::QxSdkMgr::SetOffDeviceAds(platform::OffDeviceAds::Fail);
    const glm::vec3 hand = Hand();
    ASSERT_TRUE(Tap(kWheel, "StartBtn"));
    RunSeconds(1);
    EXPECT_FALSE(Shown(kLock));
    EXPECT_EQ(Hand(), hand);
    ASSERT_TRUE(Tap(kWheel, "CloseBtn"));
    driver.Step();
    EXPECT_FALSE(IsOpen(kWheel));
    EXPECT_EQ(finished->calls, 1);
}

TEST_F(PrizeWheelTest, AnUnknownTableLeavesAnEmptyWheelThatDoesNotSpin) {
    AddRewardTable(1, EightCellsThirdWins());
    screens::PassLotteryDrawWindow* wheel = Open(9);
    ASSERT_NE(wheel, nullptr);
    EXPECT_FALSE(wheel->m_targetObject.has_value());
    EXPECT_FALSE(Widget(kWheel, "Ring/Cell1")->active_self());
    ASSERT_TRUE(Tap(kWheel, "StartBtn"));
    RunSeconds(1);
    EXPECT_FALSE(Shown(kLock));
    EXPECT_TRUE(IsOpen(kWheel));
}

}  // namespace
}  // namespace screens_test
