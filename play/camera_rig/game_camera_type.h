#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "core/utils/qx_string_utils.h"

namespace play {

// The virtual cameras of a level; each camera object under the camera controller is named
// exactly as its member, and timeline shots name them the same way.
enum class GameCameraType : int32_t {
    Idle = 0,
    Run = 1,
    Dead = 2,
    FinishTrack = 3,
    BossFatality = 4,
    Loosing = 5,
    Wall = 6,
    BoxFatality = 7,
    Slope = 8,
    BigBossBattle = 9,
    DodgeBattle = 10,
    BigBossDead = 11,
    BigBossFatality = 12,
};

}  // namespace play

template <>
struct core::QxEnumNames<play::GameCameraType> {
    using E = play::GameCameraType;
    static constexpr std::array<std::pair<std::string_view, E>, 13> kNames{{
        {"Idle", E::Idle},
        {"Run", E::Run},
        {"Dead", E::Dead},
        {"FinishTrack", E::FinishTrack},
        {"BossFatality", E::BossFatality},
        {"Loosing", E::Loosing},
        {"Wall", E::Wall},
        {"BoxFatality", E::BoxFatality},
        {"Slope", E::Slope},
        {"BigBossBattle", E::BigBossBattle},
        {"DodgeBattle", E::DodgeBattle},
        {"BigBossDead", E::BigBossDead},
        {"BigBossFatality", E::BigBossFatality},
    }};
};
