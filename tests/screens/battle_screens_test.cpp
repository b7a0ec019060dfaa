/*
 * Drives the battle overlay, the failure screen and the settlement window by taps and broadcasts,
 * with a stub standing in for the level, and checks labels, saved progress and events sent. A test
 * starts the game before it opens a window, taps widgets by their path and lets time run before it
 * looks at results that take frames to arrive. The figures of a run reach the settlement through
 * the static counters of QxGameConst, so they have to be set before the window is created.
 * Listener objects record what is broadcast, and held advertisements let a test choose when and
 * how a result comes in.
 */
#include <any>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/progress_bar.h"
#include "play/battle/fight_host.h"
#include "reward_screen_fixture.h"
#include "screens/battle/qx_battle_failed_window.h"
#include "screens/battle/qx_battle_window.h"
#include "screens/reward/qx_complete_window.h"

namespace reward_test {
namespace {

using core::Messenger;
using core::QxMacro;
using data::QxGameConst;
using ::testing::ElementsAre;

constexpr QxWindowID kBattle = QxWindowID::E_WINODW_ID_BATTLE_WINDOW;
constexpr QxWindowID kFailed = QxWindowID::E_WINDOW_ID_BATTLE_FAILED_WINDOW;
constexpr QxWindowID kComplete = QxWindowID::E_WINDOW_ID_COMPLTE_WINDOW;
constexpr QxWindowID kFly = QxWindowID::E_WINDOW_ID_GOLD_FLY_WINDOW;

// The level around the screens: counts the ends of the level, which raise the saved level and
// reset, as the level manager's does.
class LevelStub : public play::FightHost {
  public:
    // Tests wait for this to leave 0 and then check that it stopped at 1, or that it is still 0
    // when another window has taken over the chain.
    int finished = 0;
    LocalDataProto::LevelType GetLevelType() const override {
        return LocalDataProto::LevelType::Empty;
    }
    std::vector<play::QxTriggerBase*> BurstTriggers() const override { return {}; }
    play::QxCharacterBase* EndTarget() const override { return nullptr; }
    float CurrPower() const override { return 0; }
    float MaxPower() const override { return 1; }
    void StopPowerDecay() override {}
    void PowerMax() override {}
    void SettlementProcess(float) override {}
    engine::SceneObject* FinishFollow() override { return nullptr; }
    float FinishRate() const override { return 0; }
    engine::SceneObject* FinishEffect() override { return nullptr; }
    // The reset goes out after the level is raised, so a listener that reads the saved level
    // during GAME_RESET finds the new one, for example 2 after a claim on level 1.
    void FinishLevel() override {
        ++finished;
        data::QxLocalDataMgr::GetInstance().LevelUp();
        Messenger::Broadcast<QxMacro::GAME_RESET>();
    }
};

// Counts the events the overlays send.
struct OverlayEar {
    int taps = 0;
    int resets = 0;
    void OnTap() { ++taps; }
    void OnReset() { ++resets; }
    // The listeners are registered under this object's own address, and the destructor removes the
    // same two pairs. Without that, a broadcast in a later test would call into a destroyed
    // object.
    OverlayEar() {
        Messenger::AddListener<QxMacro::CLIK_BATTLE>(this, &OverlayEar::OnTap);
        Messenger::AddListener<QxMacro::GAME_RESET>(this, &OverlayEar::OnReset);
    }
    ~OverlayEar() {
        Messenger::RemoveListener<QxMacro::CLIK_BATTLE>(this, &OverlayEar::OnTap);
        Messenger::RemoveListener<QxMacro::GAME_RESET>(this, &OverlayEar::OnReset);
    }
};

// Shared ground for the overlay, failure and settlement tests: installs the stub as the fight host
// and gives helpers to open a settlement and to read windows and bars.
class BattleScreensTest : public RewardScreenTest {
  protected:
    // The base is set up first and the host installed last. Start is left to the tests, because
    // some of them add configuration before it.
    void SetUp() override {
        RewardScreenTest::SetUp();
        play::FightHost::Install(&level_);
    }
    // Undoes SetUp in reverse order. The host is a pointer to a member of this fixture, so it must
    // be uninstalled before the fixture dies; the rate and the counters are static and would
    // otherwise carry over into the next test.
    void TearDown() override {
        play::FightHost::UninstallIf(&level_);
        QxGameConst::CurrRate = 0;
        QxGameConst::ResetRunCounters();
        RewardScreenTest::TearDown();
    }
    // False both for a window the manager does not hold and for one that is held but inactive,
    // itself or through a parent, so a test need not know whether closing destroys or hides it.
    bool Open(QxWindowID id) const {
        core::QxBaseWindow* w = mgr->GetWindow(static_cast<int>(id));
        return w != nullptr && w->object().active_in_hierarchy();
    }
    // The settlement of a run with these counters.
    screens::QxCompleteWindow* Settle(float rate, int32_t gems, int32_t persons, int32_t keys) {
        // The counters are written before CreateWindow because the window takes its figures from
        // them as it opens; by the time this returns, gems, persons and keys are back at 0.
        QxGameConst::CurrRate = rate;
        QxGameConst::CurrGetGem = gems;
        QxGameConst::CurrGetPerson = persons;
        QxGameConst::CurrGetKey = keys;
        // Null when the window could not be created or is of another type, so callers assert on
        // the result before using it.
        return dynamic_cast<screens::QxCompleteWindow*>(
            core::QxUIWindowMgr::CreateWindow(kComplete));
    }
    // Gives -1 when the widget or its bar is missing. The values compared in these tests lie
    // between 0 and 1, so a wrong path fails the comparison instead of crashing.
    float Bar(QxWindowID id, const char* path) const {
        engine::SceneObject* o = Widget(id, path);
        auto* bar = o != nullptr ? o->GetComponent<engine::ui::ProgressBar>() : nullptr;
        return bar != nullptr ? bar->value() : -1.0f;
    }

