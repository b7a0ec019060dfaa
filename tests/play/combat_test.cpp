#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "play/characters/qx_character_base.h"
#include "play/timeline/character_anim_name.h"
#include "tests/play/level_fixture.h"
#include "tests/play/state_names.h"

namespace play_test {
namespace {

using play::ActStateType;
using play::QxCharacterBase;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Notes, at the end of every frame and whenever the test asks, each change of a character's
// state or hit points with the real time at which it was seen.
class FightWatch : public engine::Component {
  public:
    struct Change {
        double time;
        std::string who;
        std::string what;
    };
    struct Watched {
        std::string who;
        engine::Handle<QxCharacterBase> character;
        ActStateType state = ActStateType::Empty;
        int32_t hp = -1;
    };

    void Watch(std::string who, QxCharacterBase* character) {
        watched.push_back({std::move(who), engine::HandleOf(character)});
        Sample();
    }
    void Sample() {
        const double now = scene().clock().real_time_since_startup;
        for (Watched& w : watched) {
            QxCharacterBase* c = w.character.Get();
            if (c == nullptr) {
                continue;
            }
            if (c->CurrentStateType() != w.state) {
                w.state = c->CurrentStateType();
                changes.push_back({now, w.who, StateName(w.state)});
            }
            if (c->m_currHp != w.hp) {
                w.hp = c->m_currHp;
                changes.push_back({now, w.who, "hp " + std::to_string(w.hp)});
            }
        }
    }
    // The "what" of every change of `who`, in order.
    std::vector<std::string> Of(const std::string& who) const {
        std::vector<std::string> out;
        for (const Change& c : changes) {
            if (c.who == who) {
                out.push_back(c.what);
            }
        }
        return out;
    }
    // The times of the changes of `who` to `what`, in order.
    std::vector<double> When(const std::string& who, const std::string& what) const {
        std::vector<double> out;
        for (const Change& c : changes) {
            if (c.who == who && c.what == what) {
                out.push_back(c.time);
            }
        }
        return out;
    }

    std::vector<Watched> watched;
    std::vector<Change> changes;

  private:
    void LateUpdate() override { Sample(); }
};

// The player (a character wearing the shipped normal weapon model) against a plain character
// wearing the shipped normal boss's model, with the shipped attack rows.
class CombatTest : public LevelFixture {
  protected:
    CombatTest() {
        engine::SceneObject* player_object = scene.CreateObject("Player");
        player = player_object->AddComponent<QxCharacterBase>();
        engine::SceneObject* model = Instantiate("Facade/Weapons/Normal/2001", player_object);
        // As the player's model change does: the model's animator, hit effect and attack row.
        player->m_characterAnimator->Init(model);
        player->HurtEff.Set(model->FindChild("Zr_Eff_Act"));
        player->m_attackInfo = RowOf(*player);
        // The boss template's own character class has its own start; this one is the base.
        engine::SceneObject* shipped = Instantiate("Character/CharacterBoss");
        engine::SceneObject* boss_object = scene.CreateObject("Boss");
        shipped->FindChild("NormalBoss")->SetParent(boss_object);
        scene.DestroyImmediate(shipped);
        boss = boss_object->AddComponent<QxCharacterBase>();
        boss->m_attackInfo = RowOf(*boss);
        watch = scene.CreateObject("watch")->AddComponent<FightWatch>();
    }

    static std::shared_ptr<const LocalDataProto::QxAttackPointInfo> RowOf(QxCharacterBase& c) {
        return data::QxLocalGameDataMgr::GetInstance().GetAttackInfoList(
            c.m_characterAnimator->Modle()->name());
    }
    static float Delay(const QxCharacterBase& c, const std::string& attack) {
        for (const auto& row : c.m_attackInfo->mAttackInfoList()) {
            if (row->mAttackName() == attack) {
                return row->mDelayTime();
            }
        }
        ADD_FAILURE() << "no attack row " << attack;
        return 0;
    }
    static float Length(const QxCharacterBase& c, const std::string& clip) {
        return c.m_characterAnimator->GetAnimationLength(clip);
    }

