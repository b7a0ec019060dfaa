#pragma once

#include "play/characters/character_states.h"
#include "play/characters/forwarding_state.h"
#include "play/characters/qx_characrer_boss.h"

// The normal boss's own states: each forwards its hooks to the boss's operations of the same
// name, and does nothing for a character that is not a normal boss.
namespace play {

#define QX_BOSS_STATE(Name)                                                          \
    class QxCharacter_##Name##State                                                  \
        : public ForwardingState<QxCharacrerBoss, &QxCharacrerBoss::On##Name##Enter, \
                                 &QxCharacrerBoss::On##Name##Execute,                \
                                 &QxCharacrerBoss::On##Name##Exit> {}

QX_BOSS_STATE(Fly);
QX_BOSS_STATE(AutoAttack);
QX_BOSS_STATE(FlyEnd);
QX_BOSS_STATE(Ragdoll);

#undef QX_BOSS_STATE

}  // namespace play