    LevelStub level_;
    ProgressEar progress_;
    OverlayEar overlay_;
};

// --- the normal-boss overlay ---------------------------------------------------------------

TEST_F(BattleScreensTest, TheOverlayPassesTapsOnAndItsBarsFollowTheFight) {
    Start();
    // The two arguments are the starting shares of the hero's and the boss's health, in that
    // order. The power bar gets no argument and starts at 0.
    ASSERT_NE(core::QxUIWindowMgr::CreateWindow(kBattle, {0.75f, 1.0f}), nullptr);
    EXPECT_EQ(Text(kBattle, "LvLabel"), "Level 1");
    EXPECT_FLOAT_EQ(Bar(kBattle, "HeroHpSlider"), 0.75f);
    EXPECT_FLOAT_EQ(Bar(kBattle, "BossHpSlider"), 1.0f);
    EXPECT_FLOAT_EQ(Bar(kBattle, "PowerSlider"), 0.0f);
    // Each bar shows its value through its fill: the hero's is three quarters of the track.
    engine::SceneObject* track = Widget(kBattle, "HeroHpSlider");
    engine::SceneObject* fill = Widget(kBattle, "HeroHpSlider/Foreground");
    ASSERT_NE(track, nullptr);
    ASSERT_NE(fill, nullptr);
    // Checks the drawn width as well as the stored value: a bar could hold 0.75 and still be drawn
    // full.
    EXPECT_FLOAT_EQ(fill->GetComponent<engine::ui::Widget>()->width,
                    0.75f * track->GetComponent<engine::ui::ProgressBar>()->full_width);

    // The overlay itself handles nothing here; two taps have to come out as two CLIK_BATTLE
    // events, with none swallowed or merged.
    ASSERT_TRUE(Tap(kBattle, "ClickGo"));
    ASSERT_TRUE(Tap(kBattle, "ClickGo"));
    EXPECT_EQ(overlay_.taps, 2);

    Messenger::Broadcast<QxMacro::HERO_HP>(0.25f);
    Messenger::Broadcast<QxMacro::BATTLE_POWER_CHANGE>(0.5f);
    // The bars glide to a new value instead of jumping. At 0.2 seconds the hero's bar must lie
    // strictly between 0.75 and 0.25, and at 0.6 seconds in all it must have arrived.
    RunSeconds(0.2);
    EXPECT_GT(Bar(kBattle, "HeroHpSlider"), 0.25f);  // still on its way
    EXPECT_LT(Bar(kBattle, "HeroHpSlider"), 0.75f);
    RunSeconds(0.4);
    EXPECT_FLOAT_EQ(Bar(kBattle, "HeroHpSlider"), 0.25f);
    EXPECT_FLOAT_EQ(Bar(kBattle, "PowerSlider"), 0.5f);
}

// --- the failure screen --------------------------------------------------------------------

struct Revive : engine::Component {
    int calls = 0;
    void Call() { ++calls; }
};

// Adds a started game and a component that counts revivals, which the failure window calls through
// the callback it is given.
class FailedScreenTest : public BattleScreensTest {
  protected:
    void SetUp() override {
        BattleScreensTest::SetUp();
        Start();
        revive = scene.CreateObject("Player")->AddComponent<Revive>();
    }
    // Returns void because the ASSERT macros leave the function with a plain return. A failure in
    // here ends this helper but not the calling test.
    void OpenFailed(int32_t seconds) {
        ASSERT_NE(
            core::QxUIWindowMgr::CreateWindow(kFailed, {engine::Callback<>(revive, &Revive::Call),
                                                        std::string("Defeat the boss"), seconds}),
            nullptr);
    }
    Revive* revive = nullptr;
};

TEST_F(FailedScreenTest, TheCountdownRunsInWholeSecondsThenOffersTheRestart) {
    OpenFailed(3);
    EXPECT_EQ(Text(kFailed, "Adbtn/AdLabel"), "Defeat the boss");
    // The first reading is taken before any time passes, then one after each of three seconds,
    // which makes four entries. The label disappears at the end of the count rather than showing
    // 0.
    std::vector<std::string> seen{Text(kFailed, "TimeLabel")};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Visible(kFailed, "Adbtn"));
        EXPECT_FALSE(Visible(kFailed, "ResetBtn"));
        RunSeconds(1.0);
        seen.push_back(Visible(kFailed, "TimeLabel") ? Text(kFailed, "TimeLabel") : "hidden");
    }
    EXPECT_THAT(seen, ElementsAre("3", "2", "1", "hidden"));
    EXPECT_TRUE(Visible(kFailed, "ResetBtn"));

