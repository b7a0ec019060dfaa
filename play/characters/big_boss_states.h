#pragma once

#include "play/characters/character_states.h"
#include "play/characters/forwarding_state.h"
#include "play/characters/qx_character_big_boss.h"

// The big boss's own states: each forwards its hooks to the big boss's operations of the same
// name, and does nothing for a character that is not a big boss.
namespace play {

class QxBigBoss_VertigoState
    : public ForwardingState<QxCharacterBigBoss, &QxCharacterBigBoss::OnVertigoEnter> {};

class QxBigBoss_StepGroundState
    : public ForwardingState<QxCharacterBigBoss, &QxCharacterBigBoss::OnStepGroundEnter> {};

class QxBigBoss_ParalysisState
    : public ForwardingState<QxCharacterBigBoss, &QxCharacterBigBoss::OnParalysisEnter, nullptr,
                             &QxCharacterBigBoss::OnParalysisExit> {};

}  // namespace play
