#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/click_listener.h"
#include "engine/ui/progress_bar.h"
#include "reward_screen_fixture.h"
#include "screens/battle/qx_battle_time_window.h"
#include "screens/battle/qx_big_boss_window.h"

namespace reward_test {
namespace {

using core::Messenger;
using core::QxMacro;
using data::QxGameConst;
using play::TriType;
using screens::QxBattleTimeWindow;

constexpr QxWindowID kBigBoss = QxWindowID::E_WINDOW_ID_BIG_BOSS_BATTLE_WINDOW;
constexpr QxWindowID kTimed = QxWindowID::E_WINDOW_ID_BATTLE_TIME_WINDOW;

// What the overlays send.
struct OverlayEar {
    int taps = 0;
    int time_outs = 0;
    std::vector<glm::vec2> drags;
    void OnTap() { ++taps; }
    void OnTimeOut() { ++time_outs; }
    void OnDrag(glm::vec2 d) { drags.push_back(d); }
    OverlayEar() {
        Messenger::AddListener<QxMacro::CLIK_BATTLE>(this, &OverlayEar::OnTap);
        Messenger::AddListener<QxMacro::BATTLE_TIME_OUT>(this, &OverlayEar::OnTimeOut);
        Messenger::AddListener<QxMacro::DRAG_DODGE>(this, &OverlayEar::OnDrag);
    }
    ~OverlayEar() {
        Messenger::RemoveListener<QxMacro::CLIK_BATTLE>(this, &OverlayEar::OnTap);
        Messenger::RemoveListener<QxMacro::BATTLE_TIME_OUT>(this, &OverlayEar::OnTimeOut);
        Messenger::RemoveListener<QxMacro::DRAG_DODGE>(this, &OverlayEar::OnDrag);
    }
};

class TimedBattleScreensTest : public RewardScreenTest {
  protected:
    void TearDown() override {
        QxGameConst::CurrRate = 0;
        QxGameConst::CurrGetGem = 0;
        RewardScreenTest::TearDown();
    }
    float Bar(QxWindowID id, const char* path) const {
        engine::SceneObject* o = Widget(id, path);
        auto* bar = o != nullptr ? o->GetComponent<engine::ui::ProgressBar>() : nullptr;
        return bar != nullptr ? bar->value() : -1.0f;
    }
    float HandX() const {
        return Widget(kBigBoss, "DodgeSlide/SlideHand")->transform().local_position().x;
    }
    // One drag step of `dx` pixels on the tap area, and the lift of the finger.
    void DragStep(float dx) {
        engine::SceneObject* area = Widget(kBigBoss, "ClickGo");
        engine::ui::ClickListener::Get(*area)->on_drag(*area, glm::vec2(dx, 0));
    }
    void Lift() {
        engine::SceneObject* area = Widget(kBigBoss, "ClickGo");
        engine::ui::ClickListener::Get(*area)->on_drag_end(*area);
    }
    QxBattleTimeWindow* OpenTimed(TriType type) {
        return dynamic_cast<QxBattleTimeWindow*>(core::QxUIWindowMgr::CreateWindow(kTimed, {type}));
    }