    ASSERT_TRUE(Tap(kFailed, "ResetBtn"));
    // The reset must have been broadcast by the time the tap returns, whereas the window is given
    // one more step to close.
    EXPECT_EQ(overlay_.resets, 1);
    EXPECT_EQ(revive->calls, 0);
    driver.Step();
    EXPECT_FALSE(Open(kFailed));
}

TEST_F(FailedScreenTest, ARewardedAdvertisementRevivesOnceAndAFailedOneChangesNothing) {
    HoldAdverts();
    OpenFailed(9);
    ASSERT_TRUE(Tap(kFailed, "Adbtn"));
    ASSERT_TRUE(Tap(kFailed, "Adbtn"));  // pending: asks for no second one
    EXPECT_EQ(AdvertsAsked(), 1);
    // An advertisement that earned nothing also ends the pending state: the window stays open and
    // the next tap can ask again.
    FinishAdvert(false);
    EXPECT_EQ(revive->calls, 0);
    EXPECT_TRUE(Open(kFailed));

    ASSERT_TRUE(Tap(kFailed, "Adbtn"));
    FinishAdvert(true);
    EXPECT_EQ(revive->calls, 1);
    driver.Step();
    EXPECT_FALSE(Open(kFailed));
    // One more result after the window has gone must find nothing left to call, so the count stays
    // at 1.
    FinishAdvert(true);
    EXPECT_EQ(revive->calls, 1);
}

// A result that arrives after the level was reset (or the window closed) revives nothing.
TEST_F(FailedScreenTest, AnAdvertisementResultAfterAResetIsDropped) {
    HoldAdverts();
    OpenFailed(9);
    ASSERT_TRUE(Tap(kFailed, "Adbtn"));
    // The reset is broadcast directly, without the restart button, as it would be if the level
    // ended for some other reason while the advertisement was running.
    Messenger::Broadcast<QxMacro::GAME_RESET>();
    FinishAdvert(true);
    EXPECT_EQ(revive->calls, 0);

    // The same again with the window closed by hand and no reset sent, so closing alone has to be
    // enough to drop the result.
    OpenFailed(9);
    ASSERT_TRUE(Tap(kFailed, "Adbtn"));
    mgr->GetWindow(static_cast<int>(kFailed))->CloseWindow();
    FinishAdvert(true);
    EXPECT_EQ(revive->calls, 0);
}

// --- the settlement ------------------------------------------------------------------------

struct TotalCase {
    // Becomes the last part of the generated test name, so it has to be unique and made of letters
    // and digits.
    const char* name;
    float rate;
    int32_t gems;
    int32_t persons;
    const char* total;
    const char* doubled;
    const char* rate_text;
};

class SettlementTotalTest : public BattleScreensTest,
                            public ::testing::WithParamInterface<TotalCase> {};

