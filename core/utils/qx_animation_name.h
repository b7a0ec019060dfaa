#pragma once

namespace core {

// Names of the legacy animation clips the characters' models carry.
struct QxAnimationName {
    static constexpr const char* IDLE = "idle";
    static constexpr const char* MOVE = "move";
    static constexpr const char* RUN = "run";
    static constexpr const char* ATTACK = "hit";
    static constexpr const char* NORMAL_SKILL = "buffact";
    static constexpr const char* SUPER_SKILL = "super_skill";
    static constexpr const char* DEAD = "dead";
    static constexpr const char* BE_HITTED = "hit";
};

}  // namespace core