    OverlayEar ear_;
};

// --- the big-boss overlay ------------------------------------------------------------------

TEST_F(TimedBattleScreensTest, BigBossOverlaySetsItsBarsAndSweepsTheHandBothWays) {
    Start();
    ASSERT_NE(core::QxUIWindowMgr::CreateWindow(kBigBoss, {0.5f, 1.0f}), nullptr);
    EXPECT_EQ(Text(kBigBoss, "LvLabel"), "Level 1");
    EXPECT_FLOAT_EQ(Bar(kBigBoss, "HeroHpSlider"), 0.5f);
    EXPECT_FLOAT_EQ(Bar(kBigBoss, "BossHpSlider"), 1.0f);
    // The bar shows its value through its fill: the hero's is half of the track.
    engine::SceneObject* track = Widget(kBigBoss, "HeroHpSlider");
    engine::SceneObject* fill = Widget(kBigBoss, "HeroHpSlider/Foreground");
    ASSERT_NE(track, nullptr);
    ASSERT_NE(fill, nullptr);
    EXPECT_FLOAT_EQ(fill->GetComponent<engine::ui::Widget>()->width,
                    0.5f * track->GetComponent<engine::ui::ProgressBar>()->full_width);
    EXPECT_FALSE(Visible(kBigBoss, "BattleClick"));
    EXPECT_TRUE(Visible(kBigBoss, "DodgeSlide"));
    RunSeconds(0.4);
    EXPECT_LT(HandX(), -10.0f);
    RunSeconds(0.8);  // arrived at -200, back to the centre, now on its way to +200
    EXPECT_GT(HandX(), 10.0f);
    ASSERT_TRUE(Tap(kBigBoss, "ClickGo"));
    EXPECT_EQ(ear_.taps, 1);
    Messenger::Broadcast<QxMacro::HERO_HP>(0.25f);
    RunSeconds(0.6);
    EXPECT_FLOAT_EQ(Bar(kBigBoss, "HeroHpSlider"), 0.25f);
}

// Drag steps pass on until a dodge starts; the rest of that swipe is ignored and the next one
// counts. The player's events switch the hints.
TEST_F(TimedBattleScreensTest, BigBossOverlayIgnoresTheRestOfASwipeThatDodged) {
    Start();
    ASSERT_NE(core::QxUIWindowMgr::CreateWindow(kBigBoss, {1.0f, 1.0f}), nullptr);
    DragStep(5);
    DragStep(6);
    Messenger::Broadcast<QxMacro::END_DODGE>();
    EXPECT_FALSE(Visible(kBigBoss, "DodgeSlide"));
    EXPECT_FLOAT_EQ(HandX(), 0.0f);
    RunSeconds(0.3);
    EXPECT_FLOAT_EQ(HandX(), 0.0f);  // the sweep was stopped
    DragStep(7);
    Lift();
    DragStep(-8);
    ASSERT_EQ(ear_.drags.size(), 3u);
    EXPECT_EQ(ear_.drags.back(), glm::vec2(-8, 0));

    Messenger::Broadcast<QxMacro::START_DODGE>();
    EXPECT_TRUE(Visible(kBigBoss, "DodgeSlide"));
    RunSeconds(0.3);
    EXPECT_LT(HandX(), -10.0f);
    Messenger::Broadcast<QxMacro::BIG_BOSS_CLICK>();
    EXPECT_TRUE(Visible(kBigBoss, "BattleClick"));
    EXPECT_FALSE(Visible(kBigBoss, "DodgeSlide"));
    Messenger::Broadcast<QxMacro::STOP_BATTLE_CLICK>();
    EXPECT_FALSE(Visible(kBigBoss, "BattleClick"));
}

// --- the timed phase -----------------------------------------------------------------------

struct RateCase {
    const char* name;
    float x;
    int32_t seconds;
    TriType target;
    float step;
};

class TimedRateTest : public ::testing::TestWithParam<RateCase> {};

// The step is rounded to a tenth with halves to the even tenth; no length gives no step
// instead of a non-finite one.
TEST_P(TimedRateTest, TheStepIsRoundedToATenthHalvesToEven) {
    const RateCase& c = GetParam();
    EXPECT_FLOAT_EQ(QxBattleTimeWindow::EachRate(c.x, c.seconds, c.target), c.step);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimedRateTest,
    ::testing::Values(RateCase{"BoxQuarterGoesDown", 3.0f, 5, TriType::Box, 0.2f},
                      RateCase{"BoxAboveAQuarterGoesUp", 3.5f, 5, TriType::Box, 0.3f},
                      RateCase{"BigBossHalvesTheShare", 6.0f, 5, TriType::BigBoss, 0.2f},
                      RateCase{"JustBelowAHalf", 29.999998f, 5, TriType::Box, 2.5f},
                      RateCase{"NoLength", 3.0f, 0, TriType::Box, 0.0f},
                      RateCase{"NegativeLength", 3.0f, -2, TriType::Box, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// One opening: #0 at once, every BATTLE_HURT raises CurrRate by the step, and the time bar
// empties after "boxBonusTime" seconds with one BATTLE_TIME_OUT. Hits after Close do not count.
TEST_F(TimedBattleScreensTest, TimedPhaseCountsHitsAndTimesOutOnce) {
    AddSetting("boxBonusTime", "5");
    Start();
    QxGameConst::CurrGetGem = 37;
    QxGameConst::CurrRate = 9;
    QxBattleTimeWindow* timed = OpenTimed(TriType::Box);
    ASSERT_NE(timed, nullptr);
    EXPECT_EQ(timed->m_outTime, 5);
    timed->m_eachRate = 0.2f;  // the step of x = 3, whatever this test's tables give
    EXPECT_EQ(Text(kTimed, "RateLabel"), "#0");
    EXPECT_EQ(Text(kTimed, "GemLabel"), "37");
    EXPECT_FLOAT_EQ(Bar(kTimed, "TimeProgressBar"), 1.0f);
    Messenger::Broadcast<QxMacro::BATTLE_HURT>();
    EXPECT_EQ(Text(kTimed, "RateLabel"), "#0.2");
    for (int i = 0; i < 9; ++i) {
        Messenger::Broadcast<QxMacro::BATTLE_HURT>();
    }
    EXPECT_EQ(Text(kTimed, "RateLabel"), "#2.0");
    EXPECT_NEAR(QxGameConst::CurrRate, 2.0f, 1e-5f);
    ASSERT_TRUE(Tap(kTimed, "ClickGo"));
    EXPECT_EQ(ear_.taps, 1);

    RunSeconds(2.5);
    EXPECT_NEAR(Bar(kTimed, "TimeProgressBar"), 0.5f, 0.02f);
    EXPECT_EQ(ear_.time_outs, 0);
    RunSeconds(2.6);
    EXPECT_EQ(ear_.time_outs, 1);
    RunSeconds(3);
    EXPECT_EQ(ear_.time_outs, 1);
    EXPECT_NEAR(Widget(kTimed, "RateLabel")->transform().local_scale().x, 0.8f, 1e-4f);

    timed->Close();
    Messenger::Broadcast<QxMacro::BATTLE_HURT>();
    EXPECT_NEAR(QxGameConst::CurrRate, 2.0f, 1e-5f);
}

// A second opening restarts the phase: one time-out from the new bar, and hits are counted
// once each (a single subscription).
TEST_F(TimedBattleScreensTest, TimedPhaseOpenedTwiceCountsOnceAndTimesOutOnce) {
    AddSetting("bossBonusTime", "2");
    Start();
    QxBattleTimeWindow* timed = OpenTimed(TriType::BigBoss);
    ASSERT_NE(timed, nullptr);
    RunSeconds(1);
    timed->Open({TriType::BigBoss});
    timed->m_eachRate = 0.5f;
    Messenger::Broadcast<QxMacro::BATTLE_HURT>();
    EXPECT_FLOAT_EQ(QxGameConst::CurrRate, 0.5f);
    RunSeconds(1.5);
    EXPECT_EQ(ear_.time_outs, 0);
    RunSeconds(1);
    EXPECT_EQ(ear_.time_outs, 1);
}

// A phase covered before its end (the level rebuilt under it) never times out later.
TEST_F(TimedBattleScreensTest, TimedPhaseClosedBeforeItsEndNeverTimesOut) {
    AddSetting("boxBonusTime", "2");
    Start();
    QxBattleTimeWindow* timed = OpenTimed(TriType::Box);
    ASSERT_NE(timed, nullptr);
    RunSeconds(1);
    ASSERT_NE(core::QxUIWindowMgr::CreateWindow(QxWindowID::E_WINDOW_ID_BIG_BOSS_BATTLE_WINDOW,
                                                {1.0f, 1.0f}),
              nullptr);  // a newer normal window covers the phase
    EXPECT_FALSE(Shown(kTimed));
    RunSeconds(3);
    EXPECT_EQ(ear_.time_outs, 0);
}

// A missing length (0 seconds) gives no non-finite step: the phase ends at once, step 0.
TEST_F(TimedBattleScreensTest, TimedPhaseWithoutALengthEndsAtOnceWithoutAStep) {
    Start();
    QxBattleTimeWindow* timed = OpenTimed(TriType::Box);
    ASSERT_NE(timed, nullptr);
    EXPECT_EQ(timed->m_outTime, 0);
    EXPECT_EQ(timed->m_eachRate, 0.0f);
    RunSeconds(0.1);
    EXPECT_EQ(ear_.time_outs, 1);
    Messenger::Broadcast<QxMacro::BATTLE_HURT>();
    EXPECT_EQ(QxGameConst::CurrRate, 0.0f);
    EXPECT_EQ(Text(kTimed, "RateLabel"), "#0.0");
}

}  // namespace
}  // namespace reward_test