// Gems and persons weigh the same: 2.5 x (3 + 4) = 17.5 is cut to 17. The doubled amount is twice
// the cut total, 34, and not 2 x 17.5 = 35.
TEST_P(SettlementTotalTest, TheTotalIsTheMultiplierTimesGemsAndPersonsTruncated) {
    Start();
    const TotalCase& c = GetParam();
    ASSERT_NE(Settle(c.rate, c.gems, c.persons, 2), nullptr);
    EXPECT_EQ(Text(kComplete, "Buttons/ClaimBtn/ClaimLabel"), c.total);
    EXPECT_EQ(Text(kComplete, "Buttons/ClaimDoubleBtn/ClaimDoubleLabel"), c.doubled);
    EXPECT_EQ(Text(kComplete, "RateLabel"), c.rate_text);
    EXPECT_EQ(Text(kComplete, "GemLabelRow/GemLabel"), "+" + std::to_string(c.gems));
    EXPECT_EQ(Text(kComplete, "PersonLabelRow/PersonLabel"), "+" + std::to_string(c.persons));
    EXPECT_EQ(Text(kComplete, "KeyLabelRow/KeyLabel"), "+2");
    // The window has taken the run's counters and cleared them, so the same run cannot be settled
    // twice, while its labels go on showing the old figures. The multiplier is left as it was.
    EXPECT_EQ(QxGameConst::CurrGetGem + QxGameConst::CurrGetPerson + QxGameConst::CurrGetKey, 0);
    EXPECT_FLOAT_EQ(QxGameConst::CurrRate, c.rate);
}

