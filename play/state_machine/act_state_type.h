#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "core/utils/qx_string_utils.h"

namespace play {

// The states of the characters' state machines. A new character starts as Idle; which
// character registers which state is told by the character classes.
enum class ActStateType : int32_t {
    Empty = 0,  // does nothing; the global state when no other applies
    Idle = 1,
    Run = 2,
    Battle = 3,
    Dead = 4,
    Walk = 5,
    Push = 6,
    Attack = 7,
    Hurt = 8,
    FatalityAttack = 9,
    Fly = 10,
    FlyStart = 11,  // no state is registered for it
    FlyEnd = 12,
    AutoAttack = 13,
    Ragdoll = 14,
    Win = 15,
    Burst = 16,
    Lava = 17,
    KickBox = 18,  // no state is registered for it
    Unmatched = 19,
    Vertigo = 20,
    Dodge = 21,
    StepGround = 22,
    Sway = 23,
    Paralysis = 24,
    Normal = 25,  // no state is registered for it
};

}  // namespace play

template <>
struct core::QxEnumNames<play::ActStateType> {
    using E = play::ActStateType;
    static constexpr std::array<std::pair<std::string_view, E>, 26> kNames{{
        {"Empty", E::Empty},
        {"Idle", E::Idle},
        {"Run", E::Run},
        {"Battle", E::Battle},
        {"Dead", E::Dead},
        {"Walk", E::Walk},
        {"Push", E::Push},
        {"Attack", E::Attack},
        {"Hurt", E::Hurt},
        {"FatalityAttack", E::FatalityAttack},
        {"Fly", E::Fly},
        {"FlyStart", E::FlyStart},
        {"FlyEnd", E::FlyEnd},
        {"AutoAttack", E::AutoAttack},
        {"Ragdoll", E::Ragdoll},
        {"Win", E::Win},
        {"Burst", E::Burst},
        {"Lava", E::Lava},
        {"KickBox", E::KickBox},
        {"Unmatched", E::Unmatched},
        {"Vertigo", E::Vertigo},
        {"Dodge", E::Dodge},
        {"StepGround", E::StepGround},
        {"Sway", E::Sway},
        {"Paralysis", E::Paralysis},
        {"Normal", E::Normal},
    }};
};
