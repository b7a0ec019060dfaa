#pragma once

#include <glm/vec2.hpp>

namespace core {

// The offset scroll AnimationUV and AnimationUITextureUV share: a per-axis linear blend from
// one offset to another over `duration` seconds, optionally looping, optionally reversed.
// Plain state, main thread only.
struct UvScroll {
    // The next offset after `dt` seconds from `offset`.
    glm::vec2 Step(glm::vec2 offset, float dt, float duration, bool loop, bool reverse,
                   glm::vec2 org, glm::vec2 target, float& timeCount) const {
        const glm::vec2 from = reverse ? target : org;
        const glm::vec2 to = reverse ? org : target;
        if (offset != to) {
            if (timeCount < duration) {
                timeCount += dt;
                const float t = duration > 0 ? timeCount / duration : 1.0f;
                return t >= 1 ? to : from + (to - from) * t;
            }
            return to;
        }
        if (loop) {
            timeCount = 0;
            return from;
        }
        return offset;
    }
};

}  // namespace core
