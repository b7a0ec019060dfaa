#include <cstdint>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "data/qx_game_const.h"
#include "data/qx_local_data_mgr.h"
#include "play/level/game_mgr.h"
#include "tests/app/headless_game_test.h"

// What the fight on level 1 pays, played through the headless driver as a player would: the
// power bar the tapping fills, the flight it buys along the finish road and the multiplier the
// settlement applies. The shipped tuning must reward the fight: faster tapping and higher
// upgrades never pay less, and a steady fight pays more than the landing alone.
namespace app_test {
namespace {

struct Outcome {
    float bar = 0;         // the power bar when the boss took off
    float multiplier = 0;  // the settlement's multiplier
};

class FightPayTest : public HeadlessGameTest {
  protected:
    FightPayTest() : HeadlessGameTest("qx_fight_pay_") {}
    void TearDown() override {
        data::QxGameConst::CurrRate = 0;
        HeadlessGameTest::TearDown();
    }

    // Raises a fresh save's upgrades to `power` and `rate`, then fights level 1
    // tapping the attack button every `period` seconds until the settlement opens.
    Outcome Fight(double period, int32_t power = 1, int32_t rate = 1) {
        // Each fight on a fresh save: a restart finishes the settlement the last one opened,
        // so one save never plays level 1 twice.
        game_.reset();
        std::filesystem::remove_all(dir_);
        Boot();
        data::QxLocalDataMgr& progress = data::QxLocalDataMgr::GetInstance();
        while (progress.GetPower() < power) {
            progress.SetPowerUp();
        }
        while (progress.GetRateLv() < rate) {
            progress.SetRateUp();
        }
        Boot();
        data::QxGameConst::CurrRate = 0;
        Play(
            "until-window 250 10\ntap 250 TouchBtn\nuntil BATTLE_START 60\nuntil-window 254 2\n"
            "tap-until BOSS_LAST_STRAW 254 ClickGo " +
            std::to_string(period) + " 90\nuntil FLY_START 10\n");
        Outcome out;
        out.bar = play::GameMgr::Instance()->PowerRate();
        Play("until-window 252 30\n");
        out.multiplier = data::QxGameConst::CurrRate;
        return out;
    }
};

TEST_F(FightPayTest, ASteadyFirstFightFillsTheBarAndPaysMoreThanTheLanding) {
    const Outcome steady = Fight(0.1);
    EXPECT_GT(steady.bar, 0.7f);
    EXPECT_GT(steady.multiplier, 1.0f);
    EXPECT_GT(Count("FLY_END"), 0);
}

// Tapping every 0.5 s, 0.25 s and as fast as the attacks allow, on a fresh save.
TEST_F(FightPayTest, FasterTappingNeverPaysLess) {
    const Outcome slow = Fight(0.5);
    const Outcome medium = Fight(0.25);
    const Outcome fast = Fight(0.1);
    EXPECT_LT(slow.bar, medium.bar);
    EXPECT_LT(medium.bar, fast.bar);
    EXPECT_LE(slow.multiplier, medium.multiplier);
    EXPECT_LE(medium.multiplier, fast.multiplier);
    EXPECT_LT(slow.multiplier, fast.multiplier) << "the tapping shows in the pay";
}

// The same steady fight at rising power levels, the rate upgrade kept ahead so that it does
// not cap the flight; then the rate upgrade alone raised past a power level it capped.
TEST_F(FightPayTest, HigherUpgradesNeverPayLess) {
    const float first = Fight(0.1, 1, 12).multiplier;
    float last = first;
    for (int32_t power : {3, 6, 10}) {
        const float multiplier = Fight(0.1, power, 12).multiplier;
        EXPECT_GE(multiplier, last) << "power level " << power;
        last = multiplier;
    }
    EXPECT_GT(last, first + 0.5f) << "nine power upgrades show in the pay";
}

TEST_F(FightPayTest, TheRateUpgradeLiftsTheCapOnTheFlight) {
    // At power 10 the rate level 1 caps the flight.
    const float capped = Fight(0.1, 10, 1).multiplier;
    const float lifted = Fight(0.1, 10, 8).multiplier;
    EXPECT_GT(lifted, capped);
}

}  // namespace
}  // namespace app_test
