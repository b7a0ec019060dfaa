#pragma once

#include "play/characters/forwarding_state.h"
#include "play/characters/qx_character_base.h"

// The base character's states: each forwards its hooks to the owner's virtual operations of the
// same name, so a character class changes a state by overriding the operation.
namespace play {

class QxCharacter_IdleState
    : public ForwardingState<QxCharacterBase, &QxCharacterBase::OnIdleEnter,
                             &QxCharacterBase::OnIdleExecute, &QxCharacterBase::OnIdleExit> {};

class QxCharacter_BattleState
    : public ForwardingState<QxCharacterBase, &QxCharacterBase::OnBattleEnter,
                             &QxCharacterBase::OnBattleExecute, &QxCharacterBase::OnBattleExit> {};

// Dead also answers the contacts: a dead character may refuse them.
class QxCharacter_DeadState
    : public ForwardingState<QxCharacterBase, &QxCharacterBase::OnDeadEnter,
                             &QxCharacterBase::OnDeadExecute, &QxCharacterBase::OnDeadExit,
                             &QxCharacterBase::OnDeadTriggerEnter,
                             &QxCharacterBase::OnDeadTriggerExit> {};

class QxCharacter_AttackState
    : public ForwardingState<QxCharacterBase, &QxCharacterBase::OnAttackEnter,
                             &QxCharacterBase::OnAttackExecute, &QxCharacterBase::OnAttackExit> {};

class QxCharacter_HurtState
    : public ForwardingState<QxCharacterBase, &QxCharacterBase::OnHurtEnter,
                             &QxCharacterBase::OnHurtExecute, &QxCharacterBase::OnHurtExit> {};

class QxCharacter_FatalityAttackState
    : public ForwardingState<QxCharacterBase, &QxCharacterBase::OnFatalityAttackEnter,
                             &QxCharacterBase::OnFatalityAttackExecute,
                             &QxCharacterBase::OnFatalityAttackExit> {};

// Does nothing: the global state when no other applies.
class QxCharacter_EmptyState : public CharacterState {};

}  // namespace play
