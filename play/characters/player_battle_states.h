#pragma once

#include "play/characters/character_states.h"
#include "play/characters/forwarding_state.h"
#include "play/characters/qx_character_player_battle.h"

// The player's fight states against the big boss: Dodge forwards Enter, Execute and Exit to the
// fighting player's operations of the same name; Sway only Enter. They do nothing for an owner
// that is not a fighting player.
namespace play {

class QxCharacter_DodgeState
    : public ForwardingState<QxCharacterPlayerBattle, &QxCharacterPlayerBattle::OnDodgeEnter,
                             &QxCharacterPlayerBattle::OnDodgeExecute,
                             &QxCharacterPlayerBattle::OnDodgeExit> {};

class QxCharacter_SwayState
    : public ForwardingState<QxCharacterPlayerBattle, &QxCharacterPlayerBattle::OnSwayEnter> {};

}  // namespace play
