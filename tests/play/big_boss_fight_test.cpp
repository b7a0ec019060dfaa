#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "play/characters/qx_character_big_boss.h"
#include "play/characters/qx_character_box.h"
#include "tests/play/fight_fixture.h"

namespace play_test {
namespace {

using core::Messenger;
using core::QxMacro;
using play::ActStateType;

// What the bus says about the big-boss fight and the timed phase.
struct DodgeEar {
    int start_dodge = 0;
    int end_dodge = 0;
    int big_boss_click = 0;
    int stop_battle_click = 0;
    int battle_hurt = 0;
    std::vector<float> boss_hp;
    std::vector<float> hero_hp;
    void OnStart() { ++start_dodge; }
    void OnEnd() { ++end_dodge; }
    void OnClick() { ++big_boss_click; }
    void OnStop() { ++stop_battle_click; }
    void OnHurt() { ++battle_hurt; }
    void OnBossHp(float v) { boss_hp.push_back(v); }
    void OnHeroHp(float v) { hero_hp.push_back(v); }
    DodgeEar() {
        Messenger::AddListener<QxMacro::START_DODGE>(this, &DodgeEar::OnStart);
        Messenger::AddListener<QxMacro::END_DODGE>(this, &DodgeEar::OnEnd);
        Messenger::AddListener<QxMacro::BIG_BOSS_CLICK>(this, &DodgeEar::OnClick);
        Messenger::AddListener<QxMacro::STOP_BATTLE_CLICK>(this, &DodgeEar::OnStop);
        Messenger::AddListener<QxMacro::BATTLE_HURT>(this, &DodgeEar::OnHurt);
        Messenger::AddListener<QxMacro::BOSS_HP>(this, &DodgeEar::OnBossHp);
        Messenger::AddListener<QxMacro::HERO_HP>(this, &DodgeEar::OnHeroHp);
    }
};

// A fight against the shipped big boss or box: the player wearing the weapon model of the
// level's kind with the shipped fighting numbers, three units before the boss at the birth
// point (turned to face it and scaled as the level manager places it), and the test level.
class EndBossFixture : public LevelFixture {
  protected:
    static constexpr float kBirthZ = 100.0f;

    void Build(const char* boss_template, const char* weapon, float scale) {
        data::QxLocalDataMgr::UseStore(store.get());
        data::QxLocalDataMgr::Release();
        data::QxLocalDataMgr::GetInstance();
        data::QxGameConst::CurrRate = 0.0f;
        level = scene.CreateObject("GameMgr")->AddComponent<TestLevel>();

        engine::SceneObject* player_object = scene.CreateObject("Player");
        engine::SceneObject* model = Instantiate(weapon, player_object);
        player = player_object->AddComponent<play::QxCharacterPlayerBattle>();
        player->m_characterAnimator->Init(model);
        player->HurtEff.Set(model->FindChild("Zr_Eff_Act"));
        player->m_attackInfo = data::QxLocalGameDataMgr::GetInstance().GetAttackInfoList(
            player->m_characterAnimator->Modle()->name());
        player->m_initHp = player->m_currHp = Config("PlayerHp");
        player->m_initDamage = player->m_damage = Config("PlayerAct");
        player->transform().SetPosition({0, 0, kBirthZ - 3});

        boss_object = Instantiate(boss_template);
        boss_object->transform().SetLocalRotation(glm::quat(glm::radians(glm::vec3(0, 180, 0))));
        boss_object->transform().SetLocalScale(glm::vec3(scale));
        boss_object->transform().SetPosition({0, 0, kBirthZ});
        driver.Step();  // the boss starts
    }
    ~EndBossFixture() override {
        scene.DestroyImmediate(&level->object());
        data::QxLocalDataMgr::Release();
        data::QxLocalDataMgr::UseStore(nullptr);
    }

    static int32_t Config(const char* key) {
        return core::QxUtils::ParseInt(data::QxLocalGameDataMgr::GetInstance().GetConfig(key));
    }
    template <class Done>
    bool RunUntil(Done done, double limit = 30) {
        for (const double end = Now() + limit; !done(); driver.Step()) {
            if (Now() >= end) {
                return false;
            }
        }
        return true;
    }
    // Taps before every frame until `done` holds.
    template <class Done>
    bool TapUntil(Done done, double limit = 30) {
        return RunUntil(
            [&] {
                Messenger::Broadcast<QxMacro::CLIK_BATTLE>();
                return done();
            },
            limit);
    }
    static void Swipe(float x) { Messenger::Broadcast<QxMacro::DRAG_DODGE>(glm::vec2(x, 0)); }

