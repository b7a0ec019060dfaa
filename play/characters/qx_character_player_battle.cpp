/*
 * Carries the player through a boss fight, from the arrival to the finishing blow, and through the
 * death and revive that can happen in a fight or on the track. ArriveAtBoss starts both fighters;
 * taps then arrive as CLIK_BATTLE messages and turn into attacks, while the ends of clips and
 * timelines move the fight on. The current target decides the path: with one, death and revive
 * follow the fight's rules, without one the track's. Reset ends all this by dropping the target
 * and the tap listener and moving the machine back to the fixed step.
 */
#include "play/characters/qx_character_player_battle.h"

#include <algorithm>
#include <string>

#include "core/events/messenger.h"
#include "core/windows/qx_ui_window_mgr.h"
#include "engine/camera/impulse_source.h"
#include "engine/scene_object.h"
#include "engine/ui/localization.h"
#include "play/battle/fight_host.h"
#include "play/camera_rig/qx_camera_controller.h"
#include "play/characters/qx_character_big_boss.h"
#include "play/timeline/character_anim_name.h"
#include "play/timeline/qx_character_entity.h"

namespace play {

using core::Messenger;
using core::QxMacro;
using core::QxUIWindowMgr;
using core::QxWindowID;

namespace {

constexpr float kBoxSettlementDelay = 5.0f;
constexpr float kBigBossSettlementDelay = 6.0f;
constexpr const char* kFinishingAction = "normal_5";

void ChangeView(GameCameraType type, engine::SceneObject* target) {
    if (QxCameraController* cameras = QxCameraController::Instance()) {
        cameras->ChangeView(type, target);
    }
}

}  // namespace

// The flag lets StartBattle run again without adding the listener twice; UnsubscribeClicks clears
// it, so the next fight can subscribe anew.
void QxCharacterPlayerBattle::SubscribeClicks() {
    if (!m_clickSubscribed) {
        Messenger::AddListener<QxMacro::CLIK_BATTLE>(this, &QxCharacterPlayerBattle::OnClickBattle);
        m_clickSubscribed = true;
    }
}

// Both the finishing attack and Reset come here, so in one fight the second call finds the flag
// cleared and does nothing.
void QxCharacterPlayerBattle::UnsubscribeClicks() {
    if (m_clickSubscribed) {
        Messenger::RemoveListener<QxMacro::CLIK_BATTLE>(this,
                                                        &QxCharacterPlayerBattle::OnClickBattle);
        m_clickSubscribed = false;
    }
}

// A null boss still gets BATTLE_START and the camera switch, but no fight and no window.
void QxCharacterPlayerBattle::ArriveAtBoss(QxCharacterBase* boss) {
    Messenger::Broadcast<QxMacro::BATTLE_START>();
    if (QxCameraController* cameras = QxCameraController::Instance()) {
        cameras->ChangeCameraUpdate(engine::CameraUpdateMode::AfterFrame);
    }
    if (boss == nullptr) {
        return;
    }
    // Both sides start before the switch below, so the hit point rates passed to a window are read
    // after both StartBattle calls.
    StartBattle(boss);
    boss->StartBattle(this);
    switch (boss->EntityType()) {
        case TriType::NormalBoss:
            QxUIWindowMgr::CreateWindow(QxWindowID::E_WINODW_ID_BATTLE_WINDOW,
                                        {HpRate(), boss->HpRate()});
            break;
        case TriType::BigBoss:
            QxUIWindowMgr::CreateWindow(QxWindowID::E_WINDOW_ID_BIG_BOSS_BATTLE_WINDOW,
                                        {HpRate(), boss->HpRate()});
            break;
        case TriType::Box:
            QxUIWindowMgr::CreateWindow(QxWindowID::E_WINDOW_ID_BATTLE_TIME_WINDOW, {TriType::Box});
            break;
        default:
            break;
    }
}

void QxCharacterPlayerBattle::StartBattle(QxCharacterBase* target) {
    SubscribeClicks();
    // This branch bypasses the base start, so it must set the target and the stepping itself.
    // Emptying FixedUpdateHandle matters: with both handles set, SMUpdate would be driven from two
    // places.
    if (target != nullptr && target->EntityType() == TriType::BigBoss) {
        // No tap attacks before the big boss is stunned: the player dodges first.
        m_battleTarget = engine::HandleOf(target);
        UpdateHandle = core::Callback<>(m_stateMachine.get(), &Machine::SMUpdate);
        FixedUpdateHandle = {};
        SwitchState(ActStateType::Dodge);
        m_canAttack = false;
        return;
    }
    QxCharacterBase::StartBattle(target);
    m_canAttack = true;
}

// A tap during Dodge is dropped before it reaches Attack, whatever m_canAttack says.
void QxCharacterPlayerBattle::OnClickBattle() {
    if (!IsState(ActStateType::Dodge)) {
        Attack();
    }
}

void QxCharacterPlayerBattle::OnHitTarget() {
    QxCharacterBase::OnHitTarget();
    Messenger::Broadcast<QxMacro::PLAYER_ATTACK>();
}

// The flag is raised after the switch, so a tap can start the next attack as soon as Battle has
// been entered.
void QxCharacterPlayerBattle::OnFinishAttack() {
    SwitchState(ActStateType::Battle);
    m_canAttack = true;
}

// Taps are cut off first so that none can start another attack over the finishing one. A box or
// big boss gets its camera, the timeline and a delayed settlement at once; a normal boss is hurt
// only when the timeline reaches its blow.
void QxCharacterPlayerBattle::OnFatalityAttackEnter() {
    UnsubscribeClicks();
    if (m_attackInfo) {
        for (const auto& row : m_attackInfo->mAttackInfoList()) {
            // A row without a name compares as empty and cannot match; the first matching row
            // wins. If that row has no attack point, the effect goes to its parent's origin.
            if (row && row->mAttackName().value_or("") == kFinishingAction) {
                if (engine::SceneObject* effect = HurtEff.Get()) {
                    const auto& point = row->mAttackPoint();
                    effect->transform().SetLocalPosition(
                        point ? glm::vec3(point->mPosX(), point->mPosY(), point->mPosZ())
                              : glm::vec3(0.0f));
                }
                break;
            }
        }
    }
    QxCharacterBase* boss = BattleTarget();
    if (boss == nullptr) {
        return;
    }
    QxCharacterEntity* entity = CharacterEntity();
    FightHost* host = FightHost::Current();
    switch (boss->EntityType()) {
        case TriType::Box:
        case TriType::BigBoss: {
            const bool box = boss->EntityType() == TriType::Box;
            ChangeView(box ? GameCameraType::BoxFatality : GameCameraType::BigBossFatality,
                       &object());
            if (entity != nullptr) {
                entity->PlayTimeline();
            }
            if (host != nullptr) {
                host->SettlementProcess(box ? kBoxSettlementDelay : kBigBossSettlementDelay);
            }
            break;
        }
        case TriType::NormalBoss:
            Messenger::Broadcast<QxMacro::BOSS_LAST_STRAW>(boss);
            boss->Dead();
            if (entity != nullptr) {
                // The callback is set before the timeline starts, so it is in place whenever the
                // blow comes.
                entity->FlyCallback = {this, &QxCharacterPlayerBattle::OnFlyStart};
                entity->PlayTimeline();
            } else {
                // Without a model there is no timeline to carry the blow: it lands at once.
                OnFlyStart();
            }
            break;
        default:
            break;
    }
}

// The target is looked up again here because time passes between the start of the timeline and the
// blow; if it is gone by then, nothing happens.
void QxCharacterPlayerBattle::OnFlyStart() {
    if (QxCharacterBase* boss = BattleTarget()) {
        boss->Hurt();
    }
}

// The base call comes first so that HERO_HP carries the rate left after the loss.
void QxCharacterPlayerBattle::OnBloodLoss() {
    QxCharacterBase::OnBloodLoss();
    Messenger::Broadcast<QxMacro::HERO_HP>(HpRate());
    Messenger::Broadcast<QxMacro::PLAYER_BLOODLOSS>();
}

void QxCharacterPlayerBattle::OnFinishHurt() {
    SwitchState(BigBossTarget() != nullptr ? ActStateType::Dodge : ActStateType::Battle);
}

void QxCharacterPlayerBattle::OnDeadEnter() {
    if (QxCameraController* cameras = QxCameraController::Instance()) {
        cameras->ShakeCamera();
    }
    ChangeView(GameCameraType::Dead, &object());
    m_characterAnimator->PlayAnimatorOnce(
        CharacterAnimName::Dead, {this, &QxCharacterPlayerBattle::OnDeadFinish}, false, 1.0f);
}

// The target picks both text and countdown: in a fight "KILL_BOSS" with 9 seconds, on the track
// "SKIP" with 3.
void QxCharacterPlayerBattle::OnDeadFinish() {
    const bool inFight = BattleTarget() != nullptr;
    QxUIWindowMgr::CreateWindow(QxWindowID::E_WINDOW_ID_BATTLE_FAILED_WINDOW,
                                {core::Callback<>(this, &QxCharacterPlayerBattle::OnDeadReset),
                                 engine::ui::Localization::Get(inFight ? "KILL_BOSS" : "SKIP"),
                                 inFight ? kBattleDeadDelay : kTrackDeadDelay});
}

void QxCharacterPlayerBattle::OnDeadReset() {
    if (!IsState(ActStateType::Dead)) {
        return;  // a late revive after a reset or a second one: nothing to revive
    }
    // A revive in a fight leads towards its end instead of resuming it as it was: the player is
    // back at m_initHp and the boss's hit points are cleared. The big boss is then paralysed with
    // the player in Battle, and returns early; any other boss goes straight on to OnLastStraw
    // after the power bar is filled.
    if (QxCharacterBase* boss = BattleTarget()) {
        m_canAttack = true;
        m_currHp = m_initHp;
        boss->ClearHp();
        if (auto* bigBoss = dynamic_cast<QxCharacterBigBoss*>(boss)) {
            SwitchState(ActStateType::Battle);
            bigBoss->Paralysis();
            return;
        }
        if (FightHost* host = FightHost::Current()) {
            host->PowerMax();
        }
        OnLastStraw();
        return;
    }
    // This is a virtual call, so the derived class can clear the way before the player returns to
    // Idle.
    ReviveOnTrack();
    QxUIWindowMgr::CreateWindow(QxWindowID::E_WINDOW_ID_MAIN_WINDOW);
    SwitchState(ActStateType::Idle);
    ChangeView(GameCameraType::Idle, &object());
}

// Only x changes: a player who died at (3, 1, 40) stands at (0, 1, 40), with no progress along the
// track lost.
void QxCharacterPlayerBattle::ReviveOnTrack() {
    const glm::vec3 pos = transform().Position();
    transform().SetPosition({0.0f, pos.y, pos.z});
}

void QxCharacterPlayerBattle::Reset() {
    UnsubscribeClicks();
    QxCharacterBase::Reset();
    m_damage = m_initDamage;
    if (QxCameraController* cameras = QxCameraController::Instance()) {
        ChangeView(GameCameraType::Idle, &object());
        cameras->ChangeCameraUpdate(engine::CameraUpdateMode::AfterFrame);
    }
    // Undoes the swap made by StartBattle for the big boss. Clearing the target as well makes the
    // next death count as one on the track.
    UpdateHandle = {};
    FixedUpdateHandle = core::Callback<>(m_stateMachine.get(), &Machine::SMUpdate);
    m_battleTarget = {};
}

}  // namespace play
