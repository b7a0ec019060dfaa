/*
 * Runs the fight that all characters share, as a loop between two characters that hold each other
 * as battle target. Attack picks a normal or finishing attack, entering that state plays a clip,
 * and AttackRoutine waits for the moment of impact before HitToTarget hurts the opponent.
 * OnHitTarget then starts the pause that ends with m_canAttack set again, while the clip's own end
 * returns the attacker to Battle. Damage is read from the opponent, so StartBattle must be called
 * on both sides for hits to cost anything.
 */
#include "play/characters/qx_character_base.h"

#include <algorithm>
#include <utility>

#include "core/events/messenger.h"
#include "core/sound/qx_sound_mgr.h"
#include "engine/camera/impulse_source.h"
#include "engine/render/renderer.h"
#include "engine/scene_object.h"
#include "platform/sdk/qx_sdk_mgr.h"
#include "play/camera_rig/qx_camera_controller.h"
#include "play/characters/character_states.h"
#include "play/timeline/character_anim_name.h"

namespace play {

using core::Messenger;
using core::QxMacro;
using AttackRow = LocalDataProto::QxAttackPointInfo::AttackInfo;

QxCharacterBase::QxCharacterBase() = default;
QxCharacterBase::~QxCharacterBase() = default;

void QxCharacterBase::InitState() {
    AddState(ActStateType::Idle, std::make_shared<QxCharacter_IdleState>());
    AddState(ActStateType::Battle, std::make_shared<QxCharacter_BattleState>());
    AddState(ActStateType::Dead, std::make_shared<QxCharacter_DeadState>());
    AddState(ActStateType::Attack, std::make_shared<QxCharacter_AttackState>());
    AddState(ActStateType::Hurt, std::make_shared<QxCharacter_HurtState>());
    AddState(ActStateType::FatalityAttack, std::make_shared<QxCharacter_FatalityAttackState>());
    AddState(ActStateType::Empty, std::make_shared<QxCharacter_EmptyState>());
}

std::unique_ptr<QxCharacterBase::Machine> QxCharacterBase::CreateMachine() {
    return std::make_unique<Machine>(this);
}

void QxCharacterBase::OnAwake() {
    m_chracterRenderer =
        engine::HandleOf(object().GetComponentInChildren<engine::SkinnedMeshRenderer>());
    Messenger::AddListener<QxMacro::GAME_RESET>(this, &QxCharacterBase::Reset);
    Messenger::AddListener<QxMacro::GENERATE_MAP_FINISH>(this,
                                                         &QxCharacterBase::OnGenerateMapFinish);
    if (engine::SceneObject* effect = HurtEff.Get()) {
        effect->transform().SetLocalScale(glm::vec3(0.5f));
    }
    // The animator must exist before the switch to Idle below, because OnIdleEnter plays a clip
    // through it.
    m_characterAnimator = std::make_unique<CharacterAnimator>();
    m_characterAnimator->Init(&object());
    FixedUpdateHandle = core::Callback<>(m_stateMachine.get(), &Machine::SMUpdate);
    SwitchState(ActStateType::Idle);
}

void QxCharacterBase::OnUpdate() {
    UpdateHandle();
}

void QxCharacterBase::FixedUpdate() {
    FixedUpdateHandle();
}

void QxCharacterBase::LateUpdate() {
    OnLateUpdate();
}

void QxCharacterBase::DestroyObj() {
    // These removals mirror the registrations in OnAwake; a listener left behind would have the
    // messenger call a destroyed character.
    Messenger::RemoveListener<QxMacro::GAME_RESET>(this, &QxCharacterBase::Reset);
    Messenger::RemoveListener<QxMacro::GENERATE_MAP_FINISH>(this,
                                                            &QxCharacterBase::OnGenerateMapFinish);
}

glm::vec3 QxCharacterBase::GetPos() const {
    return transform().Position();
}

void QxCharacterBase::Reset() {
    m_currHp = m_initHp;
    SwitchState(ActStateType::Idle);
}

void QxCharacterBase::Dead() {
    SwitchState(ActStateType::Dead);
    OnBloodLoss();
}

bool QxCharacterBase::OnDeadTriggerEnter(engine::Collider* target) {
    (void)target;
    return true;
}

bool QxCharacterBase::OnDeadTriggerExit(engine::Collider* target) {
    (void)target;
    return true;
}

bool QxCharacterBase::CanHurt() const {
    // An attacker can be hit again once its own blow has landed: with a hit delay of 0.5 seconds
    // it is shielded at 0.3 and open at 0.6, even though the clip is still playing.
    return !(IsState(ActStateType::Dead) || (IsState(ActStateType::Attack) && !m_hitTarget) ||
             IsState(ActStateType::Hurt) || IsState(ActStateType::FatalityAttack));
}

void QxCharacterBase::StartBattle(QxCharacterBase* target) {
    m_currAction = 0;
    m_battleTarget = engine::HandleOf(target);
    // The machine moves from the fixed step to the frame update, and the fixed callback is emptied
    // so that it does not step in both.
    UpdateHandle = core::Callback<>(m_stateMachine.get(), &Machine::SMUpdate);
    FixedUpdateHandle = {};
    SwitchState(ActStateType::Battle);
}

void QxCharacterBase::Attack() {
    QxCharacterBase* target = m_battleTarget.Get();
    if (target == nullptr || !m_canAttack || !target->CanHurt() || IsState(ActStateType::Hurt)) {
        return;
    }
    // Cleared before the state change, so callers may invoke Attack every frame and still start
    // only one attack until DelayCanAttack runs.
    m_canAttack = false;
    // The target judges this with the damage of its own battle target, which is this character
    // only if its StartBattle was given this one.
    if (target->IsLastStraw()) {
        OnLastStraw();
    } else {
        SwitchState(ActStateType::Attack);
    }
}

void QxCharacterBase::OnLastStraw() {
    SwitchState(ActStateType::FatalityAttack);
}

void QxCharacterBase::Hurt() {
    // CanHurt was checked when the blow began, not now, so a target that has since started its
    // finishing attack is spared here.
    if (IsState(ActStateType::FatalityAttack)) {
        return;
    }
    // The last-straw test subtracts the damage itself, so it must come before the loss. With 10
    // points and 5 damage the first hit gives Hurt and leaves 5, the second gives Dead; taking the
    // loss first would kill on the first hit.
    SwitchState(IsLastStraw() ? ActStateType::Dead : ActStateType::Hurt);
    OnBloodLoss();
}

bool QxCharacterBase::IsLastStraw() const {
    const QxCharacterBase* target = m_battleTarget.Get();
    // Without a target the damage counts as 0, so this is true only when the hit points are
    // already used up.
    return m_currHp - (target != nullptr ? target->m_damage : 0) <= 0;
}

void QxCharacterBase::OnBloodLoss() {
    const QxCharacterBase* target = m_battleTarget.Get();
    m_currHp = std::max(0, m_currHp - (target != nullptr ? target->m_damage : 0));
}

void QxCharacterBase::OnHitTarget() {
    if (m_intervalAttack > 0) {
        core::TimerMgr::StartTimer({this, &QxCharacterBase::DelayCanAttack}, m_intervalAttack);
    } else {
        m_canAttack = true;
    }
}

float QxCharacterBase::HpRate() const {
    // The cast comes before the division, as whole numbers would turn 3 of 5 into 0 instead of
    // 0.6. Zero initial points give 0 and avoid dividing by zero.
    return m_initHp != 0 ? static_cast<float>(m_currHp) / static_cast<float>(m_initHp) : 0.0f;
}

void QxCharacterBase::OnAttackEnter() {
    m_hitTarget = false;
    // Normal attacks use indices 0 to 3, since the last of the five actions is kept for the
    // finishing attack. After index 3 the counter reaches 4 and wraps to 0; this first check also
    // catches an index set out of range elsewhere.
    if (m_currAction < 0 || m_currAction >= static_cast<int32_t>(kBattleActionCount) - 1) {
        m_currAction = 0;
    }
    PlayAttackAnimation(m_battleActions[static_cast<size_t>(m_currAction)]);
    m_currAction += 1;
    if (m_currAction >= static_cast<int32_t>(kBattleActionCount) - 1) {
        m_currAction = 0;
    }
}

void QxCharacterBase::OnFinishAttack() {
    SwitchState(ActStateType::Battle);
}

void QxCharacterBase::PlayAttackAnimation(const std::string& actName) {
    StartRoutine(AttackRoutine(actName));
}

// The name is a copy because the routine resumes after its caller has returned. The clip starts at
// once, whether or not a row is found; without a row, or with a delay of 0, it plays with no hit.
engine::Routine QxCharacterBase::AttackRoutine(std::string actName) {
    m_characterAnimator->PlayAnimatorOnce(actName, {this, &QxCharacterBase::OnFinishAttack}, true,
                                          1.0f);
    const AttackRow* row = nullptr;
    if (m_attackInfo) {
        for (const auto& entry : m_attackInfo->mAttackInfoList()) {
            if (entry && entry->mAttackName().value_or("") == actName) {
                row = entry;
                break;
            }
        }
    }
    if (row == nullptr) {
        co_return;
    }
    // The effect is placed before the wait so that it is already in position at impact; a row
    // without a point puts it at its parent's origin.
    if (engine::SceneObject* effect = HurtEff.Get()) {
        const auto& point = row->mAttackPoint();
        effect->transform().SetLocalPosition(
            point ? glm::vec3(point->mPosX(), point->mPosY(), point->mPosZ()) : glm::vec3(0.0f));
    }
    const float delay = row->mDelayTime();
    if (delay == 0) {
        co_return;
    }
    co_await engine::WaitRealSeconds(delay);
    // The attacker's state is not looked at again; a target gone meanwhile drops the hit.
    if (m_battleTarget.Get() != nullptr) {
        HitToTarget();
    }
}

void QxCharacterBase::HitToTarget() {
    if (engine::SceneObject* effect = HurtEff.Get()) {
        // An effect still active from the previous hit would not restart by being activated again,
        // so it is switched off first.
        effect->SetActive(false);
        effect->SetActive(true);
    }
    core::QxSoundMgr::PlaySE(core::UISoundEffectType::E_ATTACK, false);
    if (QxCameraController* cameras = QxCameraController::Instance()) {
        if (engine::ImpulseSource* impulse = cameras->m_impulseSource.Get()) {
            impulse->GenerateImpulse();
        }
    }
    if (platform::QxSdkMgr* sdk = platform::QxSdkMgr::Instance()) {
        sdk->Shake(platform::ShakeType::Short);
    }
    if (QxCharacterBase* target = m_battleTarget.Get()) {
        target->Hurt();
    }
    OnHitTarget();
    // From here to the end of the clip CanHurt lets the opponent strike back.
    m_hitTarget = true;
}

void QxCharacterBase::OnFatalityAttackEnter() {
    // The last action goes through the same routine as normal attacks, so its hit also depends on
    // an attack row with a delay.
    PlayAttackAnimation(m_battleActions.back());
}

void QxCharacterBase::OnHurtEnter() {
    // While Hurt lasts this character can neither attack nor be chosen for a new attack; the
    // clip's end callback brings it back to Battle.
    m_characterAnimator->PlayAnimatorOnce(CharacterAnimName::Hurt,
                                          {this, &QxCharacterBase::OnFinishHurt}, true, 1.6f);
}

void QxCharacterBase::OnFinishHurt() {
    SwitchState(ActStateType::Battle);
}

void QxCharacterBase::OnBattleEnter() {
    m_characterAnimator->PlayAnimatorLoop(CharacterAnimName::Normal_Idle, {}, true, 1.0f);
}

void QxCharacterBase::OnIdleEnter() {
    m_characterAnimator->PlayAnimatorLoop(CharacterAnimName::Idle, {}, false, 1.0f);
}

}  // namespace play
