#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/callback.h"
#include "engine/handle.h"
#include "engine/physics/collider.h"
#include "engine/templates/object_ref.h"
#include "engine/tween/tween.h"
#include "local_data.h"
#include "play/characters/qx_character_player_battle.h"
#include "play/color_type.h"
#include "play/triggers/qx_trigger_base.h"

namespace engine {
class RigidBody;
class SceneObject;
class Transform;
}  // namespace engine

namespace play {

class QxCharacterEntity;

// The player's character on the track: it starts running on the first drag, is steered
// sideways by the finger between the side walls (raycasts on layer 12), follows the ground
// (raycast on layer 11), grows with items of its colour and shrinks with the others, takes the
// colour of the gates it passes, walks up to walls and pushes through them when strong, slows
// and shrinks in lava, pulls items in during a burst, and walks to the boss at the end of the
// track. What a contact does is dispatched by the partner's kind (TriggerEnter). Main thread
// only.
//
// The machine steps in the fixed step while on the track. Its states are registered by type
// (InitState): the fight's nine (the base's seven, Dodge and Sway), then Walk, Run, Push, Win,
// Burst, Lava and Unmatched; a class that adds more registers them in its own InitState after
// calling this one.
// Its look (model, skin, cap) is QxPlayerFacade's and its side of a fight
// QxCharacterPlayerBattle's, its bases.
class QxCharacterPlayer : public QxCharacterPlayerBattle {
  public:
    // Editor values (set on the object in the scene).
    engine::ObjectRef<engine::CapsuleCollider> CharacterCollider;
    engine::ObjectRef<> ChangeColorGreen;
    engine::ObjectRef<> ChangeColorYellow;
    engine::ObjectRef<> ChangeColorRed;
    engine::ObjectRef<> ColorGreen;
    engine::ObjectRef<> ColorYellow;
    engine::ObjectRef<> ColorRed;
    engine::ObjectRef<> GetGoldEff;
    engine::ObjectRef<> BurstEff;
    engine::ObjectRef<> LvUpEff;
    float MoveSpeed = 2;         // run advance per fixed step before the level's factor
    float WalkSpeed = 10;        // advance per fixed step while walking to a target
    float LavaSpeed = 5;         // advance per fixed step in lava
    float PushSpeed = 10;        // push velocity factor
    float LavaDelayTime = 0.5f;  // seconds between two shrink steps in lava
    float SidesXSpeed = 7;       // largest sideways speed, units per second
    float MouseDelta = 0.01f;    // track x per UI world unit of finger travel
    float ScaleMax = 2;
    float ScaleMin = 1;
    float ScaleStep = 0.01f;

    // Side-limit raycasts: length and layer mask (layer 12, the side walls).
    static constexpr float kSideRayLength = 10;
    static constexpr uint32_t kSideMask = 4096;
    // Ground raycast: start height above the character, length and mask (layer 11).
    static constexpr float kGroundRayLift = 5;
    static constexpr float kGroundRayLength = 1000;
    static constexpr uint32_t kGroundMask = 2048;
    // How far beyond a side limit the character may stand before it is sent back.
    static constexpr float kLimitSlack = 0.01f;
    // A walk has arrived within this z distance of its target.
    static constexpr float kWalkArrival = 0.01f;
    // Seconds of the facing tween and of the scale tween.
    static constexpr float kLookSeconds = 0.4f;
    static constexpr float kScaleSeconds = 0.5f;
    // Rim and grey flashes: each half lasts this long.
    static constexpr float kFlashSeconds = 0.3f;
    static constexpr float kRimPowerRest = 3;
    static constexpr float kRimPowerFlash = 0.5f;
    // Distance kept before a wall, beyond the growth.
    static constexpr float kWallGap = 1.5f;
    // Rigid-body mass at a wall, strong and weak.
    static constexpr float kStrongMass = 80;
    static constexpr float kWeakMass = 30;
    // Scale of the player before a big boss, at most.
    static constexpr float kBigBossScale = 2;

    ColorType m_baseColor = ColorType::Green;
    float m_currentScale = 1;
    core::Callback<> m_walkToCallback;
    engine::Handle<QxTriggerBase> m_currTriTarget;
    float m_currMoveSpeed = 0;
    float m_moveX = 0;
    float m_targetX = 0;
    bool m_mouseDown = false;
    engine::Handle<engine::RigidBody> m_moveRigidbody;
    glm::vec3 m_basePos{0.0f};
    glm::vec3 m_prevMousePos{0.0f};
    glm::vec3 m_moveBasePos{0.0f};
    int32_t m_currAmount = 0;
    std::vector<engine::Handle<QxTriggerBase>> m_burstList;
    bool m_isUnmatched = false;
    bool m_initializeFinish = false;

