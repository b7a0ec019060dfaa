#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "core/events/callback.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/templates/object_ref.h"
#include "local_data.h"
#include "play/game_entity_type.h"
#include "play/state_machine/state_component.h"
#include "play/timeline/character_animator.h"

namespace engine {
class SceneObject;
class SkinnedMeshRenderer;
}  // namespace engine

namespace play {

// The common base of the four characters of a level (player, normal boss, big boss, box): its
// state machine over ActStateType and the engine step it runs in, hit points and damage, and
// the shared combat loop (attacks "normal_1" to "normal_4", the finishing attack, the hit timed
// by the model's attack row, the hurt reaction, death and the pause between attacks). Two
// characters fight each other: each one's battle target is the other, and a character hurt
// loses its target's damage. Main thread only.
//
// The machine steps in the fixed step from the wake-up and in the frame update from StartBattle
// on (exactly one of FixedUpdateHandle and UpdateHandle is set). A hit that is still waiting
// when its attacker is destroyed never lands; one whose target is gone by then is dropped.
class QxCharacterBase : public StateComponent<QxCharacterBase>, public GameEntityType {
  public:
    static constexpr size_t kBattleActionCount = 5;

    // The value behind the base's EntityType; every character class answers its own kind.
    TriType EntityType_ = TriType::NONE;
    // The first skinned mesh renderer under the character, found when it wakes.
    engine::Handle<engine::SkinnedMeshRenderer> m_chracterRenderer;
    // The hit effect, replayed at every hit and placed at each attack's point; may be unset.
    engine::ObjectRef<> HurtEff;
    // The model's animator; made when the character wakes.
    std::unique_ptr<CharacterAnimator> m_characterAnimator;
    // Called every frame / every fixed step when set (the machine's step).
    core::Callback<> UpdateHandle;
    core::Callback<> FixedUpdateHandle;
    // The opponent; empty outside a fight.
    engine::Handle<QxCharacterBase> m_battleTarget;
    int32_t m_initHp = 5;
    int32_t m_initDamage = 5;
    int32_t m_currHp = 0;
    int32_t m_damage = 5;
    bool m_hitTarget = true;  // false from the start of an attack until its hit
    bool m_canAttack = false;
    bool m_alreadyHit = false;
    // Attack timing of the current model, or null.
    std::shared_ptr<const LocalDataProto::QxAttackPointInfo> m_attackInfo;
    std::array<std::string, kBattleActionCount> m_battleActions{"normal_1", "normal_2", "normal_3",
                                                                "normal_4", "normal_5"};
    int32_t m_currAction = 0;  // index of the next normal attack
    float m_intervalAttack = 0.2f;

    QxCharacterBase();
    ~QxCharacterBase() override;

    TriType EntityType() const override { return EntityType_; }
    int32_t Damage() const { return m_damage; }
    bool HitTarget() const { return m_hitTarget; }
    bool AlreadyHit() const { return m_alreadyHit; }
    bool CanAttack() const { return m_canAttack; }
    // The battle target, or nullptr outside a fight (or when it is gone).
    QxCharacterBase* BattleTarget() const { return m_battleTarget.Get(); }

    virtual void OnGenerateMapFinish() {}
    // The character's world position.
    virtual glm::vec3 GetPos() const;
    // Full hit points, then Idle.
    virtual void Reset();
    // Dead, then the blood loss.
    virtual void Dead();
    virtual void OnLateUpdate() {}
    virtual void OnIdleEnter();
    virtual void OnIdleExecute() {}
    virtual void OnIdleExit() {}
    virtual void OnDeadEnter() {}
    virtual void OnDeadExecute() {}
    virtual void OnDeadExit() {}
    virtual bool OnDeadTriggerEnter(engine::Collider* target);
    virtual bool OnDeadTriggerExit(engine::Collider* target);
    // False when Dead, attacking before the attack's hit, Hurt or in the finishing attack.
    virtual bool CanHurt() const;
    virtual void OnAttackEnter();
    virtual void OnAttackExecute() {}
    virtual void OnAttackExit() {}
    // End of an attack clip: back to Battle.
    virtual void OnFinishAttack();
    // The hit: effect, sound, camera shake, short vibration, the target hurt, the pause.
    virtual void HitToTarget();
    virtual void OnFatalityAttackEnter();
    virtual void OnFatalityAttackExecute() {}
    virtual void OnFatalityAttackExit() {}
    virtual void OnHurtEnter();
    virtual void OnHurtExecute() {}
    virtual void OnHurtExit() {}
    // End of the hurt clip: back to Battle.
    virtual void OnFinishHurt();
    virtual void OnBattleEnter();
    virtual void OnBattleExecute() {}
    virtual void OnBattleExit() {}
    // Starts the fight against `target`: first action, frame-update stepping, Battle.
    virtual void StartBattle(QxCharacterBase* target);
    // One attack when allowed: the finishing attack when the target would fall to 0 or less,
    // else the next normal attack.
    virtual void Attack();
    virtual void OnLastStraw();
    // Being hit: Dead on the last straw, else Hurt, then the blood loss; nothing in the
    // finishing attack.
    virtual void Hurt();
    // After a hit: attacking is allowed again after m_intervalAttack seconds (at once for 0).
    virtual void OnHitTarget();
    // True when the hit points minus the target's damage are 0 or less.
    virtual bool IsLastStraw() const;
    // Loses the target's damage, never below 0.
    virtual void OnBloodLoss();

    float HpRate() const;
    void ClearHp() { m_currHp = 0; }
    // Plays `actName` once (cross-fade, speed 1, OnFinishAttack at its end) and, when the
    // attack row for it has a delay, hits the target after that many seconds of real time.
    void PlayAttackAnimation(const std::string& actName);
    // The attack pause's end: m_canAttack = true.
    void DelayCanAttack() { m_canAttack = true; }

  protected:
    void InitState() override;
    std::unique_ptr<Machine> CreateMachine() override;
    void OnAwake() override;
    void OnUpdate() override;
    void DestroyObj() override;

  private:
    void FixedUpdate() override;
    void LateUpdate() override;
    engine::Routine AttackRoutine(std::string actName);
};

}  // namespace play
