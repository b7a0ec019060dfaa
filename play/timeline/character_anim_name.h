/*
 * Names of animator states, given as constants to pass to code such as CharacterAnimator. That
 * class uses one name both to play the state and to look up the clip's length, so a value has to
 * match the state and the clip alike.
 */
#pragma once

namespace play {

// The animator state names the characters play (clip names equal state names).
struct CharacterAnimName {
    static constexpr const char* Idle = "idle";
    static constexpr const char* Run = "run";
    static constexpr const char* Normal_Idle = "normal_idle";
    // The capital is part of the value here and in "Fatality", while the other states are spelled
    // in lower case.
    static constexpr const char* Fall = "Fall";
    static constexpr const char* Fatality = "Fatality";
    // Not the state called "hurt": that one is Box_Hurt, so the two constants are not
    // interchangeable.
    static constexpr const char* Hurt = "fightinjured";
    static constexpr const char* FlyingStart = "readytofly";
    static constexpr const char* FlyingProgress = "hitandfly";
    static constexpr const char* FlyingEnd = "downanddead";
    static constexpr const char* KickOff = "kickoff";
    static constexpr const char* ShowPower = "showpower";
    static constexpr const char* StepTheGround = "steptheground";
    static constexpr const char* Dead = "dead";
    static constexpr const char* FallDown_1 = "falldown_1";
    static constexpr const char* FallDown_2 = "falldown_2";
    static constexpr const char* FallDown_3 = "falldown_3";
    static constexpr const char* FallDown_4 = "falldown_4";
    static constexpr const char* FallDownToWall_1 = "falldowntowall_1";
    static constexpr const char* FallDownToWall_2 = "falldowntowall_2";
    static constexpr const char* Box_Hurt = "hurt";
    static constexpr const char* Anger = "anger";
    static constexpr const char* Stun = "stun";
    static constexpr const char* Stun1 = "stun_1";
    static constexpr const char* RightJump = "rightjump";
};

}  // namespace play
