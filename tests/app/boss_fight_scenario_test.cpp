#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/events/messenger.h"
#include "core/windows/qx_ui_window_mgr.h"
#include "data/qx_game_const.h"
#include "data/qx_local_data_mgr.h"
#include "data/qx_local_game_data_mgr.h"
#include "play/level/game_mgr.h"
#include "screens/reward/qx_complete_window.h"
#include "tests/app/headless_game_test.h"

// A normal level played through the headless driver as a player would: the first touch, the
// run, the fight at the boss by tapping its overlay, the flight along the finish road, the
// settlement and its claim; a death in the fight revived by an advertisement; and a death
// followed by the restart of the level.
namespace app_test {
namespace {

using app::ScriptOutcome;
using core::QxMacro;
using core::QxWindowID;

class BossFightScenarioTest : public HeadlessGameTest {
  protected:
    BossFightScenarioTest() : HeadlessGameTest("qx_boss_fight_") {}
    void TearDown() override {
        data::QxGameConst::CurrRate = 0;
        HeadlessGameTest::TearDown();
    }
    data::QxLocalDataMgr& Progress() { return data::QxLocalDataMgr::GetInstance(); }
    // The settled total the shown settlement window offers.
    int32_t SettledTotal() const {
        auto* window = dynamic_cast<screens::QxCompleteWindow*>(
            core::QxUIWindowMgr::SharedInstance()->GetWindow(
                static_cast<int>(QxWindowID::E_WINDOW_ID_COMPLTE_WINDOW)));
        return window != nullptr ? window->m_total : -1;
    }

    static constexpr const char* kToTheBoss = R"(until-window 250 10
tap 250 TouchBtn
until BATTLE_START 60
until-window 254 2
)";
    static constexpr const char* kWinTheFight = R"(tap-until BOSS_LAST_STRAW 254 ClickGo 0.1 60
until GAME_FINISH 30
until-window 252 5
)";
    static constexpr const char* kClaimTwice = R"(tap 252 ClaimBtn
try-tap 252 ClaimBtn
until GAME_RESET 10
try-tap 252 ClaimBtn
wait 0.5
)";
};

// Level 1 from a fresh save to the settlement: a win pays, one claim credits the settled gems
// once, the level ends once, the saved level is 2 and level 2 is built.
TEST_F(BossFightScenarioTest, LevelOneFromTheFirstTouchToTheSettlement) {
    const int32_t gems = Progress().GetGem();
    Play(std::string(kToTheBoss) + kWinTheFight);
    EXPECT_GT(data::QxGameConst::CurrRate, 0.0f);
    const int32_t total = SettledTotal();
    EXPECT_GT(total, 0);  // a first win pays
    Play(kClaimTwice);

    EXPECT_EQ(Count("FLY_START"), 1);
    EXPECT_EQ(Count("FLY_END"), 1);
    EXPECT_EQ(Count("ADD_GEM"), 1);
    EXPECT_EQ(Progress().GetGem(), gems + total);
    EXPECT_EQ(Count("GAME_RESET"), 1);
    EXPECT_EQ(Progress().GetLevel(), 2);
    EXPECT_EQ(Count("GENERATE_MAP_FINISH"), 2);
    ASSERT_NE(play::GameMgr::Instance()->m_currLvInfo, nullptr);
    EXPECT_EQ(play::GameMgr::Instance()->m_currLvInfo->mLv(), 2);
    EXPECT_FALSE(core::Messenger::HasListeners(QxMacro::CLIK_BATTLE));
}

// A player who does not tap dies in the fight; the failure window's advertisement revives it
// and the fight goes on to the finish and the settlement.
TEST_F(BossFightScenarioTest, ADeathInTheFightIsRevivedByAnAdvertisement) {
    Play(std::string(kToTheBoss) + R"(until-window 253 60
ads succeed
tap 253 Adbtn
until GAME_FINISH 30
until-window 252 5
)");
    EXPECT_EQ(Count("BOSS_LAST_STRAW"), 1);
    Play(kClaimTwice);
    EXPECT_EQ(Count("ADD_GEM"), 1);
    EXPECT_EQ(Progress().GetLevel(), 2);
}

// A death followed by the restart rebuilds the same level; the next fight hears each tap once
// and is won.
TEST_F(BossFightScenarioTest, ADeathFollowedByTheRestartPlaysTheSameLevelAgain) {
    Play(std::string(kToTheBoss) + R"(until-window 253 60
wait 9.5
tap 253 ResetBtn
wait 0.2
)");
    EXPECT_EQ(Count("GAME_RESET"), 1);
    EXPECT_EQ(Progress().GetLevel(), 1);
    EXPECT_EQ(Count("GENERATE_MAP_FINISH"), 2);
    EXPECT_FALSE(core::Messenger::HasListeners(QxMacro::CLIK_BATTLE));

    const int attacks_before = Count("PLAYER_ATTACK");
    Play(std::string(kToTheBoss) + kWinTheFight);
    // The boss falls after as many hits as a first fight needs.
    const int hp = std::stoi(data::QxLocalGameDataMgr::GetInstance().GetConfig("NormalBossHp"));
    const int damage = std::stoi(data::QxLocalGameDataMgr::GetInstance().GetConfig("PlayerAct"));
    EXPECT_EQ(Count("PLAYER_ATTACK") - attacks_before, (hp + damage - 1) / damage - 1);
    Play(kClaimTwice);
    EXPECT_EQ(Progress().GetLevel(), 2);
}

}  // namespace
}  // namespace app_test
