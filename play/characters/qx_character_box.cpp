/*
 * Keeps the box moving between two states: a hit takes off hp and enters Hurt, and the end of the
 * hurt clip leads back to Battle. The time-out listener lasts from OnStart to DestroyObj.
 */
#include "play/characters/qx_character_box.h"

#include "core/events/messenger.h"
#include "engine/camera/impulse_source.h"
#include "play/camera_rig/qx_camera_controller.h"
#include "play/timeline/character_anim_name.h"

namespace play {

using core::Messenger;
using core::QxMacro;

void QxCharacterBox::OnStart() {
    m_initHp = m_currHp = kBoxHp;
    SwitchState(ActStateType::Battle);
    Messenger::AddListener<QxMacro::BATTLE_TIME_OUT>(this, &QxCharacterBox::OnBattleTimeOut);
}

void QxCharacterBox::DestroyObj() {
    QxCharacterBase::DestroyObj();
    Messenger::RemoveListener<QxMacro::BATTLE_TIME_OUT>(this, &QxCharacterBox::OnBattleTimeOut);
}

void QxCharacterBox::OnBattleEnter() {
    m_characterAnimator->PlayAnimatorOnce(CharacterAnimName::Idle, {}, false, 1.0f);
}

void QxCharacterBox::Hurt() {
    if (QxCameraController* cameras = QxCameraController::Instance()) {
        if (engine::ImpulseSource* impulse = cameras->m_impulseSource.Get()) {
            impulse->GenerateImpulse();
        }
    }
    // Taken before the switch, so the hp is already reduced when OnHurtEnter broadcasts the hit.
    QxCharacterBase::OnBloodLoss();
    SwitchState(ActStateType::Hurt);
}

void QxCharacterBox::OnHurtEnter() {
    Messenger::Broadcast<QxMacro::BATTLE_HURT>();
    m_characterAnimator->PlayAnimatorOnce(CharacterAnimName::Box_Hurt,
                                          {this, &QxCharacterBox::OnBoxFinishHurt}, false, 1.0f);
}

void QxCharacterBox::OnBoxFinishHurt() {
    // The state may have changed while the clip played; only a box still in Hurt goes back.
    if (IsState(ActStateType::Hurt)) {
        SwitchState(ActStateType::Battle);
    }
}

void QxCharacterBox::OnBattleTimeOut() {
    m_currHp = 0;
}

}  // namespace play
