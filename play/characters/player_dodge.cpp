// The player's side of the big-boss fight: dodging its slams by swiping and staggering at its
// stamp.
#include <cmath>

#include <glm/geometric.hpp>

#include "core/events/messenger.h"
#include "engine/scene_object.h"
#include "engine/tween/tweens.h"
#include "play/camera_rig/qx_camera_controller.h"
#include "play/characters/player_battle_states.h"
#include "play/characters/qx_character_player_battle.h"
#include "play/timeline/character_anim_name.h"

namespace play {

using core::Messenger;
using core::QxMacro;

namespace {

// The jump's quarter turn around the boss, in radians (not quite pi / 2).
constexpr float kDodgeTurn = 1.57f;
constexpr float kLookSeconds = 0.3f;
// Positions closer than this are the same point.
constexpr float kSamePoint = 1e-5f;

void ChangeView(GameCameraType type, engine::SceneObject* target) {
    if (QxCameraController* cameras = QxCameraController::Instance()) {
        cameras->ChangeView(type, target);
    }
}

}  // namespace

void QxCharacterPlayerBattle::InitState() {
    QxCharacterBase::InitState();
    AddState(ActStateType::Dodge, std::make_shared<QxCharacter_DodgeState>());
    AddState(ActStateType::Sway, std::make_shared<QxCharacter_SwayState>());
}

// Narrows the fight's target to a big boss and gives null for any other opponent, so callers need
// only one check.
QxCharacterBase* QxCharacterPlayerBattle::BigBossTarget() const {
    QxCharacterBase* boss = BattleTarget();
    return boss != nullptr && boss->EntityType() == TriType::BigBoss ? boss : nullptr;
}

void QxCharacterPlayerBattle::OnBattleExecute() {
    // The boss's state is polled on each Execute; its stamp is what sends the player from Battle
    // into Sway.
    if (const QxCharacterBase* boss = BigBossTarget();
        boss != nullptr && boss->IsState(ActStateType::StepGround)) {
        SwitchState(ActStateType::Sway);
    }
}

void QxCharacterPlayerBattle::OnDodgeEnter() {
    // The flag keeps the listener single if Enter runs again without an Exit, and lets OnDodgeExit
    // remove only what was added.
    if (!m_dragSubscribed) {
        Messenger::AddListener<QxMacro::DRAG_DODGE>(this, &QxCharacterPlayerBattle::OnDodgeBattle);
        m_dragSubscribed = true;
    }
    m_characterAnimator->PlayAnimatorOnce(CharacterAnimName::Normal_Idle, {}, false, 1.0f);
}

void QxCharacterPlayerBattle::OnDodgeExit() {
    if (m_dragSubscribed) {
        Messenger::RemoveListener<QxMacro::DRAG_DODGE>(this,
                                                       &QxCharacterPlayerBattle::OnDodgeBattle);
        m_dragSubscribed = false;
    }
    m_isDodge = false;
}

void QxCharacterPlayerBattle::OnDodgeBattle(glm::vec2 swipe) {
    QxCharacterBase* boss = BattleTarget();
    // A swipe is dropped while an earlier dodge still counts or once the boss's blow has already
    // hit.
    if (boss == nullptr || m_isDodge || boss->AlreadyHit()) {
        return;
    }
    Messenger::Broadcast<QxMacro::END_DODGE>();
    ChangeView(GameCameraType::DodgeBattle, &object());
    // Stays set after the landing. OnDodgeExecute clears it when the boss is back in Battle, so
    // there is one dodge to a round.
    m_isDodge = true;
    const glm::vec3 bossPos = boss->GetPos();
    const glm::vec3 v = bossPos - transform().Position();
    const float theta = swipe.x > 0 ? kDodgeTurn : -kDodgeTurn;
    // Turns the vector to the boss about the vertical axis. With the player at the origin and the
    // boss at z 10, a swipe to the right gives about (-10, 0, 0), so the landing point is about
    // (10, 0, 10): the same distance, a quarter of the circle on. A swipe.x of 0 counts as left.
    const glm::vec3 turned(v.x * std::cos(theta) - v.z * std::sin(theta), 0.0f,
                           v.x * std::sin(theta) + v.z * std::cos(theta));
    m_moveTargetPos = bossPos - turned;
    const float d = m_characterAnimator->GetAnimationLength(CharacterAnimName::RightJump);
    m_characterAnimator->PlayAnimatorOnce(CharacterAnimName::RightJump, {}, false, 1.0f);
    // Without a known animation length there is no time to move over, so the player is placed and
    // lands at once.
    if (d > 0) {
        engine::tween::Move(object(), m_moveTargetPos, d)
            .OnComplete({this, &QxCharacterPlayerBattle::OnDodgeLanded});
    } else {
        transform().SetPosition(m_moveTargetPos);
        OnDodgeLanded();
    }
}

void QxCharacterPlayerBattle::OnDodgeLanded() {
    m_characterAnimator->PlayAnimatorOnce(CharacterAnimName::Normal_Idle, {}, false, 1.0f);
    ChangeView(GameCameraType::BigBossBattle, &object());
}

void QxCharacterPlayerBattle::OnDodgeExecute() {
    const QxCharacterBase* boss = BattleTarget();
    if (boss == nullptr) {
        return;
    }
    engine::tween::LookAt(object(), boss->GetPos(), kLookSeconds)
        .OnComplete({this, &QxCharacterPlayerBattle::OnLookedAtBoss});
    // The distance check makes a player in mid-jump finish the dodge before the counterattack
    // starts.
    if (boss->IsState(ActStateType::Vertigo) &&
        glm::distance(transform().Position(), m_moveTargetPos) < kSamePoint) {
        SwitchState(ActStateType::Battle);
        Messenger::Broadcast<QxMacro::BIG_BOSS_CLICK>();
        m_canAttack = true;
        return;
    }
    // Ends the round that OnDodgeBattle opened with END_DODGE: the next swipe counts again.
    if (m_isDodge && boss->IsState(ActStateType::Battle)) {
        m_isDodge = false;
        Messenger::Broadcast<QxMacro::START_DODGE>();
    }
}

void QxCharacterPlayerBattle::OnLookedAtBoss() {
    if (QxCameraController* cameras = QxCameraController::Instance()) {
        // Runs when the turn is complete, so the camera group takes over the rotation that faces
        // the boss.
        cameras->SetTargetGroupRotate(transform().Rotation());
    }
}

void QxCharacterPlayerBattle::OnSwayEnter() {
    m_currAction = 0;
    m_characterAnimator->PlayAnimatorOnce(
        CharacterAnimName::Hurt, {this, &QxCharacterPlayerBattle::OnFinishSway}, true, 1.0f);
}

void QxCharacterPlayerBattle::OnFinishSway() {
    if (!IsState(ActStateType::Sway)) {
        return;  // hurt or reset meanwhile
    }
    // Goes on to Dodge and not back to Battle; OnDodgeEnter then starts listening for swipes.
    SwitchState(ActStateType::Dodge);
    Messenger::Broadcast<QxMacro::STOP_BATTLE_CLICK>();
}

}  // namespace play
