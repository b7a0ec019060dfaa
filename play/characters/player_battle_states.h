#pragma once

#include "play/characters/character_states.h"
#include "play/characters/qx_character_player_battle.h"

// The player's fight states against the big boss: each keeps the player it was entered with.
// Dodge forwards Enter, Execute and Exit; Sway only Enter. They do nothing for an owner that is
// not a fighting player.
namespace play {

class PlayerBattleState : public CharacterState {
  protected:
    QxCharacterPlayerBattle* Keep(QxCharacterBase* owner) {
        player = dynamic_cast<QxCharacterPlayerBattle*>(owner);
        return player;
    }

  public:
    QxCharacterPlayerBattle* player = nullptr;
};

class QxCharacter_DodgeState : public PlayerBattleState {
  public:
    void Enter(QxCharacterBase* owner) override {
        if (QxCharacterPlayerBattle* p = Keep(owner)) {
            p->OnDodgeEnter();
        }
    }
    void Execute(QxCharacterBase*) override {
        if (player != nullptr) {
            player->OnDodgeExecute();
        }
    }
    void Exit(QxCharacterBase*) override {
        if (player != nullptr) {
            player->OnDodgeExit();
        }
    }
};

class QxCharacter_SwayState : public PlayerBattleState {
  public:
    void Enter(QxCharacterBase* owner) override {
        if (QxCharacterPlayerBattle* p = Keep(owner)) {
            p->OnSwayEnter();
        }
    }
};

}  // namespace play