    // Sets the fighters' numbers, rebuilds them as a level reset does and starts the fight.
    void StartFight(int32_t player_hp, int32_t player_damage, int32_t boss_hp,
                    int32_t boss_damage) {
        player->m_initHp = player_hp;
        player->m_damage = player_damage;
        boss->m_initHp = boss_hp;
        boss->m_damage = boss_damage;
        core::Messenger::Broadcast<core::QxMacro::GAME_RESET>();
        watch->Watch("player", player);
        watch->Watch("boss", boss);
        player->StartBattle(boss);
        boss->StartBattle(player);
        player->m_canAttack = true;
        watch->Sample();
    }
    // Taps before every frame (the attack starts whenever it is allowed) until `done` holds.
    template <class Done>
    void TapUntil(Done done, double limit_seconds = 20) {
        for (double end = Now() + limit_seconds; !done() && Now() < end;) {
            player->Attack();
            watch->Sample();
            driver.Step();
        }
    }

    // Runs frames without tapping until `done` holds.
    template <class Done>
    void RunUntil(Done done, double limit_seconds = 20) {
        for (double end = Now() + limit_seconds; !done() && Now() < end;) {
            driver.Step();
        }
    }

    QxCharacterBase* player = nullptr;
    QxCharacterBase* boss = nullptr;
    FightWatch* watch = nullptr;
};

// `later` follows `earlier` by `delay` as the virtual clock can show it: at the first frame at
// which the delay has passed, at most one frame later.
void ExpectDelay(double earlier, double later, double delay, double frame) {
    EXPECT_GE(later - earlier, delay - 1e-4);
    EXPECT_LE(later - earlier, delay + frame + 1e-4);
}

TEST_F(CombatTest, TwoCharactersFightToAFinishingAttack) {
    // 20 hp against 8 damage: two normal hits (12, 4), then the finishing attack (4 - 8 <= 0).
    player->m_intervalAttack = 0.5f;  // the next attack waits for the end of the clip
    StartFight(30, 8, 20, 10);
    TapUntil([&] { return boss->IsState(ActStateType::Dead); });
    RunSeconds(2);

    EXPECT_THAT(watch->Of("player"), ElementsAre("Idle", "hp 30", "Battle", "Attack", "Battle",
                                                 "Attack", "Battle", "FatalityAttack", "Battle"));
    EXPECT_THAT(watch->Of("boss"), ElementsAre("Idle", "hp 20", "Battle", "Hurt", "hp 12", "Battle",
                                               "Hurt", "hp 4", "Battle", "Dead", "hp 0"));

    // Each attack's hit lands after its row's delay, on the real-time clock; the attack clip
    // ends after (2 - 1) x its length; the hurt clip at speed 1.6 after 0.4 x its length.
    const std::vector<double> attacks = watch->When("player", "Attack");
    const std::vector<double> fatality = watch->When("player", "FatalityAttack");
    const std::vector<double> back = watch->When("player", "Battle");
    const std::vector<double> hurt = watch->When("boss", "Hurt");
    const std::vector<double> recovered = watch->When("boss", "Battle");
    ASSERT_EQ(attacks.size(), 2u);
    ASSERT_EQ(fatality.size(), 1u);
    ASSERT_EQ(back.size(), 4u);
    ASSERT_EQ(hurt.size(), 2u);
    ASSERT_EQ(recovered.size(), 3u);
    const std::vector<std::string> clips = {"normal_1", "normal_2"};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(clips[i]);
        ExpectDelay(attacks[i], hurt[i], Delay(*player, clips[i]), Step());
        ExpectDelay(attacks[i], back[i + 1], Length(*player, clips[i]), Step());
        ExpectDelay(hurt[i], recovered[i + 1], 0.4 * Length(*boss, play::CharacterAnimName::Hurt),
                    Step());
    }
    ExpectDelay(fatality[0], watch->When("boss", "Dead")[0], Delay(*player, "normal_5"), Step());
    ExpectDelay(fatality[0], back[3], Length(*player, "normal_5"), Step());