    std::filesystem::path folder = test_support::UniqueTempDir("qx_end_boss_test_");
    std::unique_ptr<engine::StorageDb> store = [this] {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        return engine::StorageDb::Open(folder / "save.db", nullptr);
    }();
    DodgeEar ear;
    TestLevel* level = nullptr;
    play::QxCharacterPlayerBattle* player = nullptr;
    engine::SceneObject* boss_object = nullptr;
};

class BigBossFightTest : public EndBossFixture {
  protected:
    BigBossFightTest() {
        Build("Character/CharacterBigBoss", "Facade/Weapons/Bigboss/2001", 3.5f);
        boss = boss_object->GetComponent<play::QxCharacterBigBoss>();
    }
    ~BigBossFightTest() override { std::filesystem::remove_all(folder); }

    void Arrive() {
        player->ArriveAtBoss(boss);
        ASSERT_TRUE(player->IsState(ActStateType::Dodge));
    }
    bool BossIs(ActStateType type) const { return boss->IsState(type); }
    // Waits for the next slam to start, then swipes while its dodge window is open.
    bool DodgeNextSlam(float x = 1) {
        if (!RunUntil([&] { return BossIs(ActStateType::Attack) && !boss->AlreadyHit(); })) {
            return false;
        }
        Swipe(x);
        return player->m_isDodge;
    }
    // Dodges the three slams of a cycle, then waits until the player may attack the dizzy boss.
    bool DodgeCycle() {
        for (int slam = 0; slam < 3; ++slam) {
            if (!DodgeNextSlam(slam % 2 == 0 ? 1.0f : -1.0f)) {
                return false;
            }
            RunUntil([&] { return !BossIs(ActStateType::Attack); });
        }
        return RunUntil([&] { return player->IsState(ActStateType::Battle); });
    }
    static float FlatDistance(glm::vec3 a, glm::vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

    play::QxCharacterBigBoss* boss = nullptr;
};

TEST_F(BigBossFightTest, StartsIdleWithItsConfiguredNumbersAndHiddenEffects) {
    EXPECT_TRUE(BossIs(ActStateType::Idle));
    EXPECT_EQ(boss->EntityType(), play::TriType::BigBoss);
    EXPECT_EQ(boss->m_currHp, Config("BigBossHp"));
    EXPECT_EQ(boss->m_damage, Config("BigBossAct"));
    EXPECT_FALSE(boss->UpdateHandle.IsEmpty());
    EXPECT_TRUE(boss->FixedUpdateHandle.IsEmpty());
    EXPECT_FALSE(boss->GiddinessEff.Get()->active_self());
    EXPECT_FALSE(boss->CanHurt());
}

// Three dodged slams make the boss dizzy; the marker lay where the player stood at each aim,
// no slam hurt the player, each jump kept the distance to the boss, and after landing the
// player may attack.
TEST_F(BigBossFightTest, ThreeDodgedSlamsLeadToVertigoAndTheAttack) {
    Arrive();
    const float distance = glm::distance(player->GetPos(), boss->GetPos());
    for (int slam = 0; slam < 3; ++slam) {
        SCOPED_TRACE(slam);
        const glm::vec3 stood = player->GetPos();
        ASSERT_TRUE(DodgeNextSlam());
        EXPECT_LT(FlatDistance(boss->LockTarget.Get()->transform().Position(), stood), 1e-3f);
        EXPECT_EQ(ear.end_dodge, slam + 1);
        ASSERT_TRUE(RunUntil([&] { return !BossIs(ActStateType::Attack); }));
        EXPECT_NEAR(glm::distance(player->GetPos(), boss->GetPos()), distance, 0.05f);
    }
    EXPECT_TRUE(BossIs(ActStateType::Vertigo));
    EXPECT_EQ(boss->m_attackTime, 0);
    EXPECT_TRUE(boss->GiddinessEff.Get()->active_self());
    EXPECT_EQ(ear.start_dodge, 2);  // after the first two slams the boss aimed again
    EXPECT_TRUE(ear.hero_hp.empty());
    ASSERT_TRUE(RunUntil([&] { return player->IsState(ActStateType::Battle); }));
    EXPECT_EQ(ear.big_boss_click, 1);
    EXPECT_TRUE(player->CanAttack());
}

// Before the boss is dizzy no tap attacks; a slam the player stays under hurts it by the
// boss's damage, and the hurt player returns to dodging.
TEST_F(BigBossFightTest, AMissedDodgeHurtsThePlayerAndTapsDoNothingUntilTheBossIsDizzy) {
    Arrive();
    ASSERT_TRUE(TapUntil([&] { return !ear.hero_hp.empty(); }, 5));
    EXPECT_EQ(boss->m_currHp, boss->m_initHp);
    EXPECT_FLOAT_EQ(ear.hero_hp.back(), 1.0f - static_cast<float>(boss->m_damage) /
                                                   static_cast<float>(player->m_initHp));
    EXPECT_TRUE(player->IsState(ActStateType::Hurt));
    ASSERT_TRUE(RunUntil([&] { return player->IsState(ActStateType::Dodge); }, 2));
}

// A swipe after the slam's window closed, or while a jump is under way, makes no jump; a
// swipe of x 0 jumps to the negative side.
TEST_F(BigBossFightTest, SwipesOutsideTheWindowOrDuringAJumpAreIgnored) {
    Arrive();
    ASSERT_TRUE(RunUntil([&] { return BossIs(ActStateType::Attack) && boss->AlreadyHit(); }));
    Swipe(1);
    EXPECT_EQ(ear.end_dodge, 0);
    ASSERT_TRUE(RunUntil([&] { return !ear.hero_hp.empty(); }, 2));  // the slam landed
    ASSERT_TRUE(RunUntil([&] { return BossIs(ActStateType::Battle); }, 2));
    ASSERT_TRUE(DodgeNextSlam(0));
    Swipe(1);
    EXPECT_EQ(ear.end_dodge, 1);
    // v = (0, 0, 3) turned by -1.57 is (3, 0, 0): the landing point is on the -x side.
    EXPECT_LT(player->m_moveTargetPos.x, -2.9f);
    EXPECT_NEAR(player->m_moveTargetPos.z, kBirthZ, 0.01f);
}

// Damage of "bossHpToWakeUp" of the hp ends the dizzy spell early: the boss stamps, the
// player staggers and dodges again, and the next cycle starts.
TEST_F(BigBossFightTest, EnoughDamageWakesTheBossAndThePlayerStaggers) {
    Arrive();
    ASSERT_TRUE(DodgeCycle());
    const double dizzy = Now();
    const int32_t wake = static_cast<int32_t>(std::ceil(boss->m_reductionRate * boss->m_initHp));
    ASSERT_TRUE(TapUntil([&] { return BossIs(ActStateType::StepGround); }, 10));
    EXPECT_LT(Now() - dizzy, Config("BigBossBonusTime"));
    EXPECT_GE(boss->m_hpReduction, wake);
    EXPECT_EQ(boss->m_currHp, boss->m_initHp - boss->m_hpReduction);
    EXPECT_FALSE(boss->GiddinessEff.Get()->active_self());
    ASSERT_TRUE(RunUntil([&] { return player->IsState(ActStateType::Sway); }, 2));
    ASSERT_TRUE(RunUntil([&] { return player->IsState(ActStateType::Dodge); }, 2));
    EXPECT_EQ(ear.stop_battle_click, 1);
    ASSERT_TRUE(RunUntil([&] { return BossIs(ActStateType::Attack); }, 3));
}

// Without enough damage the spell lasts "BigBossBonusTime".
TEST_F(BigBossFightTest, TheDizzySpellEndsAfterItsTime) {
    Arrive();
    ASSERT_TRUE(DodgeCycle());
    const double dizzy = Now();
    ASSERT_TRUE(RunUntil([&] { return BossIs(ActStateType::StepGround); }, 10));
    EXPECT_NEAR(Now() - dizzy, Config("BigBossBonusTime"), 0.5);
}

// The blow that empties the hp paralyses the boss (BOSS_HP 0); hits then only count as taps of
// the timed phase, the time-out sets the hp to -1, and the next attack finishes the boss with
// the settlement 6 s later.
TEST_F(BigBossFightTest, TheEmptyingBlowParalysesAndTheTimeOutLetsThePlayerFinish) {
    boss->m_initHp = boss->m_currHp = player->m_damage;
    Arrive();
    ASSERT_TRUE(DodgeCycle());
    ASSERT_TRUE(TapUntil([&] { return BossIs(ActStateType::Paralysis); }, 5));
    ASSERT_TRUE(RunUntil([&] { return !ear.boss_hp.empty(); }, 1));
    EXPECT_EQ(ear.boss_hp.back(), 0.0f);
    EXPECT_FALSE(boss->IsLastStraw());
    ASSERT_TRUE(TapUntil([&] { return ear.battle_hurt >= 3; }, 5));
    EXPECT_EQ(boss->m_currHp, 0);
    EXPECT_EQ(ear.boss_hp.size(), 1u);
    EXPECT_TRUE(level->settlements.empty());

    Messenger::Broadcast<QxMacro::BATTLE_TIME_OUT>();
    EXPECT_EQ(boss->m_currHp, -1);
    EXPECT_FALSE(boss->GiddinessEff.Get()->active_self());
    ASSERT_TRUE(TapUntil([&] { return player->IsState(ActStateType::FatalityAttack); }, 3));
    EXPECT_EQ(level->settlements, std::vector<float>{6.0f});
    // The dizzy timer, had it still been armed, does not wake a paralysed boss.
    RunSeconds(Config("BigBossBonusTime") + 1.0);
    EXPECT_TRUE(BossIs(ActStateType::Paralysis));
}

// A revive in the fight leads into the paralysis: the player in Battle at full hp.
TEST_F(BigBossFightTest, AReviveInTheFightParalysesTheBoss) {
    player->m_initHp = player->m_currHp = boss->m_damage;
    Arrive();
    ASSERT_TRUE(RunUntil([&] { return player->IsState(ActStateType::Dead); }, 5));
    player->OnDeadReset();
    EXPECT_TRUE(player->IsState(ActStateType::Battle));
    EXPECT_EQ(player->m_currHp, player->m_initHp);
    EXPECT_TRUE(BossIs(ActStateType::Paralysis));
    EXPECT_EQ(boss->m_currHp, 0);
    // The end of the slam's clip and of its "showpower" leave the paralysis as it is.
    RunSeconds(3);
    EXPECT_TRUE(BossIs(ActStateType::Paralysis));
    boss->Paralysis();  // a second call changes nothing
    Messenger::Broadcast<QxMacro::BATTLE_TIME_OUT>();
    EXPECT_TRUE(boss->IsLastStraw());
}

class BoxFightTest : public EndBossFixture {
  protected:
    BoxFightTest() {
        Build("Character/CharacterBox", "Facade/Weapons/Box/2001", 1.5f);
        box = boss_object->GetComponent<play::QxCharacterBox>();
    }
    ~BoxFightTest() override { std::filesystem::remove_all(folder); }
    play::QxCharacterBox* box = nullptr;
};

// Hits before the time-out never end the fight: each one broadcasts BATTLE_HURT; after the
// time-out the next attack is the finishing one, with the settlement 5 s later.
TEST_F(BoxFightTest, HitsCountUntilTheTimeOutThenTheNextAttackFinishes) {
    EXPECT_TRUE(box->IsState(ActStateType::Battle));
    EXPECT_TRUE(box->CanHurt());
    EXPECT_FALSE(box->FixedUpdateHandle.IsEmpty());
    player->ArriveAtBoss(box);
    EXPECT_FALSE(box->UpdateHandle.IsEmpty());
    const int impulses = Impulses();
    ASSERT_TRUE(TapUntil([&] { return ear.battle_hurt >= 10; }, 20));
    EXPECT_FALSE(player->IsState(ActStateType::FatalityAttack));
    EXPECT_EQ(box->m_currHp, play::QxCharacterBox::kBoxHp - 10 * player->m_damage);
    EXPECT_GE(Impulses() - impulses, 10);
    EXPECT_TRUE(level->settlements.empty());

    RunUntil([&] { return player->IsState(ActStateType::Battle); }, 2);
    Messenger::Broadcast<QxMacro::BATTLE_TIME_OUT>();
    EXPECT_EQ(box->m_currHp, 0);
    ASSERT_TRUE(TapUntil([&] { return player->IsState(ActStateType::FatalityAttack); }, 3));
    EXPECT_EQ(level->settlements, std::vector<float>{5.0f});
}

}  // namespace
}  // namespace play_test