    QxCharacterPlayer();
    ~QxCharacterPlayer() override;

    float CurrentScale() const { return m_currentScale; }
    void SetCurrentScale(float scale) { m_currentScale = scale; }
    // True when the growth counter passed the configuration's WallHp, or in unmatched mode.
    bool IsStrong() const;
    // The side limits found by the last frame's raycasts (0 without a wall).
    float LeftLimit() const { return m_leftLimit; }
    float RightLimit() const { return m_rightLimit; }

    // One growth / shrink step with its flash and event (see the class text).
    void Largen(int32_t step);
    void Micrify(int32_t step);
    // Replays the gate effect / own-colour item effect of `color`; nothing outside the three.
    void PlayChangeColorEff(ColorType color);
    void PlayTriItemColorEff(ColorType color);

    // Events.
    // INITIALIZE_FINISH: hit points, damage and attack pause from the configuration, then the
    // first model.
    void InitFinish() override;
    void OnBurst(ColorType color);
    void OnStopBurst();
    void OnLevelUp();
    void OnIdleDragMove(glm::vec2 delta);
    void OnGenerateMapFinish() override;

    // Contact dispatch by the partner's kind.
    void TriggerEnter(engine::Collider* other) override;
    void TriggerExit(engine::Collider* other) override;
    // A burst item that flew in: taken as if touched.
    void TriFlyFinish(QxTriggerBase* trigger);

    // Movement states.
    void OnIdleEnter() override;
    void OnIdleExit() override;
    virtual void OnWalkEnter();
    virtual void OnWalkExecute();
    virtual void OnWalkExit() {}
    virtual void OnRunEnter();
    virtual void OnRunExecute();
    virtual void OnRunExit() {}
    virtual void OnPushEnter();
    virtual void OnPushExecute();
    virtual void OnPushExit();
    virtual void OnWinEnter();
    virtual void BurstEnter();
    virtual void BurstExecute();
    virtual void BurstExit();
    virtual bool BurstTriggerEnter(engine::Collider* target);
    virtual bool BurstTriggerExit(engine::Collider* target);
    virtual void LavaEnter();
    virtual void LavaExecute();
    virtual void LavaExit();
    virtual void UnmatchedEnter();
    virtual void UnmatchedExecute() {}
    virtual void UnmatchedExit();
    bool OnDeadTriggerEnter(engine::Collider* target) override;
    bool OnDeadTriggerExit(engine::Collider* target) override;
    // The fight's side (player_battle_track.cpp): the reset, the revive on the track.
    void Reset() override;

    // One run step: forward by m_currMoveSpeed, onto the ground, towards m_targetX, facing.
    void MoveControl();
    // End of the strong push's "kickoff": shrink by WallHp and run on, unless Dead.
    void PushFinish();
    // One lava shrink: REMOVE_ITEM and Micrify(1).
    void LavaBloodLoss();
    // The arrival of the walk to the end of the track: the start of the fight (BATTLE_START,
    // cameras after the frame, both characters' StartBattle), or Win without a boss.
    virtual void OnArriveAtEnd();
    // Sets the walk target, speed and arrival call, then switches to Walk.
    void WalkTo(const glm::vec3& target, core::Callback<> arrival);

  protected:
    void ReviveOnTrack() override;
    void InitState() override;
    void OnAwake() override;
    void OnStart() override;
    void OnUpdate() override;
    void DestroyObj() override;

  private:
    void UpdatePointer();
    void MoveToX();
    void LookTarget();
    void ReplayEffect(engine::SceneObject* effect);
    engine::Transform& Anchor();
    float ColliderRadius() const;
    void RimFlashBack();
    void GreyFlashBack();
    void Dispatch(engine::SceneObject& partner);
    void OnWallContact(QxTriggerBase* wall);
    void OnWallArrive();
    void OnEndContact();
    engine::Routine DelayVibrator();
    void Die();

    float m_leftLimit = 0;
    float m_rightLimit = 0;
    engine::TweenHandle m_lookTween;
    engine::Handle<QxCharacterBase> m_endTarget;
    engine::Handle<QxTriggerBase> m_pushWall;  // the wall walked up to
};

}  // namespace play