    // Every hit shakes the camera once and vibrates the device shortly once.
    EXPECT_EQ(Impulses(), 3);
    EXPECT_THAT(Vibrations(),
                ElementsAre("VibrateOnce(30,8)", "VibrateOnce(30,8)", "VibrateOnce(30,8)"));
    EXPECT_EQ(player->m_currHp, 30);
}

TEST_F(CombatTest, TheHitShakesTheCameraVibratesAndReplaysTheEffectWhenItLands) {
    StartFight(30, 8, 100, 10);
    engine::SceneObject* effect = player->HurtEff.Get();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->transform().local_scale(), glm::vec3(1.0f));  // scaled when it wakes only
    const double start = Now();
    player->Attack();
    RunUntil([&] { return Now() - start + Step() > Delay(*player, "normal_1") - 1e-4; });
    EXPECT_EQ(Impulses(), 0);
    EXPECT_THAT(Vibrations(), IsEmpty());
    EXPECT_FALSE(effect->active_self());

    driver.Step();
    EXPECT_EQ(Impulses(), 1);
    EXPECT_THAT(Vibrations(), ElementsAre("VibrateOnce(30,8)"));
    EXPECT_EQ(boss->m_currHp, 92);
    EXPECT_TRUE(effect->active_self());
    const auto& point = player->m_attackInfo->mAttackInfoList()[0]->mAttackPoint();
    EXPECT_EQ(effect->transform().local_position(),
              glm::vec3(point->mPosX(), point->mPosY(), point->mPosZ()));
}

TEST_F(CombatTest, NormalAttacksCycleThroughTheFirstFourActions) {
    player->m_intervalAttack = 0;
    StartFight(30, 1, 1000, 10);
    std::vector<std::string> played;
    for (int attack = 0; attack < 5; ++attack) {
        TapUntil([&] { return player->IsState(ActStateType::Attack); });
        played.push_back(player->m_characterAnimator->animator()->current_state());
        RunUntil([&] { return player->IsState(ActStateType::Battle); });
    }
    player->StartBattle(boss);
    TapUntil([&] { return player->IsState(ActStateType::Attack); });
    played.push_back(player->m_characterAnimator->animator()->current_state());

    EXPECT_THAT(played, ElementsAre("normal_1", "normal_2", "normal_3", "normal_4", "normal_1",
                                    "normal_1"));
}

TEST_F(CombatTest, WhenTheFirstHitWouldKillTheAttackIsTheFinishingOne) {
    StartFight(30, 5, 5, 10);
    player->Attack();
    EXPECT_TRUE(player->IsState(ActStateType::FatalityAttack));
    EXPECT_EQ(player->m_characterAnimator->animator()->current_state(), "normal_5");
    EXPECT_EQ(boss->m_currHp, 5);  // no hit first

    RunSeconds(Delay(*player, "normal_5") + Step());
    EXPECT_TRUE(boss->IsState(ActStateType::Dead));
    EXPECT_EQ(boss->m_currHp, 0);
}

// Whether a character in a given state may be hit, and so whether its opponent's tap starts an
// attack; an attack that is refused changes nothing and keeps the attack allowed.
struct HurtCase {
    const char* name;
    ActStateType state;
    bool hit_landed;  // the boss's own attack has hit (only matters in Attack)
    bool can_hurt;
};

void PrintTo(const HurtCase& c, std::ostream* os) {
    *os << c.name;
}

class CombatCanHurt : public CombatTest, public ::testing::WithParamInterface<HurtCase> {};

TEST_P(CombatCanHurt, OnlyATargetThatCanBeHurtIsAttacked) {
    const HurtCase& c = GetParam();
    StartFight(30, 8, 100, 10);
    boss->SwitchState(c.state);
    boss->m_hitTarget = c.hit_landed;
    EXPECT_EQ(boss->CanHurt(), c.can_hurt);

    player->Attack();
    EXPECT_EQ(player->IsState(ActStateType::Attack), c.can_hurt);
    EXPECT_EQ(player->CanAttack(), !c.can_hurt);
}

INSTANTIATE_TEST_SUITE_P(
    States, CombatCanHurt,
    ::testing::Values(HurtCase{"Battle", ActStateType::Battle, true, true},
                      HurtCase{"Idle", ActStateType::Idle, true, true},
                      HurtCase{"AttackBeforeItsHit", ActStateType::Attack, false, false},
                      HurtCase{"AttackAfterItsHit", ActStateType::Attack, true, true},
                      HurtCase{"Hurt", ActStateType::Hurt, true, false},
                      HurtCase{"Dead", ActStateType::Dead, true, false},
                      HurtCase{"FatalityAttack", ActStateType::FatalityAttack, true, false}),
    [](const auto& info) { return info.param.name; });

