#pragma once

#include <cstdint>

namespace engine {

// The time bases of one scene, advanced once per frame by Scene::RunFrame. Plain data; read it
// on the main thread through Scene::clock().
//
// Within frame N (counting from 1) `frame_count` is N and `time`, `unscaled_time` and
// `real_time_since_startup` already include that frame. Fixed-step code uses
// `fixed_delta_time`; `delta_time` and `unscaled_delta_time` stay the frame's values during
// fixed steps. Nothing in the game changes `time_scale`; it is kept for completeness.
struct Clock {
    double delta_time = 0;           // scaled frame time (unscaled x time_scale)
    double unscaled_delta_time = 0;  // frame time before scaling
    double fixed_delta_time = 0.02;  // length of one fixed step, on scaled time
    double time = 0;                 // scaled time since start-up
    double unscaled_time = 0;        // unscaled time since start-up
    double fixed_time = 0;           // scaled time of the fixed steps taken so far
    double real_time_since_startup = 0;
    double time_scale = 1;
    double max_delta_time = 1.0 / 3.0;  // a longer frame is counted as this long
    int64_t frame_count = 0;
    bool in_fixed_step = false;
};

// Tolerance used when comparing accumulated times, so that e.g. five frames of 0.02 s count as
// 0.1 s despite rounding.
inline constexpr double kTimeEpsilon = 1e-6;

}  // namespace engine
