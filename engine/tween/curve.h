#pragma once

#include <span>

#include <glm/vec2.hpp>

namespace engine {

// An easing curve given as (time, value) keys in ascending time, linear between keys, flat
// before the first and after the last: its value at `t`. No keys: `t` itself (the identity).
// Pure; any thread.
float EvaluateCurve(std::span<const glm::vec2> keys, float t);

}  // namespace engine
