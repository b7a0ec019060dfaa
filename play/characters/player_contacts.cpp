// The player's contact dispatch: what touching each kind of track object does.
#include <glm/glm.hpp>

#include "core/events/messenger.h"
#include "core/sound/qx_sound_mgr.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene_object.h"
#include "engine/tween/tweens.h"
#include "platform/sdk/qx_sdk_mgr.h"
#include "play/battle/fight_host.h"
#include "play/camera_rig/qx_camera_controller.h"
#include "play/characters/qx_character_player.h"
#include "play/triggers/track_breakables.h"
#include "play/triggers/track_door.h"
#include "play/triggers/track_gate.h"
#include "play/triggers/track_pickups.h"

namespace play {

using core::Messenger;
using core::QxMacro;
using core::UISoundEffectType;

namespace {

constexpr float kDeathVibrationDelay = 0.2f;

void ChangeView(GameCameraType type, engine::SceneObject* target) {
    if (QxCameraController* cameras = QxCameraController::Instance()) {
        cameras->ChangeView(type, target);
    }
}

void Shake(platform::ShakeType type) {
    if (platform::QxSdkMgr* sdk = platform::QxSdkMgr::Instance()) {
        sdk->Shake(type);
    }
}

void PlaySE(UISoundEffectType type) {
    core::QxSoundMgr::PlaySE(type, false);
}

}  // namespace

void QxCharacterPlayer::TriggerEnter(engine::Collider* other) {
    if (other != nullptr) {
        Dispatch(other->object());
    }
}

// Goes through the same dispatch as a collider contact, so the checks for a dead player and for
// the partner's components hold here too.
void QxCharacterPlayer::TriFlyFinish(QxTriggerBase* trigger) {
    if (trigger != nullptr) {
        Dispatch(trigger->object());
    }
}

void QxCharacterPlayer::Die() {
    SwitchState(ActStateType::Dead);
}

// Waits in real time, so a changed time scale does not shift the vibration and sound against the
// moment of death.
engine::Routine QxCharacterPlayer::DelayVibrator() {
    co_await engine::WaitRealSeconds(kDeathVibrationDelay);
    Shake(platform::ShakeType::Long);
    PlaySE(UISoundEffectType::E_FLY_DOWN);
}

// Chooses the effect by the kind that the partner's GameEntityType reports; a partner without that
// component has no effect. Some cases act at once, while Wall and End start a walk whose arrival
// callback carries on.
void QxCharacterPlayer::Dispatch(engine::SceneObject& partner) {
    // Comes before m_currTriTarget is written, so what a dead player still touches cannot replace
    // the killer that ReviveOnTrack reads later.
    if (IsState(ActStateType::Dead)) {
        return;
    }
    const GameEntityType* entity = partner.GetComponent<GameEntityType>();
    if (entity == nullptr) {
        return;
    }
    QxTriggerBase* trigger = partner.GetComponent<QxTriggerBase>();
    // Stored for every kind, and empty when the partner has no QxTriggerBase. ReviveOnTrack
    // removes this object with its siblings of the same kind, and OnEndContact takes the end
    // position from it.
    m_currTriTarget = engine::HandleOf(trigger);
    const TriType kind = entity->EntityType();
    // A track object of a kind that needs its component but lacks it is ignored.
    const bool needs_trigger = kind == TriType::ChangeColor || kind == TriType::Wall ||
                               kind == TriType::Gem || kind == TriType::Key ||
                               kind == TriType::OpenDoor || kind == TriType::Switch ||
                               kind == TriType::Plank;
    // The Gem, Key, Switch and Wall cases use the pointer without a check of their own and depend
    // on this one.
    if (needs_trigger && trigger == nullptr) {
        return;
    }
    switch (kind) {
        case TriType::Obstacle:
            PlaySE(UISoundEffectType::E_ATTACK);
            StartRoutine(DelayVibrator());
            Die();
            break;
        case TriType::ChangeColor: {
            // The kind and the component's class are separate facts, so the cast is checked: a
            // trigger that reports this kind but is of another class is ignored.
            const auto* gate = dynamic_cast<QxTriggerChangeColor*>(trigger);
            if (gate == nullptr) {
                break;
            }
            const ColorType color = gate->ColorType_;
            // Passing a gate of the player's own colour still gives effect, sound and vibration,
            // but no colour change is broadcast.
            if (color != ColorType_) {
                Messenger::Broadcast<QxMacro::CHANGE_COLOR>(color);
                ChangeSkinColor(color);
            }
            PlayChangeColorEff(color);
            PlaySE(UISoundEffectType::E_CHANGE_COLOR);
            Shake(platform::ShakeType::Long);
            break;
        }
        case TriType::Wall:
            OnWallContact(trigger);
            break;
        case TriType::Gem:
            trigger->Trigger();
            if (m_currentLvType == LocalDataProto::LevelType::Box) {
                Messenger::Broadcast<QxMacro::ENERGY_CHANGE>(0.5f);
            }
            ReplayEffect(GetGoldEff.Get());
            break;
        case TriType::Key:
            trigger->Trigger();
            break;
        case TriType::ColorItem: {
            // ColorItem is not among the kinds checked above, so the trigger may be null here; the
            // cast then gives null as well and the contact is dropped.
            auto* item = dynamic_cast<QxTriggerColorItem*>(trigger);
            if (item == nullptr) {
                break;
            }
            Shake(platform::ShakeType::Short);
            // A matching item makes the player larger and is announced as added; another colour
            // makes it smaller and is announced as removed. Either way the item's own Trigger runs
            // last, after its colour has been read.
            if (item->ColorType_ == ColorType_) {
                Largen(1);
                PlayTriItemColorEff(item->ColorType_);
                Messenger::Broadcast<QxMacro::ADD_ITEM>(&Anchor());
                PlaySE(UISoundEffectType::E_MOB_COLLECTED);
            } else {
                Micrify(1);
                Messenger::Broadcast<QxMacro::REMOVE_ITEM>(&Anchor());
                PlaySE(UISoundEffectType::E_ERROR_MOB_COLLECTED);
            }
            item->Trigger();
            break;
        }
        case TriType::OpenDoor:
            // Only a closed door kills; an open one is passed without effect.
            if (const auto* door = dynamic_cast<QxTriggerOpenDoor*>(trigger);
                door != nullptr && !door->IsOpen()) {
                PlaySE(UISoundEffectType::E_ATTACK);
                Die();
            }
            break;
        case TriType::Switch:
            trigger->Trigger();
            break;
        case TriType::Lava:
            SwitchState(ActStateType::Lava);
            break;
        case TriType::Plank: {
            auto* plank = dynamic_cast<QxTriggerPlank*>(trigger);
            if (plank == nullptr) {
                break;
            }
            // Read once, so that the push and the decision about death go by the same answer.
            const bool strong = IsStrong();
            plank->Push(strong);
            if (!strong) {
                PlaySE(UISoundEffectType::E_ATTACK);
                Die();
            }
            break;
        }
        case TriType::Slope:
            ChangeView(GameCameraType::Slope, &object());
            break;
        case TriType::End:
            OnEndContact();
            break;
        default:
            break;
    }
}

void QxCharacterPlayer::TriggerExit(engine::Collider* other) {
    // A player who died on a slope keeps the slope's camera, since the switch back to Run is not
    // reached.
    if (other == nullptr || IsState(ActStateType::Dead)) {
        return;
    }
    const GameEntityType* entity = other->object().GetComponent<GameEntityType>();
    if (entity == nullptr) {
        return;
    }
    switch (entity->EntityType()) {
        case TriType::Slope:
            ChangeView(GameCameraType::Run, &object());
            break;
        case TriType::Lava:
            // Only the lava state is left for the run: a walk or a push that touched lava on
            // its way goes on.
            if (IsState(ActStateType::Lava)) {
                SwitchState(ActStateType::Run);
            }
            break;
        default:
            break;
    }
}

// QxCharacter_DeadState forwards contacts here. The answer is false for every collider, and the
// pointer is never looked at.
bool QxCharacterPlayer::OnDeadTriggerEnter(engine::Collider*) {
    return false;
}

bool QxCharacterPlayer::OnDeadTriggerExit(engine::Collider*) {
    return false;
}

// Walks the player up to the wall and leaves the pushing to OnWallArrive. The wall must not be
// null, which Dispatch has checked.
void QxCharacterPlayer::OnWallContact(QxTriggerBase* wall) {
    m_pushWall = engine::HandleOf(wall);
    ChangeView(GameCameraType::Wall, &object());
    if (engine::RigidBody* body = m_moveRigidbody.Get()) {
        // Set at the contact, so the body already has the mass for its strength when the Push
        // state begins.
        body->mass = IsStrong() ? kStrongMass : kWeakMass;
    }
    const engine::SceneObject* anchor = wall->object().parent();
    const glm::vec3 base =
        anchor != nullptr ? anchor->transform().Position() : wall->transform().Position();
    // The stopping point moves back with size: at ScaleMin only kWallGap is left, and a player 0.5
    // above ScaleMin stops 0.5 earlier. A wall with a parent is measured from the parent's
    // position.
    WalkTo(glm::vec3(base.x, base.y, base.z - (m_currentScale - ScaleMin + kWallGap)),
           {this, &QxCharacterPlayer::OnWallArrive});
}

void QxCharacterPlayer::OnWallArrive() {
    SwitchState(ActStateType::Push);
}

void QxCharacterPlayer::OnEndContact() {
    QxCharacterBase* opponent = FightHost::CurrentEndTarget();
    if (opponent == nullptr) {
        // A level without a boss: walk onto the end of the track and stay there.
        QxTriggerBase* end = m_currTriTarget.Get();
        // End may come without a trigger component; the player then walks to where it already
        // stands, and the arrival still leads to Win.
        const glm::vec3 at = end != nullptr ? end->transform().Position() : transform().Position();
        // Emptied before the walk, because OnArriveAtEnd takes an empty target as a level without
        // an opponent.
        m_endTarget = {};
        WalkTo(at, {this, &QxCharacterPlayer::OnArriveAtEnd});
        OnStopBurst();
        return;
    }
    const glm::vec3 at = opponent->GetPos();
    if (opponent->EntityType() == TriType::BigBoss) {
        ChangeView(GameCameraType::BigBossBattle, &object());
        // Only ever shrinks: a player at or below kBigBossScale keeps its size.
        if (m_currentScale > kBigBossScale) {
            engine::tween::Scale(object(), glm::vec3(kBigBossScale), kScaleSeconds);
        }
    } else {
        // The fight is framed on the player and the boss together.
        if (QxCameraController* cameras = QxCameraController::Instance()) {
            // The group is set before the view changes, so the camera already frames both fighters
            // when it takes over.
            cameras->AimAtGroup(GameCameraType::FinishTrack, {&object(), &opponent->object()});
        }
        ChangeView(GameCameraType::FinishTrack, &object());
    }
    float battleZ = 0;
    // Attack info and battle point are both optional; without them the fighting distance is 0 and
    // only the player's size holds it back.
    if (m_attackInfo && m_attackInfo->mBattlePoint()) {
        battleZ = m_attackInfo->mBattlePoint()->mPosZ();
    }
    m_endTarget = engine::HandleOf(opponent);
    // With the boss at z 100, a battle point of 3 and a scale 0.5 above ScaleMin, the player stops
    // at 96.5.
    WalkTo(glm::vec3(at.x, at.y, at.z - battleZ - (m_currentScale - ScaleMin)),
           {this, &QxCharacterPlayer::OnArriveAtEnd});
    OnStopBurst();
}

void QxCharacterPlayer::OnArriveAtEnd() {
    // Looked up again on arrival: an opponent that vanished during the walk counts as none, and
    // the player wins.
    QxCharacterBase* opponent = m_endTarget.Get();
    if (opponent == nullptr) {
        SwitchState(ActStateType::Win);
        return;
    }
    ArriveAtBoss(opponent);
}

}  // namespace play
