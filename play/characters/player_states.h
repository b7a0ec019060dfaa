#pragma once

#include "play/characters/character_states.h"
#include "play/characters/qx_character_player.h"

// The player's own states: each forwards its hooks to the player's operations of the same
// name. Walk, Run, Push and Win do nothing for an owner that is not a player.
namespace play {

namespace detail {
inline QxCharacterPlayer* AsPlayer(QxCharacterBase* owner) {
    return dynamic_cast<QxCharacterPlayer*>(owner);
}
}  // namespace detail

class QxCharacter_WalkState : public CharacterState {
  public:
    void Enter(QxCharacterBase* owner) override {
        if (auto* p = detail::AsPlayer(owner))
            p->OnWalkEnter();
    }
    void Execute(QxCharacterBase* owner) override {
        if (auto* p = detail::AsPlayer(owner))
            p->OnWalkExecute();
    }
    void Exit(QxCharacterBase* owner) override {
        if (auto* p = detail::AsPlayer(owner))
            p->OnWalkExit();
    }
};

class QxCharacter_RunState : public CharacterState {
  public:
    void Enter(QxCharacterBase* owner) override {
        if (auto* p = detail::AsPlayer(owner))
            p->OnRunEnter();
    }
    void Execute(QxCharacterBase* owner) override {
        if (auto* p = detail::AsPlayer(owner))
            p->OnRunExecute();
    }
    void Exit(QxCharacterBase* owner) override {
        if (auto* p = detail::AsPlayer(owner))
            p->OnRunExit();
    }
};

class QxCharacter_PushState : public CharacterState {
  public:
    void Enter(QxCharacterBase* owner) override {
        if (auto* p = detail::AsPlayer(owner))
            p->OnPushEnter();
    }
    void Execute(QxCharacterBase* owner) override {
        if (auto* p = detail::AsPlayer(owner))
            p->OnPushExecute();
    }
    void Exit(QxCharacterBase* owner) override {
        if (auto* p = detail::AsPlayer(owner))
            p->OnPushExit();
    }
};

class QxCharacter_WinState : public CharacterState {
  public:
    void Enter(QxCharacterBase* owner) override {
        if (auto* p = detail::AsPlayer(owner))
            p->OnWinEnter();
    }
};

// Only ever the global state.
class QxCharacter_BurstState : public CharacterState {
  public:
    void Enter(QxCharacterBase* owner) override { detail::AsPlayer(owner)->BurstEnter(); }
    void Execute(QxCharacterBase* owner) override { detail::AsPlayer(owner)->BurstExecute(); }
    void Exit(QxCharacterBase* owner) override { detail::AsPlayer(owner)->BurstExit(); }
    bool TriggerEnter(QxCharacterBase* owner, engine::Collider* target) override {
        return detail::AsPlayer(owner)->BurstTriggerEnter(target);
    }
    bool TriggerExit(QxCharacterBase* owner, engine::Collider* target) override {
        return detail::AsPlayer(owner)->BurstTriggerExit(target);
    }
};

class QxCharacter_LavaState : public CharacterState {
  public:
    void Enter(QxCharacterBase* owner) override { detail::AsPlayer(owner)->LavaEnter(); }
    void Execute(QxCharacterBase* owner) override { detail::AsPlayer(owner)->LavaExecute(); }
    void Exit(QxCharacterBase* owner) override { detail::AsPlayer(owner)->LavaExit(); }
};

// Only ever the global state; its step does nothing, so it never moves the character twice.
class QxCharacter_UnmatchedState : public CharacterState {
  public:
    void Enter(QxCharacterBase* owner) override { detail::AsPlayer(owner)->UnmatchedEnter(); }
    void Exit(QxCharacterBase* owner) override { detail::AsPlayer(owner)->UnmatchedExit(); }
};

}  // namespace play
