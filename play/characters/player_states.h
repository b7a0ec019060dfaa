#pragma once

#include "play/characters/character_states.h"
#include "play/characters/forwarding_state.h"
#include "play/characters/qx_character_player.h"

// The player's own states: each forwards its hooks to the player's operations of the same
// name, and does nothing for an owner that is not a player.
namespace play {

class QxCharacter_WalkState
    : public ForwardingState<QxCharacterPlayer, &QxCharacterPlayer::OnWalkEnter,
                             &QxCharacterPlayer::OnWalkExecute, &QxCharacterPlayer::OnWalkExit> {};

class QxCharacter_RunState
    : public ForwardingState<QxCharacterPlayer, &QxCharacterPlayer::OnRunEnter,
                             &QxCharacterPlayer::OnRunExecute, &QxCharacterPlayer::OnRunExit> {};

class QxCharacter_PushState
    : public ForwardingState<QxCharacterPlayer, &QxCharacterPlayer::OnPushEnter,
                             &QxCharacterPlayer::OnPushExecute, &QxCharacterPlayer::OnPushExit> {};

class QxCharacter_WinState
    : public ForwardingState<QxCharacterPlayer, &QxCharacterPlayer::OnWinEnter> {};

// Only ever the global state.
class QxCharacter_BurstState
    : public ForwardingState<QxCharacterPlayer, &QxCharacterPlayer::BurstEnter,
                             &QxCharacterPlayer::BurstExecute, &QxCharacterPlayer::BurstExit,
                             &QxCharacterPlayer::BurstTriggerEnter,
                             &QxCharacterPlayer::BurstTriggerExit> {};

class QxCharacter_LavaState
    : public ForwardingState<QxCharacterPlayer, &QxCharacterPlayer::LavaEnter,
                             &QxCharacterPlayer::LavaExecute, &QxCharacterPlayer::LavaExit> {};

// Only ever the global state; its step does nothing, so it never moves the character twice.
class QxCharacter_UnmatchedState
    : public ForwardingState<QxCharacterPlayer, &QxCharacterPlayer::UnmatchedEnter, nullptr,
                             &QxCharacterPlayer::UnmatchedExit> {};

}  // namespace play
