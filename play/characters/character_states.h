#pragma once

#include "play/characters/qx_character_base.h"
#include "play/state_machine/state.h"

// The base character's states: each forwards its hooks to the owner's virtual operations of the
// same name, so a character class changes a state by overriding the operation.
namespace play {

using CharacterState = MyStateMachine::State<QxCharacterBase>;

class QxCharacter_IdleState : public CharacterState {
  public:
    void Enter(QxCharacterBase* owner) override { owner->OnIdleEnter(); }
    void Execute(QxCharacterBase* owner) override { owner->OnIdleExecute(); }
    void Exit(QxCharacterBase* owner) override { owner->OnIdleExit(); }
};

class QxCharacter_BattleState : public CharacterState {
  public:
    void Enter(QxCharacterBase* owner) override { owner->OnBattleEnter(); }
    void Execute(QxCharacterBase* owner) override { owner->OnBattleExecute(); }
    void Exit(QxCharacterBase* owner) override { owner->OnBattleExit(); }
};

// Dead also answers the contacts: a dead character may refuse them.
class QxCharacter_DeadState : public CharacterState {
  public:
    void Enter(QxCharacterBase* owner) override { owner->OnDeadEnter(); }
    void Execute(QxCharacterBase* owner) override { owner->OnDeadExecute(); }
    void Exit(QxCharacterBase* owner) override { owner->OnDeadExit(); }
    bool TriggerEnter(QxCharacterBase* owner, engine::Collider* target) override {
        return owner->OnDeadTriggerEnter(target);
    }
    bool TriggerExit(QxCharacterBase* owner, engine::Collider* target) override {
        return owner->OnDeadTriggerExit(target);
    }
};

class QxCharacter_AttackState : public CharacterState {
  public:
    void Enter(QxCharacterBase* owner) override { owner->OnAttackEnter(); }
    void Execute(QxCharacterBase* owner) override { owner->OnAttackExecute(); }
    void Exit(QxCharacterBase* owner) override { owner->OnAttackExit(); }
};

class QxCharacter_HurtState : public CharacterState {
  public:
    void Enter(QxCharacterBase* owner) override { owner->OnHurtEnter(); }
    void Execute(QxCharacterBase* owner) override { owner->OnHurtExecute(); }
    void Exit(QxCharacterBase* owner) override { owner->OnHurtExit(); }
};

class QxCharacter_FatalityAttackState : public CharacterState {
  public:
    void Enter(QxCharacterBase* owner) override { owner->OnFatalityAttackEnter(); }
    void Execute(QxCharacterBase* owner) override { owner->OnFatalityAttackExecute(); }
    void Exit(QxCharacterBase* owner) override { owner->OnFatalityAttackExit(); }
};

// Does nothing: the global state when no other applies.
class QxCharacter_EmptyState : public CharacterState {};

}  // namespace play
