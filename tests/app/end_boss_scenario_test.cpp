#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/events/messenger.h"
#include "core/windows/qx_ui_window_mgr.h"
#include "data/qx_game_const.h"
#include "data/qx_local_data_mgr.h"
#include "data/qx_local_game_data_mgr.h"
#include "play/level/game_mgr.h"
#include "screens/battle/qx_battle_time_window.h"
#include "screens/reward/qx_complete_window.h"
#include "tests/app/fight_scripts.h"
#include "tests/app/headless_game_test.h"

// The box and the big-boss levels played through the headless driver as a player would: the
// first touch, the run, the timed tapping phase, the finishing attack and the settlement; at
// the big boss the swipes that dodge its slams, timed from its aims, and a slam that is not
// dodged.
namespace app_test {
namespace {

using app::ScriptOutcome;
using core::QxWindowID;

class EndBossScenarioTest : public HeadlessGameTest {
  protected:
    EndBossScenarioTest() : HeadlessGameTest("qx_end_boss_") {}
    void TearDown() override {
        data::QxGameConst::CurrRate = 0;
        HeadlessGameTest::TearDown();
    }
    data::QxLocalDataMgr& Progress() { return data::QxLocalDataMgr::GetInstance(); }
    // Restarts the program on a save whose current level is `level`.
    void BootAtLevel(int32_t level) {
        while (Progress().GetLevel() < level) {
            Progress().LevelUp();
        }
        Boot();
        ASSERT_EQ(Progress().GetLevel(), level);
    }
    // The frame times of every broadcast of `event`.
    std::vector<double> Times(const char* event) const {
        std::vector<double> times;
        for (const nlohmann::json& line : Trace()) {
            if (line.value("event", "") == event) {
                times.push_back(line["t"].get<double>());
            }
        }
        return times;
    }
    template <class W>
    W* Window(QxWindowID id) const {
        return dynamic_cast<W*>(
            core::QxUIWindowMgr::SharedInstance()->GetWindow(static_cast<int>(id)));
    }
    int32_t Config(const char* key) const {
        return std::stoi(data::QxLocalGameDataMgr::GetInstance().GetConfig(key));
    }

    // After the loading bar: the level of `type` is built.
    void ReachMainScreen(LocalDataProto::LevelType type) {
        Play("until-window 250 10\n");
        ASSERT_NE(play::GameMgr::Instance()->m_currLvInfo, nullptr);
        ASSERT_EQ(play::GameMgr::Instance()->m_currLvInfo->mLeType(), type);
    }

    static constexpr const char* kToTheBoss = R"(tap 250 TouchBtn
until BATTLE_START 60
)";
};

// Level 5 (a box): taps during the bonus time, one time-out, the finishing attack and the
// settlement 5 s later, whose multiplier is the hits times the step.
TEST_F(EndBossScenarioTest, ABoxLevelIsTappedUntilItsTimeRunsOutThenFinished) {
    BootAtLevel(5);
    ReachMainScreen(LocalDataProto::LevelType::Box);
    Play(std::string(kToTheBoss) + kBoxFightScript);
    EXPECT_EQ(Count("BATTLE_TIME_OUT"), 1);
    const std::vector<double> opened = Times("BATTLE_START");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NEAR(Times("BATTLE_TIME_OUT").at(0) - opened[0], Config("boxBonusTime"), 0.1);
    auto* timed = Window<screens::QxBattleTimeWindow>(QxWindowID::E_WINDOW_ID_BATTLE_TIME_WINDOW);
    ASSERT_NE(timed, nullptr);
    const int hits = Count("BATTLE_HURT");
    EXPECT_GT(hits, 10);
    EXPECT_GT(timed->m_eachRate, 0.0f);
    EXPECT_NEAR(data::QxGameConst::CurrRate, hits * timed->m_eachRate, 1e-3);
    auto* settlement = Window<screens::QxCompleteWindow>(QxWindowID::E_WINDOW_ID_COMPLTE_WINDOW);
    ASSERT_NE(settlement, nullptr);
    EXPECT_GT(settlement->m_total, 0);
}

// Level 3 (the big boss): each slam dodged by a swipe 0.25 s after the boss starts to aim (from
// the arrival, then from START_DODGE),
// the dizzy boss hit until it stamps, a slam not dodged that hurts the player (who swipes away
// once it has got up, before the boss aims again), the emptying
// blow that paralyses it, the timed phase, the finishing attack and the settlement.
TEST_F(EndBossScenarioTest, ABigBossLevelIsDodgedHitParalysedAndFinished) {
    BootAtLevel(3);
    ReachMainScreen(LocalDataProto::LevelType::Boss);
    // The first slam lands 0.2 s after the arrival, when the boss has turned to aim.
    Play(std::string(kToTheBoss) + kBigBossFightScript);
    const int32_t player_hp = Config("PlayerHp");
    // Five slams dodged, one that hurt by the boss's damage.
    EXPECT_EQ(Count("END_DODGE"), 6);
    ASSERT_EQ(Count("HERO_HP"), 1);
    EXPECT_EQ(Count("BIG_BOSS_CLICK"), 2);
    EXPECT_EQ(Count("STOP_BATTLE_CLICK"), 1);
    EXPECT_EQ(Count("BATTLE_TIME_OUT"), 1);
    const std::vector<double> hurt_at = Times("HERO_HP");
    EXPECT_GT(hurt_at[0], Times("STOP_BATTLE_CLICK").at(0));
    for (const nlohmann::json& line : Trace()) {
        if (line.value("event", "") == "HERO_HP") {
            EXPECT_FLOAT_EQ(line["args"][0].get<float>(),
                            1.0f - static_cast<float>(Config("BigBossAct")) / player_hp);
        }
    }
    // The boss's hp fell to 0 with the player's hits, and only then the taps were counted.
    const std::vector<double> boss_hp = Times("BOSS_HP");
    const int32_t hits_to_empty =
        (Config("BigBossHp") + Config("PlayerAct") - 1) / Config("PlayerAct");
    EXPECT_EQ(static_cast<int32_t>(boss_hp.size()), hits_to_empty);
    EXPECT_GT(Count("BATTLE_HURT"), 0);
    EXPECT_GT(Times("BATTLE_HURT").at(0), boss_hp.back());
    EXPECT_NEAR(Times("BATTLE_TIME_OUT").at(0) - boss_hp.back(), Config("bossBonusTime"), 0.1);
    auto* timed = Window<screens::QxBattleTimeWindow>(QxWindowID::E_WINDOW_ID_BATTLE_TIME_WINDOW);
    ASSERT_NE(timed, nullptr);
    EXPECT_NEAR(data::QxGameConst::CurrRate, Count("BATTLE_HURT") * timed->m_eachRate, 1e-3);
    auto* settlement = Window<screens::QxCompleteWindow>(QxWindowID::E_WINDOW_ID_COMPLTE_WINDOW);
    ASSERT_NE(settlement, nullptr);
    // The fight ends in well under a minute.
    EXPECT_LT(Times("BATTLE_TIME_OUT").at(0) - Times("BATTLE_START").at(0), 45.0);
}

}  // namespace
}  // namespace app_test
