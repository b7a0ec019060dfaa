#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/events/messenger.h"
#include "data/qx_game_const.h"
#include "data/qx_local_data_mgr.h"
#include "play/level/game_mgr.h"
#include "tests/app/headless_game_test.h"

// The end of a normal level in the real program, driven by scripts as a player would: the
// landing's GAME_FINISH, the settlement the level manager opens, the claim, the coin burst,
// the end of the level and the next level built; and a program killed during the settlement.
namespace {

using core::QxMacro;
using data::QxGameConst;

class SettlementScenarioTest : public app_test::HeadlessGameTest {
  protected:
    SettlementScenarioTest() : HeadlessGameTest("qx_settlement_scenario_") {}
    void TearDown() override {
        QxGameConst::CurrRate = 0;
        HeadlessGameTest::TearDown();
    }
    data::QxLocalDataMgr& Progress() { return data::QxLocalDataMgr::GetInstance(); }
    // The run is over as the landing ends it: the counters of the run and the multiplier.
    void Land(float rate, int32_t gems, int32_t persons) {
        Play("until INITIALIZE_FINISH 10");
        QxGameConst::CurrRate = rate;
        QxGameConst::CurrGetGem = gems;
        QxGameConst::CurrGetPerson = persons;
        QxGameConst::CurrGetKey = 0;
        core::Messenger::Broadcast<QxMacro::GAME_FINISH>();
    }
};

// The claim credits exactly the settled gems once; a second tap finds the buttons covered by
// the coin burst and, once the burst is over, the window gone; the level ends once, the saved
// level is 2 and level 2 is built.
TEST_F(SettlementScenarioTest, AClaimCreditsTheSettledGemsOnceAndBuildsTheNextLevel) {
    const int32_t gems = Progress().GetGem();
    ASSERT_EQ(Progress().GetLevel(), 1);
    Land(1.5f, 10, 4);  // 1.5 x 14 = 21
    Play(R"(until-window 252 5
tap 252 ClaimBtn
try-tap 252 ClaimBtn
try-tap 252 ClaimDoubleBtn
until GAME_RESET 10
try-tap 252 ClaimBtn
wait 1
)");
    EXPECT_EQ(Progress().GetGem(), gems + 21);
    EXPECT_EQ(Count("ADD_GEM"), 1);
    EXPECT_EQ(Count("GAME_RESET"), 1);
    EXPECT_EQ(Count("GENERATE_MAP_FINISH"), 2);  // level 1 at start-up, level 2 at the reset
    EXPECT_EQ(Progress().GetLevel(), 2);
    ASSERT_NE(play::GameMgr::Instance(), nullptr);
    ASSERT_NE(play::GameMgr::Instance()->m_currLvInfo, nullptr);
    EXPECT_EQ(play::GameMgr::Instance()->m_currLvInfo->mLv(), 2);
    EXPECT_EQ(Notes().size(), 3u);  // the three later taps found nothing to press

    Boot();
    EXPECT_EQ(Progress().GetLevel(), 2);
    EXPECT_EQ(Progress().GetGem(), gems + 21);
}

// The program is killed right after the gems were credited, before the chain ends the level:
// the save holds the gems, and the next start ends the level without paying them again.
TEST_F(SettlementScenarioTest, KillingTheProgramDuringTheSettlementKeepsTheCreditedGems) {
    const int32_t gems = Progress().GetGem();
    Land(1.0f, 7, 0);
    Play(R"(until-window 252 5
tap 252 ClaimBtn
until ADD_GEM 5
)");
    EXPECT_EQ(Count("GAME_RESET"), 0);
    game_.reset();  // killed: nothing after the credit runs

    Boot();
    EXPECT_EQ(Progress().GetGem(), gems + 7);
    EXPECT_EQ(Progress().GetLevel(), 2);
    Boot();
    EXPECT_EQ(Progress().GetGem(), gems + 7);
    EXPECT_EQ(Progress().GetLevel(), 2);
}

}  // namespace
