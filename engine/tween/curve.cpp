/*
 * Takes the first key at or after `t` and blends from the key before it, so where keys share a
 * time the earliest one gives the value there.
 */
#include "engine/tween/curve.h"

namespace engine {

float EvaluateCurve(std::span<const glm::vec2> keys, float t) {
    if (keys.empty()) {
        return t;
    }
    if (t <= keys.front().x) {
        return keys.front().y;
    }
    for (size_t i = 1; i < keys.size(); ++i) {
        const glm::vec2& a = keys[i - 1];
        const glm::vec2& b = keys[i];
        if (t <= b.x) {
            const float span = b.x - a.x;
            return span > 0 ? a.y + (b.y - a.y) * (t - a.x) / span : b.y;
        }
    }
    return keys.back().y;
}

}  // namespace engine
