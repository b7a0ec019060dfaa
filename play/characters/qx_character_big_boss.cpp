/*
 * Runs the boss fight as a chain of state entries and callbacks: entering Battle starts an aiming
 * turn, the end of that turn enters Attack, and the end of the attack clip chooses between the
 * next aim and the dizzy spell. Tweens, timers and clips end on their own schedule, so the
 * callbacks that switch state check the current one first. Hits from the player arrive in Hurt,
 * which starts the paralysis phase before it takes off the hp. The hp, the loss within a dizzy
 * spell and the slam count carry the progress from one step to the next.
 */
#include "play/characters/qx_character_big_boss.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "core/events/messenger.h"
#include "core/timers/timer_mgr.h"
#include "core/utils/qx_utils.h"
#include "core/windows/qx_ui_window_mgr.h"
#include "data/qx_local_game_data_mgr.h"
#include "engine/scene_object.h"
#include "engine/tween/tweens.h"
#include "play/camera_rig/qx_camera_controller.h"
#include "play/characters/big_boss_states.h"
#include "play/timeline/character_anim_name.h"

namespace play {

using core::Messenger;
using core::QxMacro;

namespace {

constexpr float kAimSeconds = 0.2f;
constexpr float kMarkerGrowSeconds = 0.3f;
constexpr float kMarkerShrinkSeconds = 0.5f;
constexpr float kVertigoLookSeconds = 0.3f;

std::string Config(std::string_view key) {
    return data::QxLocalGameDataMgr::GetInstance().GetConfig(key);
}

// A reference that yields no object is skipped, so callers need not check for a missing effect.
void SetShown(const engine::ObjectRef<>& ref, bool shown) {
    if (engine::SceneObject* o = ref.Get()) {
        o->SetActive(shown);
    }
}

}  // namespace

void QxCharacterBigBoss::InitState() {
    QxCharacterBase::InitState();
    AddState(ActStateType::Vertigo, std::make_shared<QxBigBoss_VertigoState>());
    AddState(ActStateType::StepGround, std::make_shared<QxBigBoss_StepGroundState>());
    AddState(ActStateType::Paralysis, std::make_shared<QxBigBoss_ParalysisState>());
}

void QxCharacterBigBoss::OnStart() {
    // A share of the initial hp, not a number of points: with 0.25 and 1000 hp, 250 lost points
    // wake the boss in OnBloodLoss.
    m_reductionRate = static_cast<float>(core::QxUtils::ParseFloat(Config("bossHpToWakeUp")));
    m_initHp = m_currHp = core::QxUtils::ParseInt(Config("BigBossHp"));
    m_initDamage = m_damage = core::QxUtils::ParseInt(Config("BigBossAct"));
    // The machine is stepped from one handle only; with the fixed one set as well it would run
    // from both.
    FixedUpdateHandle = {};
    UpdateHandle = core::Callback<>(m_stateMachine.get(), &Machine::SMUpdate);
    SetShown(GiddinessEff, false);
    SwitchState(ActStateType::Idle);
}

void QxCharacterBigBoss::DestroyObj() {
    QxCharacterBase::DestroyObj();
    // The listener exists only during the timed phase, and OnParalysisExit may have removed it
    // already; the flag tells which.
    if (m_timeOutSubscribed) {
        Messenger::RemoveListener<QxMacro::BATTLE_TIME_OUT>(this,
                                                            &QxCharacterBigBoss::OnBattleTimeOut);
        m_timeOutSubscribed = false;
    }
    if (QxCameraController* cameras = QxCameraController::Instance()) {
        cameras->ResetTargetGroupRotate();
    }
}

void QxCharacterBigBoss::OnIdleEnter() {
    QxCharacterBase::OnIdleEnter();
    m_characterAnimator->PlayAnimatorLoop(CharacterAnimName::Normal_Idle, {}, true, 1.0f);
}

bool QxCharacterBigBoss::CanHurt() const {
    return IsState(ActStateType::Vertigo) || IsState(ActStateType::Paralysis);
}

void QxCharacterBigBoss::StartBattle(QxCharacterBase* player) {
    QxCharacterBase::StartBattle(player);
    // The attack row is found by the model's name, or by the name of the boss's own object when
    // there is no model.
    const engine::SceneObject* model = m_characterAnimator->Modle();
    m_attackInfo = data::QxLocalGameDataMgr::GetInstance().GetAttackInfoList(
        model != nullptr ? model->name() : object().name());
}

void QxCharacterBigBoss::OnBattleEnter() {
    QxCharacterBase::OnBattleEnter();
    const QxCharacterBase* player = BattleTarget();
    // Without a target no turn is started, so nothing here leads on to Attack and the boss stays
    // in Battle.
    if (player == nullptr) {
        return;
    }
    // The spot is copied once and not followed, which lets a player who moves away during the turn
    // or the slam escape it.
    m_aimPoint = player->GetPos();
    engine::tween::LookAt(object(), m_aimPoint, kAimSeconds)
        .OnComplete({this, &QxCharacterBigBoss::OnAimed});
}

void QxCharacterBigBoss::OnAimed() {
    // A boss paralysed or reset while it turned does not slam.
    if (!IsState(ActStateType::Battle)) {
        return;
    }
    if (engine::SceneObject* marker = LockTarget.Get()) {
        const engine::SceneObject* parent = marker->parent();
        // The marker takes a local position, so the world point is converted through its parent.
        // With an unrotated, unscaled parent at z 10, a point at z 12 becomes local z 2.
        marker->transform().SetLocalPosition(
            parent != nullptr ? parent->transform().InverseTransformPoint(m_aimPoint) : m_aimPoint);
        // Back to zero first, so that the marker grows from nothing even if its last shrinking was
        // cut short.
        marker->transform().SetLocalScale(glm::vec3(0.0f));
        marker->SetActive(true);
        engine::tween::Scale(*marker, glm::vec3(1.0f), kMarkerGrowSeconds);
    }
    // The attack follows even without a marker; HitToTarget then measures from m_aimPoint.
    SwitchState(ActStateType::Attack);
}

void QxCharacterBigBoss::OnAttackEnter() {
    // The flag may still be true from the slam before, so it is cleared before the clip and the
    // routine start.
    m_alreadyHit = false;
    PlayAttackAnimation(CharacterAnimName::Anger);
    StartRoutine(CloseDodgeWindow());
}

// Runs beside the attack clip: it waits out kDodgeWindow, then raises the flag, whether or not the
// slam has landed by then.
engine::Routine QxCharacterBigBoss::CloseDodgeWindow() {
    co_await engine::WaitRealSeconds(kDodgeWindow);
    m_alreadyHit = true;
}

void QxCharacterBigBoss::HitToTarget() {
    engine::SceneObject* marker = LockTarget.Get();
    // Centre of the slam in world space: the marker, or the stored aim point when there is none.
    const glm::vec3 p = marker != nullptr ? marker->transform().Position() : m_aimPoint;
    if (marker != nullptr) {
        engine::tween::Scale(*marker, glm::vec3(0.0f), kMarkerShrinkSeconds);
    }
    if (engine::SceneObject* effect = HitGroundEff.Get()) {
        // The copied local position puts the effect on the marker as long as both hang under the
        // same parent.
        effect->transform().SetLocalPosition(
            marker != nullptr ? marker->transform().local_position() : glm::vec3(0.0f));
        // Off and on again restarts an effect still active from the last slam; switching it on
        // alone would change nothing.
        effect->SetActive(false);
        effect->SetActive(true);
    }
    const QxCharacterBase* player = BattleTarget();
    if (player == nullptr) {
        return;
    }
    const glm::vec3 at = player->GetPos();
    const float dx = p.x - at.x;
    const float dz = p.z - at.z;
    // Squared distances save the root, and height is ignored. The limit is 0.1 * 0.1 = 0.01:
    // offsets of 0.06 and 0.07 give 0.0085 and hit, 0.08 and 0.08 give 0.0128 and miss.
    if (dx * dx + dz * dz < kHitRadius * kHitRadius) {
        // CloseDodgeWindow may have raised the flag by now; it is cleared before the base class
        // handles the hit.
        m_alreadyHit = false;
        QxCharacterBase::HitToTarget();
    }
}

void QxCharacterBigBoss::OnFinishAttack() {
    // An attack clip ending after the boss left its attack (a revive paralysed it) changes
    // nothing.
    if (!IsState(ActStateType::Attack) && !IsState(ActStateType::FatalityAttack)) {
        return;
    }
    const QxCharacterBase* player = BattleTarget();
    if (IsState(ActStateType::FatalityAttack) ||
        (player != nullptr && player->IsState(ActStateType::Dead))) {
        // The state does not change while this clip plays, and OnFinishShowPower relies on that to
        // go on to Idle.
        m_characterAnimator->PlayAnimatorLoop(CharacterAnimName::ShowPower,
                                              {this, &QxCharacterBigBoss::OnFinishShowPower}, false,
                                              1.0f);
        return;
    }
    // With a total of 3, counts 1 and 2 lead back to Battle; at 3 the test fails, the boss turns
    // dizzy and the count restarts from 0.
    m_attackTime += 1;
    if (m_attackTime < m_attackTote) {
        SwitchState(ActStateType::Battle);
    } else {
        SwitchState(ActStateType::Vertigo);
        m_attackTime = 0;
    }
}

void QxCharacterBigBoss::OnFinishShowPower() {
    // Only from the attack it ended: a boss paralysed meanwhile by the player's revive stays so.
    if (IsState(ActStateType::Attack) || IsState(ActStateType::FatalityAttack)) {
        SwitchState(ActStateType::Idle);
    }
}

void QxCharacterBigBoss::OnVertigoEnter() {
    SetShown(GiddinessEff, true);
    m_characterAnimator->PlayAnimatorLoop(CharacterAnimName::Stun, {}, true, 1.0f);
    if (const QxCharacterBase* player = BattleTarget()) {
        engine::tween::LookAt(object(), player->GetPos(), kVertigoLookSeconds);
    }
    // Loss is counted per dizzy spell, so damage from an earlier one does not help to end this
    // one.
    m_hpReduction = 0;
    // The spell ends through one callback from two sides: this timer, or OnBloodLoss calling it
    // early. The time is parsed as whole seconds.
    core::TimerMgr::StartTimer(
        {this, &QxCharacterBigBoss::OnVertigoTimer},
        static_cast<float>(core::QxUtils::ParseInt(Config("BigBossBonusTime"))));
    // OnVertigoTimer raises this again, but not if paralysis has cut the spell short.
    m_canAttack = false;
}

void QxCharacterBigBoss::OnVertigoTimer() {
    // Only a dizzy boss wakes: not a paralysed one, nor one reset meanwhile.
    if (!IsState(ActStateType::Vertigo)) {
        return;
    }
    m_canAttack = true;
    SwitchState(ActStateType::StepGround);
}

void QxCharacterBigBoss::OnStepGroundEnter() {
    SetShown(GiddinessEff, false);
    m_characterAnimator->PlayAnimatorOnce(CharacterAnimName::StepTheGround,
                                          {this, &QxCharacterBigBoss::OnFinishStepGround}, true,
                                          1.0f);
}

void QxCharacterBigBoss::OnFinishStepGround() {
    // A clip that ends late must not pull the boss out of a state it has entered since.
    if (IsState(ActStateType::StepGround)) {
        SwitchState(ActStateType::Battle);
    }
}

void QxCharacterBigBoss::Hurt() {
    if (IsState(ActStateType::Paralysis)) {
        // In the timed phase a hit costs no hp and is only announced; the hp waits for
        // OnBattleTimeOut.
        Messenger::Broadcast<QxMacro::BATTLE_HURT>();
        return;
    }
    const QxCharacterBase* player = BattleTarget();
    // Tests the hp this blow would leave: 20 hp against 20 damage gives 0 and paralyses. It must
    // come before OnBloodLoss, which may call OnVertigoTimer; that returns early for a paralysed
    // boss but would send a dizzy one on to StepGround.
    if (m_currHp - (player != nullptr ? player->Damage() : 0) <= 0) {
        Paralysis();
    }
    OnBloodLoss();
}

bool QxCharacterBigBoss::IsLastStraw() const {
    // OnBloodLoss stops at 0, so emptied hp alone is not enough; the -1 from OnBattleTimeOut is.
    return m_currHp < 0;
}

void QxCharacterBigBoss::OnBloodLoss() {
    const QxCharacterBase* player = BattleTarget();
    const int32_t d = player != nullptr ? player->Damage() : 0;
    m_currHp = std::max(0, m_currHp - d);
    // The full damage counts here even when the hp is clamped: 5 hp hit for 20 drops to 0, yet 20
    // is added.
    m_hpReduction += d;
    Messenger::Broadcast<QxMacro::BOSS_HP>(HpRate());
    if (m_reductionRate * static_cast<float>(m_initHp) <= static_cast<float>(m_hpReduction)) {
        // Stopped before the direct call, or the old timer could still fire and cut a later dizzy
        // spell short.
        core::TimerMgr::StopTimer({this, &QxCharacterBigBoss::OnVertigoTimer});
        OnVertigoTimer();
    }
}

void QxCharacterBigBoss::Paralysis() {
    // A second call (a revive during the phase) would open the timed overlay again.
    if (IsState(ActStateType::Paralysis)) {
        return;
    }
    SwitchState(ActStateType::Paralysis);
    if (QxCameraController* cameras = QxCameraController::Instance()) {
        // The view of the timed phase frames the paralysed boss with the player tapping it.
        QxCharacterBase* player = BattleTarget();
        // The group gets its members before the view switches to it; the player's entry is null
        // when there is no target.
        cameras->AimAtGroup(GameCameraType::BigBossDead,
                            {&object(), player != nullptr ? &player->object() : nullptr});
        cameras->ChangeView(GameCameraType::BigBossDead, nullptr);
    }
}

void QxCharacterBigBoss::OnParalysisEnter() {
    m_canAttack = false;
    m_characterAnimator->PlayAnimatorLoop(CharacterAnimName::Stun1, {}, true, 1.0f);
    core::QxUIWindowMgr::CreateWindow(core::QxWindowID::E_WINDOW_ID_BATTLE_TIME_WINDOW,
                                      {TriType::BigBoss});
    // Guards against a second registration if the state is entered again without an exit.
    if (!m_timeOutSubscribed) {
        Messenger::AddListener<QxMacro::BATTLE_TIME_OUT>(this,
                                                         &QxCharacterBigBoss::OnBattleTimeOut);
        m_timeOutSubscribed = true;
    }
}

void QxCharacterBigBoss::OnParalysisExit() {
    // Outside the phase a time-out must not reach the boss, since it would set the hp to -1.
    if (m_timeOutSubscribed) {
        Messenger::RemoveListener<QxMacro::BATTLE_TIME_OUT>(this,
                                                            &QxCharacterBigBoss::OnBattleTimeOut);
        m_timeOutSubscribed = false;
    }
}

void QxCharacterBigBoss::OnBattleTimeOut() {
    SetShown(GiddinessEff, false);
    m_currHp = -1;
}

}  // namespace play
