#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "play/finish/qx_finish_segment.h"
#include "tests/play/fight_fixture.h"

namespace play_test {
namespace {

using core::Messenger;
using core::QxMacro;
using play::ActStateType;
using ::testing::ElementsAre;

class BossFightTest : public FightFixture {
  protected:
    // The events of the finishing road, in the order they came.
    std::vector<std::string> Road() const {
        std::vector<std::string> out;
        for (const std::string& e : ear.events) {
            if (e != "PLAYER_ATTACK") {
                out.push_back(e);
            }
        }
        return out;
    }
    bool Finished() const { return ear.Count("GAME_FINISH") > 0; }
};

TEST_F(BossFightTest, TheBossStartsIdleWithItsConfiguredNumbersSteppingInTheFrame) {
    EXPECT_TRUE(boss->IsState(ActStateType::Idle));
    EXPECT_EQ(boss->m_currHp, Config("NormalBossHp"));
    EXPECT_EQ(boss->m_damage, Config("NormalBossAct"));
    EXPECT_TRUE(boss->FixedUpdateHandle.IsEmpty());
    EXPECT_FALSE(boss->UpdateHandle.IsEmpty());
    EXPECT_FALSE(boss->FlyAwayEff.Get()->active_self());
    EXPECT_EQ(boss->GetPos(), boss->BossBoot.Get()->transform().Position());
}

struct IntervalCase {
    const char* name;
    float share;  // the run's completion share
    const char* key;
};

class BossIntervalTest : public BossFightTest,
                         public ::testing::WithParamInterface<IntervalCase> {};

// The first blow waits "bossFirstAttackDelayTime"; the pause between blows depends on how much
// of the level the run collected.
TEST_P(BossIntervalTest, TheFirstBlowWaitsAndTheIntervalFollowsTheCompletionShare) {
    data::QxGameConst::CompleteLevelPercent = GetParam().share;
    const double start = Now();
    player->ArriveAtBoss(boss);
    EXPECT_FLOAT_EQ(boss->m_intervalAttack,
                    core::QxUtils::ParseFloat(
                        data::QxLocalGameDataMgr::GetInstance().GetConfig(GetParam().key)));
    const float first = core::QxUtils::ParseFloat(
        data::QxLocalGameDataMgr::GetInstance().GetConfig("bossFirstAttackDelayTime"));
    RunSeconds(first - 0.05);
    EXPECT_TRUE(ear.hero_hp.empty());
    EXPECT_FALSE(boss->IsState(ActStateType::Attack));
    ASSERT_TRUE(RunUntil([&] { return !ear.hero_hp.empty(); }, 5));
    EXPECT_GE(Now() - start, first);
    EXPECT_FLOAT_EQ(ear.hero_hp.back(),
                    static_cast<float>(player->m_initHp - boss->m_damage) / player->m_initHp);
}

INSTANTIATE_TEST_SUITE_P(Shares, BossIntervalTest,
                         ::testing::Values(IntervalCase{"AtThePoint", 0.6f,
                                                        "overAttackLineAddTime"},
                                           IntervalCase{"BelowIt", 0.59f, "bossAttackInterval"}),
                         [](const auto& info) { return std::string(info.param.name); });

// With the shipped numbers and a fresh save, a player who keeps tapping beats the boss, which
// flies along the finish road, lands on a segment with a multiplier and ends the level.
TEST_F(BossFightTest, ATappingPlayerWinsAndTheBossFliesLandsAndFinishesTheLevel) {
    player->ArriveAtBoss(boss);
    EXPECT_TRUE(player->IsState(ActStateType::Battle));
    EXPECT_FALSE(player->UpdateHandle.IsEmpty());
    ASSERT_TRUE(TapUntil([&] {
        return player->IsState(ActStateType::FatalityAttack) || player->IsState(ActStateType::Dead);
    }));
    ASSERT_TRUE(player->IsState(ActStateType::FatalityAttack));
    EXPECT_TRUE(boss->IsState(ActStateType::Idle));  // stands still for the fatality
    EXPECT_FALSE(Messenger::HasListeners(QxMacro::CLIK_BATTLE));
    ASSERT_TRUE(RunUntil([&] { return Finished(); }, 30));

    EXPECT_THAT(Road(), ElementsAre("BATTLE_START", "BOSS_LAST_STRAW", "FLY_START", "FLY_END",
                                    "GAME_FINISH"));
    EXPECT_EQ(ear.Count("PLAYER_ATTACK"),
              (Config("NormalBossHp") + Config("PlayerAct") - 1) / Config("PlayerAct") - 1);
    EXPECT_FLOAT_EQ(ear.boss_hp.back(), 0.0f);
    EXPECT_GT(player->m_currHp, 0);
    EXPECT_TRUE(boss->IsState(ActStateType::Ragdoll));
    EXPECT_FALSE(boss->FlyAwayEff.Get()->active_self());
    EXPECT_EQ(boss->transform().local_scale(), glm::vec3(2.0f));
    // A first win pays: the landing carries the boss onto a segment with a multiplier.
    EXPECT_GT(data::QxGameConst::CurrRate, 0.0f);
    EXPECT_FLOAT_EQ(data::QxGameConst::CurrRate, level->road->GetEndRate());
    EXPECT_THAT(level->settlements, ElementsAre(0.5f));
    EXPECT_TRUE(level->finish_eff->active_self());
    EXPECT_FLOAT_EQ(level->finish_eff->transform().Position().z,
                    follow->transform().Position().z + 2.0f);
    EXPECT_EQ(cameras->m_currVirtualCamera.Get(), Camera(play::GameCameraType::Loosing));
}

TEST_F(BossFightTest, TheFlightMovesAFixedStepPerFrameAndEndsAtTheRoadsEnd) {
    level->power = 50;  // half the bar
    for (int i = 0; i < 20; ++i) {
        data::QxLocalDataMgr::GetInstance().SetPowerUp();
        data::QxLocalDataMgr::GetInstance().SetRateUp();
    }
    player->ArriveAtBoss(boss);
    boss->ClearHp();  // the next tap is the finishing attack
    ASSERT_TRUE(TapUntil([&] { return boss->IsState(ActStateType::Fly); }, 10));
    // At half the bar the fight buys half the power level (with the configuration's offset),
    // less the landing's 7.
    const data::QxLocalDataMgr& progress = data::QxLocalDataMgr::GetInstance();
    const int32_t bought = std::min((progress.GetPower() + data::QxGameConst::InitLv) / 2,
                                    progress.GetRateLv() + data::QxGameConst::InitLv);
    ASSERT_GT(bought, 7);
    EXPECT_FLOAT_EQ(boss->m_flyEndPos,
                    kRootZ + static_cast<float>(bought - 7) * level->road->SegmentLen());
    EXPECT_EQ(boss->m_ragdollAnim, "falldown_2");
    EXPECT_FLOAT_EQ(data::QxGameConst::FlyTime, 0.5f);
    EXPECT_TRUE(boss->FlyAwayEff.Get()->active_self());
    const float z0 = boss->transform().Position().z;
    driver.Step();
    EXPECT_NEAR(boss->transform().Position().z - z0, 0.8f, 1e-4);
    EXPECT_FLOAT_EQ(follow->transform().Position().z, boss->transform().Position().z);
    ASSERT_TRUE(RunUntil([&] { return boss->IsState(ActStateType::Ragdoll); }, 5));
    EXPECT_LE(boss->transform().Position().z, boss->m_flyEndPos);
}

// A death in the fight, then the revive: straight into the finishing attack with a full bar.
TEST_F(BossFightTest, AReviveInTheFightGoesToTheFinishingAttackWithAFullBar) {
    player->m_initHp = player->m_currHp = boss->m_damage;  // the first blow kills
    player->ArriveAtBoss(boss);
    ASSERT_TRUE(RunUntil([&] { return player->IsState(ActStateType::Dead); }, 10));
    EXPECT_EQ(player->m_currHp, 0);
    EXPECT_EQ(cameras->m_currVirtualCamera.Get(), Camera(play::GameCameraType::Dead));
    RunSeconds(3);

    player->OnDeadReset();
    EXPECT_EQ(level->power_max, 1);
    EXPECT_EQ(player->m_currHp, player->m_initHp);
    EXPECT_EQ(boss->m_currHp, 0);
    EXPECT_TRUE(player->IsState(ActStateType::FatalityAttack));
    ASSERT_TRUE(RunUntil([&] { return Finished(); }, 30));
    // A full bar with a fresh save: the longest landing.
    EXPECT_EQ(boss->m_ragdollAnim, "falldown_4");
    EXPECT_GT(data::QxGameConst::CurrRate, 0.0f);

    player->OnDeadReset();  // a second revive changes nothing
    EXPECT_TRUE(player->IsState(ActStateType::FatalityAttack));
}

// A death, then the restart: the reset leaves no tap listener behind, a revive that comes after
// it does nothing, and the next fight takes taps from one listener.
TEST_F(BossFightTest, ARestartAfterADeathLeavesNoStaleTapListener) {
    player->m_initHp = player->m_currHp = boss->m_damage;
    player->ArriveAtBoss(boss);
    ASSERT_TRUE(RunUntil([&] { return player->IsState(ActStateType::Dead); }, 10));
    EXPECT_TRUE(Messenger::HasListeners(QxMacro::CLIK_BATTLE));

    Messenger::Broadcast<QxMacro::GAME_RESET>();
    EXPECT_FALSE(Messenger::HasListeners(QxMacro::CLIK_BATTLE));
    EXPECT_TRUE(player->IsState(ActStateType::Idle));
    EXPECT_EQ(player->BattleTarget(), nullptr);
    EXPECT_TRUE(player->UpdateHandle.IsEmpty());
    EXPECT_FALSE(player->FixedUpdateHandle.IsEmpty());
    player->OnDeadReset();
    EXPECT_TRUE(player->IsState(ActStateType::Idle));

    player->ArriveAtBoss(boss);
    player->ArriveAtBoss(boss);  // even a second arrival subscribes once
    Messenger::Broadcast<QxMacro::CLIK_BATTLE>();
    EXPECT_TRUE(player->IsState(ActStateType::Attack));
    player->Reset();
    EXPECT_FALSE(Messenger::HasListeners(QxMacro::CLIK_BATTLE));
}

// On the track, with no known killer, the revive still stands the player up on the centre
// line, idle.
TEST_F(BossFightTest, AReviveOnTheTrackWithoutAKillerStandsThePlayerUp) {
    player->transform().SetPosition({1.5f, 0, 40});
    player->SwitchState(ActStateType::Dead);
    player->OnDeadReset();
    EXPECT_TRUE(player->IsState(ActStateType::Idle));
    EXPECT_EQ(player->transform().Position(), glm::vec3(0, 0, 40));
    EXPECT_EQ(cameras->m_currVirtualCamera.Get(), Camera(play::GameCameraType::Idle));
}

// Against a big boss no tap attacks at first: the player dodges, and a hurt ends in Dodge.
TEST_F(BossFightTest, AgainstABigBossThePlayerDodgesAndTapsDoNothing) {
    engine::SceneObject* big = scene.CreateObject("BigBoss");
    auto* bigBoss = big->AddComponent<play::QxCharacterBase>();
    bigBoss->EntityType_ = play::TriType::BigBoss;
    player->StartBattle(bigBoss);
    EXPECT_TRUE(player->IsState(ActStateType::Dodge));
    EXPECT_FALSE(player->CanAttack());
    EXPECT_FALSE(player->UpdateHandle.IsEmpty());
    Messenger::Broadcast<QxMacro::CLIK_BATTLE>();
    EXPECT_TRUE(player->IsState(ActStateType::Dodge));
    player->SwitchState(ActStateType::Hurt);
    player->OnFinishHurt();
    EXPECT_TRUE(player->IsState(ActStateType::Dodge));
}

}  // namespace
}  // namespace play_test