// The zero multiplier pays nothing although 10 things were collected. With 12.34 the label is
// shortened to one decimal, but the total comes from the full value: 12.34 x 1 is cut to 12 and
// doubled to 24.
INSTANTIATE_TEST_SUITE_P(Runs, SettlementTotalTest,
                         ::testing::Values(TotalCase{"TwoAndAHalf", 2.5f, 3, 4, "17", "34", "X2.5"},
                                           TotalCase{"Zero", 0.0f, 5, 5, "0", "0", "X0.0"},
                                           TotalCase{"OneDecimalShown", 12.34f, 1, 0, "12", "24",
                                                     "X12.3"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A claim credits the settled gems once; the other button and a second tap do nothing; the
// chain ends the level once and closes the window.
TEST_F(BattleScreensTest, AClaimIsTakenOnceAndEndsTheLevelOnce) {
    // The 5 gems held beforehand make the first entry in the recorded gem changes and show that
    // the claim adds to the balance instead of replacing it.
    Start().AddGem(5);
    screens::QxCompleteWindow* window = Settle(1.5f, 10, 4, 0);
    ASSERT_NE(window, nullptr);
    engine::SceneObject* claim = Widget(kComplete, "Buttons/ClaimBtn");
    ASSERT_TRUE(Tap(kComplete, "Buttons/ClaimBtn"));
    // The coins burst out of the pressed button (which stands in a group of its window).
    ASSERT_NE(Widget(kFly, "GoldPos"), nullptr);
    const glm::vec3 burst = Widget(kFly, "GoldPos")->transform().Position();
    EXPECT_NEAR(burst.x, claim->transform().Position().x, 0.01f);
    EXPECT_NEAR(burst.y, claim->transform().Position().y, 0.01f);
    window->OnClaim(claim);  // a second tap (the coin burst covers the buttons for the finger)
    // Both handlers are called directly, past the touch check, so the window's own guard has to
    // refuse them.
    window->OnDoubleClaim(Widget(kComplete, "Buttons/ClaimDoubleBtn"));
    ASSERT_TRUE(RunUntil([&] { return level_.finished > 0; }));
    // The extra second gives a wrongly accepted second claim time to show up in the gems or in the
    // count of finished levels.
    RunSeconds(1);

    EXPECT_THAT(progress_.gems, ElementsAre(5, 26));  // 1.5 x 14 = 21 on top of 5, once
    EXPECT_EQ(level_.finished, 1);
    EXPECT_EQ(Saved().GetLevel(), 2);
    EXPECT_EQ(Saved().GetGem(), 26);
    EXPECT_FALSE(Open(kComplete));
    EXPECT_FALSE(Shown(kFly));
}

TEST_F(BattleScreensTest, TheDoubledClaimNeedsAnEarnedAdvertisementAndThenTakesTheChoice) {
    // The run is worth 1.0 x 6 = 6 gems, so 12 can come only from the doubled claim.
    Start();
    HoldAdverts();
    screens::QxCompleteWindow* window = Settle(1.0f, 6, 0, 0);
    ASSERT_TRUE(Tap(kComplete, "Buttons/ClaimDoubleBtn"));
    ASSERT_TRUE(Tap(kComplete, "Buttons/ClaimBtn"));  // while the advertisement is pending: nothing
    FinishAdvert(false);
    RunSeconds(1);
    EXPECT_TRUE(progress_.gems.empty());
    EXPECT_FALSE(Shown(kFly));

    // The failed advertisement has freed the choice again, so the same button may ask for another
    // one.
    ASSERT_TRUE(Tap(kComplete, "Buttons/ClaimDoubleBtn"));
    FinishAdvert(true);
    // The earned double claim has settled the choice. If this plain claim were still accepted, the
    // gems would be recorded a second time, 6 above the 12.
    window->OnClaim(Widget(kComplete, "Buttons/ClaimBtn"));
    ASSERT_TRUE(RunUntil([&] { return level_.finished > 0; }));
    EXPECT_THAT(progress_.gems, ElementsAre(12));
    EXPECT_EQ(level_.finished, 1);
}

TEST_F(BattleScreensTest, AnAdvertisementResultAfterTheSettlementClosedIsDropped) {
    Start();
    HoldAdverts();
    ASSERT_NE(Settle(1.0f, 6, 0, 0), nullptr);
    ASSERT_TRUE(Tap(kComplete, "Buttons/ClaimDoubleBtn"));
    mgr->GetWindow(static_cast<int>(kComplete))->CloseWindow();
    // Lets the closing run its course before the late result arrives; the result then has no
    // settlement to pay out.
    driver.Step();
    FinishAdvert(true);
    RunSeconds(1);
    EXPECT_TRUE(progress_.gems.empty());
    EXPECT_FALSE(Shown(kFly));
}

// The run's keys are stored; with three held the chest draw opens and ends the level later.
TEST_F(BattleScreensTest, ThreeKeysAfterTheClaimOpenTheChestDraw) {
    // Two stored keys and one from the run make the three that the chest draw needs.
    Start().AddKey(2);
    ASSERT_NE(Settle(1.0f, 1, 0, 1), nullptr);
    ASSERT_TRUE(Tap(kComplete, "Buttons/ClaimBtn"));
    ASSERT_TRUE(RunUntil([&] { return Open(QxWindowID::E_WINDOW_ID_LOTTERY_DRAW_WINDOW); }));
    EXPECT_EQ(Progress().KeyAmount(), 3);
    EXPECT_EQ(level_.finished, 0);
}

// An item whose unlock completes with this level is unlocked and shown.
TEST_F(BattleScreensTest, TheLevelThatCompletesAnItemUnlocksIt) {
    // The configuration is filled before Start so that the game begins with item 1002 as the one
    // to unlock, over levels 1 to 2. The list takes over ownership of the row, so it must not be
    // used after the move.
    auto row = std::make_unique<ldp::QxLocalLevelItemInfo>();
    row->set_mItemId(1002);
    row->set_mMinLevel(1);
    row->set_mMaxLevel(2);
    info_->mLevelItemInfoList().push_back(std::move(row));
    AddShopItem(1002, ldp::ItemType::Skin);
    Start();
    data::ItemUnLockData* unlock = Progress().GetItemUnLockData();
    ASSERT_NE(unlock, nullptr);
    const int32_t max = unlock->MaxProgress;
    ASSERT_GE(max, 1);
    // One step short of the end: settling this level adds the missing step, which brings the label
    // to 100%. The check above keeps the value from falling below 0.
    unlock->CurrentProgress = max - 1;
    ASSERT_NE(Settle(1.0f, 1, 0, 0), nullptr);
    // The label is read after 0.6 seconds, which gives the progress display time to reach its end
    // value.
    RunSeconds(0.6);
    EXPECT_EQ(Text(kComplete, "ProgressLabel"), "100%");
    EXPECT_EQ(SpriteName(kComplete, "ItemIcon"), "1002");

    ASSERT_TRUE(Tap(kComplete, "Buttons/ClaimBtn"));
    ASSERT_TRUE(RunUntil([&] { return Open(QxWindowID::E_WINDOW_ID_GET_ITEM_WINDOW); }));
    EXPECT_TRUE(Progress().IsUnLockItem(1002));
    EXPECT_EQ(level_.finished, 0);  // the item-unlock window continues the chain
}

}  // namespace
}  // namespace reward_test