TEST_F(CombatTest, AnAttackNeedsATargetThePermissionAndAnAttackerThatIsNotHurt) {
    StartFight(30, 8, 100, 10);
    player->m_canAttack = false;
    player->Attack();
    EXPECT_TRUE(player->IsState(ActStateType::Battle));

    player->m_canAttack = true;
    player->SwitchState(ActStateType::Hurt);
    player->Attack();
    EXPECT_TRUE(player->IsState(ActStateType::Hurt));
    EXPECT_TRUE(player->CanAttack());

    player->SwitchState(ActStateType::Battle);
    scene.DestroyImmediate(&boss->object());
    player->Attack();
    EXPECT_TRUE(player->IsState(ActStateType::Battle));
    EXPECT_TRUE(player->CanAttack());
    RunSeconds(1);
    EXPECT_EQ(Impulses(), 0);
}

TEST_F(CombatTest, ACharacterInItsFinishingAttackIgnoresHits) {
    StartFight(30, 8, 20, 10);
    boss->OnLastStraw();
    boss->Hurt();
    EXPECT_TRUE(boss->IsState(ActStateType::FatalityAttack));
    EXPECT_EQ(boss->m_currHp, 20);
    EXPECT_FALSE(boss->CanHurt());
}

TEST_F(CombatTest, WithoutAnAttackPauseAttackingIsAllowedAtTheHit) {
    player->m_intervalAttack = 0;
    StartFight(30, 8, 100, 10);
    player->Attack();
    RunSeconds(Delay(*player, "normal_1") + Step());
    EXPECT_EQ(boss->m_currHp, 92);
    EXPECT_TRUE(player->IsState(ActStateType::Attack));
    EXPECT_TRUE(player->CanAttack());
}

TEST_F(CombatTest, AHitDuringTheOwnAttackCancelsItsFinishButItsHitStillLands) {
    StartFight(30, 8, 100, 10);
    boss->m_canAttack = true;
    boss->Attack();
    ASSERT_TRUE(boss->IsState(ActStateType::Attack));
    RunSeconds(0.1);
    boss->Hurt();  // a blow from outside the attack loop, before the boss's hit
    EXPECT_EQ(boss->m_characterAnimator->PendingCallback(),
              core::TimerCallBack(boss, &QxCharacterBase::OnFinishHurt));

    RunSeconds(Delay(*boss, "normal_1"));
    EXPECT_EQ(player->m_currHp, 20);
    EXPECT_TRUE(boss->IsState(ActStateType::Battle));
}

TEST_F(CombatTest, AHitWhoseTargetIsGoneIsDropped) {
    StartFight(30, 8, 100, 10);
    player->Attack();
    scene.DestroyImmediate(&boss->object());
    RunSeconds(1);

    EXPECT_EQ(Impulses(), 0);
    EXPECT_THAT(Vibrations(), IsEmpty());
    EXPECT_FALSE(player->CanAttack());
    EXPECT_EQ(player->BattleTarget(), nullptr);
}

TEST_F(CombatTest, AHitAndAFinishWhoseAttackerIsGoneNeverCome) {
    StartFight(30, 8, 100, 10);
    player->Attack();
    scene.DestroyImmediate(&player->object());
    RunSeconds(1);

    EXPECT_EQ(boss->m_currHp, 100);
    EXPECT_TRUE(boss->IsState(ActStateType::Battle));
    EXPECT_EQ(Impulses(), 0);
}

TEST_F(CombatTest, ResetRestoresHitPointsAndIdleAndStartBattleMovesTheMachineToTheFrame) {
    StartFight(30, 8, 20, 10);
    EXPECT_FALSE(player->FixedUpdateHandle.IsAlive());
    EXPECT_TRUE(player->UpdateHandle.IsAlive());
    boss->Dead();
    EXPECT_EQ(boss->m_currHp, 12);

    core::Messenger::Broadcast<core::QxMacro::GAME_RESET>();
    EXPECT_TRUE(boss->IsState(ActStateType::Idle));
    EXPECT_EQ(boss->m_currHp, 20);
    EXPECT_FLOAT_EQ(boss->HpRate(), 1.0f);
}

}  // namespace
}  // namespace play_test
